/*
 * Turns taps, menu commands, held buttons and slider releases into messages for the host, and
 * spreads what the server reports over the same controls. SetElapsed takes the reported time and
 * OnTick carries it on between reports; both leave the digits and the position slider alone while
 * m_bFollow is false, that is, during a drag of that slider. Track length, play state and title
 * are merely stored by their setters, so a caller sets them first and then calls RefreshTitleTime,
 * RedrawTime or SetElapsed to show them.
 */
#include "skin/MainControl.h"

#include "base/CommandIds.h"
#include "link/MsgCodes.h"
#include "link/WindowMessage.h"
#include "skin/CBackgroundPicture.h"
#include "skin/CCoverArt.h"
#include "skin/CSkinFile.h"
#include "skin/CSkinWindow.h"
#include "skin/CSkinnedButton.h"
#include "skin/CSkinnedSlider.h"
#include "skin/CTimeDisplay.h"
#include "skin/CTitleMarquee.h"
#include "skin/ControlIds.h"
#include "skin/SkinMessages.h"
#include "skin/SkinNames.h"
#include "skin/TransportClock.h"
#include "skin/TransportCommands.h"
#include "skin/ViewSkin.h"

#include <exception>

namespace {

constexpr int kVolumeMax = 255;
// The range runs from -127 to 127, so that 0 is the centre.
constexpr int kBalanceLimit = 127;
constexpr int kPositionMax = 1000;
constexpr int kStartVolume = 60;
constexpr int kVolumeStep = 5;

} // namespace

// The controls are created as children of this window, which destroys them; the raw pointers only
// refer to them. The host is owned, and may be null: each use of it is guarded.
MainControl::MainControl(wxWindow* parent, wxWindowID id, const wxSize& size,
                         std::unique_ptr<IViewHost> host)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_NONE), m_pHost(std::move(host))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The background picture comes first so that it lies below every control.
    m_pBackground = new CBackgroundPicture(this);
    m_pBackground->SetSize(GetClientSize());

    using namespace TransportIds;
    m_pMarquee = new CTitleMarquee(this, Banner);
    m_pCover = new CCoverArt(this, CoverArt);
    m_pPosition = new CTrackSlider(this, PositionSlider);
    m_pTime = new CTimeDisplay(this, TimeDisplay);
    m_pBalance = new CBalanceSlider(this, BalanceSlider);
    m_pVolume = new CSkinnedSlider(this, VolumeSlider, false);
    m_pRewind = new CSkinnedButton(this, Rewind);
    m_pPlay = new CSkinnedButton(this, Play);
    m_pPause = new CSkinnedButton(this, Pause);
    m_pStop = new CSkinnedButton(this, Stop);
    m_pForward = new CSkinnedButton(this, Forward);
    m_pRepeat = new CSkinnedButton(this, Repeat);
    m_pShuffle = new CSkinnedButton(this, Shuffle);
    m_pAux = {new CSkinnedButton(this, Aux1), new CSkinnedButton(this, Aux2),
              new CSkinnedButton(this, Aux3), new CSkinnedButton(this, Aux4)};

    // Button, menu and scroll events are command events and climb from the child controls to this
    // window, so one handler without an id serves them all. The two window messages share one
    // event type and are told apart by their id.
    Bind(wxEVT_BUTTON, &MainControl::OnButton, this);
    Bind(wxEVT_MENU, &MainControl::OnMenu, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &MainControl::OnSliderRelease, this);
    Bind(ZEVT_WINDOW_MESSAGE, &MainControl::OnButtonHeld, this, UM_BUTTON_HELD);
    Bind(ZEVT_WINDOW_MESSAGE, &MainControl::OnTrackDrag, this, UM_TRACK_DRAG);
    Bind(wxEVT_SIZE, &MainControl::OnSize, this);

    // Initial update.
    ApplySkin();
    m_pRepeat->m_nFlags = CSkinnedButton::kSticky;
    m_pShuffle->m_nFlags = CSkinnedButton::kSticky;
    m_pRewind->m_nFlags = CSkinnedButton::kHoldCapable;
    m_pForward->m_nFlags = CSkinnedButton::kHoldCapable;
    m_pBalance->m_nMin = -kBalanceLimit;
    m_pBalance->m_nMax = kBalanceLimit;
    // The ranges are set before the start positions, so that each SetPos below already meets its
    // final limits.
    m_pVolume->m_nMin = 0;
    m_pVolume->m_nMax = kVolumeMax;
    m_pPosition->m_nMin = 0;
    m_pPosition->m_nMax = kPositionMax;
    m_pBalance->SetPos(0);
    m_pVolume->SetPos(kStartVolume);
    // The three sliders share one message code and differ in the sub code, which lets
    // OnSliderRelease treat them alike.
    m_pVolume->m_nMsgCode = MSG_SLIDER_VALUE;
    m_pVolume->m_nSubCode = SLIDER_VOLUME;
    m_pBalance->m_nMsgCode = MSG_SLIDER_VALUE;
    m_pBalance->m_nSubCode = SLIDER_BALANCE;
    m_pPosition->m_nMsgCode = MSG_SLIDER_VALUE;
    m_pPosition->m_nSubCode = SLIDER_POSITION;
    m_pVolume->Refresh(false);
    m_pBalance->Refresh(false);
}

// Members go before the wxWindow base destroys the children, so m_pHost no longer exists when the
// controls are destroyed.
MainControl::~MainControl() = default;

void MainControl::ApplySkin()
{
    // The lambda can run twice: if the host's skin throws halfway, it runs again with null.
    // ApplySkinFrom must therefore be repeatable and replace whatever the first pass left behind.
    ApplyHostSkin(m_pHost.get(), [this](const CSkinFile* skin) { ApplySkinFrom(skin); });
}

// `skin` may be null, in which case every element counts as missing. Each control is still given a
// skin, so nothing of the previous one stays.
void MainControl::ApplySkinFrom(const CSkinFile* skin)
{
    using namespace SkinNames;

    // The controls lay themselves out in skin pixels at the host's zoom.
    SetZoomOfControls(*this, m_pHost ? m_pHost->GetZoom() : 1);
    // The background goes first: every control copies the piece of it that lies under it.
    SkinElement e = FindViewElement(skin, MainBackground);
    m_pBackground->SetPicture(ViewBitmapPath(skin, e.file));
    const PixelBuffer& background = m_pBackground->Pixels();

    m_pMarquee->SetSkin(FindViewElement(skin, Banner), background);
    // Optional: a skin without the element shows no cover.
    std::optional<SkinElement> cover;
    if (SkinElement found; skin && skin->FindSkinElement(CoverDisplay, found))
        cover = found;
    m_pCover->SetSkin(cover, background);

    const std::pair<CSkinnedButton*, const char*> buttons[] = {
        {m_pRewind, RewindButton},   {m_pPlay, PlayButton},       {m_pPause, PauseButton},
        {m_pStop, StopButton},       {m_pForward, ForwardButton}, {m_pRepeat, RepeatButton},
        {m_pShuffle, ShuffleButton},
    };
    for (const auto& [button, name] : buttons) {
        e = FindViewElement(skin, name);
        button->SetSkin(ViewBitmapPath(skin, e.file), e.x, e.y, background);
    }

    m_pTime->SetSkin(FindViewElement(skin, TimeDisplay), background);

    const std::pair<CSkinnedSlider*, const char*> sliders[] = {
        {m_pVolume, VolumeSlider}, {m_pBalance, BalanceSlider}, {m_pPosition, TrackBarSlider}};
    for (const auto& [slider, name] : sliders) {
        e = FindViewElement(skin, name);
        slider->SetSkin(ViewBitmapPath(skin, e.file), ViewBitmapPath(skin, e.thumbFile), e.x, e.y, background);
    }

    // The names stand in the order of m_pAux, Aux1 to Aux4. The loop is bounded by m_pAux, so both
    // lists must keep the same length.
    const char* auxNames[] = {AuxButton1, AuxButton2, AuxButton3, AuxButton4};
    for (size_t i = 0; i < m_pAux.size(); ++i) {
        e = FindViewElement(skin, auxNames[i]);
        m_pAux[i]->SetSkin(ViewBitmapPath(skin, e.file), e.x, e.y, background);
    }
    Refresh(false);
}

void MainControl::OnSize(wxSizeEvent& event)
{
    if (m_pBackground)
        m_pBackground->SetSize(GetClientSize());
    event.Skip();
}

// ---- Commands ----

void MainControl::SendPlayerCommand(int command)
{
    if (m_pHost)
        m_pHost->SendCommand(MSG_PLAYER_COMMAND, command, 0);
}

// Shared by OnButton and OnMenu, so a control's tap and a hardware-button command with the same id
// act alike. The time display's id is handled locally and sends nothing. On false the callers skip
// the event, which lets it travel on to the parent windows.
bool MainControl::HandleCommand(int id)
{
    if (id == TransportIds::TimeDisplay) {
        // The digits follow with the next time value.
        m_bRemaining = !m_bRemaining;
        m_pTime->m_bMinus = m_bRemaining;
        return true;
    }
    if (const std::optional<int> command = PlayerCommandForCommand(id)) {
        SendPlayerCommand(*command);
        return true;
    }
    return false;
}

void MainControl::OnButton(wxCommandEvent& event)
{
    if (!HandleCommand(event.GetId()))
        event.Skip();
}

void MainControl::OnMenu(wxCommandEvent& event)
{
    if (!HandleCommand(event.GetId()))
        event.Skip();
}

void MainControl::OnButtonHeld(wxThreadEvent& event)
{
    // A hold without a player command of its own is dropped.
    if (const std::optional<int> command = PlayerCommandForHold(event.GetInt()))
        SendPlayerCommand(*command);
}

void MainControl::OnSliderRelease(wxScrollEvent& event)
{
    auto* slider = dynamic_cast<CSkinnedSlider*>(event.GetEventObject());
    // Scroll events from other windows further down can also arrive here; only horizontal releases
    // of this view's own sliders are sent.
    if (!slider || slider->GetParent() != this || event.GetOrientation() != wxHORIZONTAL) {
        event.Skip();
        return;
    }
    slider->SendValue([this](int code, int v1, int v2) {
        if (m_pHost)
            m_pHost->SendCommand(code, v1, v2);
    });
}

void MainControl::StepVolume(int delta)
{
    // The sum is passed on unclamped: from 253 a step up hands 258 to SetPos, so keeping within 0
    // to 255 is left to the slider.
    m_pVolume->SetPos(m_pVolume->GetPos() + delta);
    m_pVolume->SendValue([this](int code, int v1, int v2) {
        if (m_pHost)
            m_pHost->SendCommand(code, v1, v2);
    });
}

void MainControl::VolumeUp() { StepVolume(kVolumeStep); }
void MainControl::VolumeDown() { StepVolume(-kVolumeStep); }

// ---- Clock ----

void MainControl::ShowTime(int seconds)
{
    // The callers have already chosen between elapsed and remaining time.
    m_pTime->SetTime(TimeDisplayValue(seconds));
}

void MainControl::SetElapsed(int seconds)
{
    m_nElapsed = seconds;
    if (!m_bFollow) {
        // A negative length means there is no track left to drag in, so the drag is given up. This
        // call still returns without drawing; the display follows from the next report or tick. A
        // length of 0 does not end the drag.
        if (m_nTrackLength < 0) {
            m_pPosition->SetEnabled(false);
            m_bFollow = true;
        }
        return;
    }
    ShowTime(ShownSeconds(m_nElapsed, m_nTrackLength, m_bRemaining));
    // Lengths of 0, -1 and -2 all give no position: the slider is disabled and, unlike in OnTick,
    // left where it stands.
    const bool hasLength = m_nTrackLength >= 1;
    if (hasLength)
        m_pPosition->SetReportedPos(TrackSliderPosition(m_nElapsed, m_nTrackLength));
    // Enabling releases any pointer capture, so only a change of state does it.
    if (m_pPosition->IsSliderEnabled() != hasLength)
        m_pPosition->SetEnabled(hasLength);
}

// ClockTick works on copies of the clock's values, and the results are stored back even during a
// drag. So time goes on while the display is held, until the end of the drag overwrites
// m_nElapsed.
void MainControl::OnTick()
{
    const TickResult r =
        ClockTick({m_nElapsed, m_nTrackLength, m_nPollCounter, m_pHost && m_pHost->IsAutoRefresh()});
    m_nElapsed = r.elapsed;
    m_nPollCounter = r.pollCounter;
    // Without a host the automatic refresh counts as off and nothing is posted.
    for (int i = 0; i < r.refreshPosts && m_pHost; ++i)
        m_pHost->PostCommand(ID_REFRESH);
    if (m_bFollow) {
        ShowTime(ShownSeconds(m_nElapsed, m_nTrackLength, m_bRemaining));
        m_pPosition->SetReportedPos(m_nTrackLength >= 1 ? TrackSliderPosition(m_nElapsed, m_nTrackLength) : 0);
    }
}

void MainControl::OnTrackDrag(wxThreadEvent& event)
{
    const int t = DragSeconds(m_nTrackLength, event.GetInt());
    // 1 means the drag is still going on; any other value ends it. Only then does the clock take
    // over the dragged time, so that the next tick continues from there instead of jumping back to
    // the old position.
    if (event.GetExtraLong() == 1) {
        m_bFollow = false;
    } else {
        m_nElapsed = t;
        m_bFollow = true;
    }
    // Shows t and not m_nElapsed, which during the drag still holds the playing time.
    ShowTime(DragShownSeconds(t, m_nTrackLength, m_bRemaining));
}

// ---- What the server reports ----

int MainControl::GetPlayState() const { return m_pTime->m_nPlayState; }
// Stores the state without repainting; RedrawTime makes it visible.
void MainControl::SetPlayState(int state) { m_pTime->m_nPlayState = state; }
void MainControl::RedrawTime() { m_pTime->Refresh(false); }
bool MainControl::IsTitleEmpty() const { return m_pMarquee->GetTitle().empty(); }
void MainControl::SetTitle(const wxString& title) { m_pMarquee->SetTitle(title); }
wxString MainControl::GetTitle() const { return m_pMarquee->GetTitle(); }
int MainControl::GetVolume() const { return m_pVolume->GetPos(); }
bool MainControl::IsShuffleOn() const { return m_pShuffle->m_bDown; }
bool MainControl::IsRepeatOn() const { return m_pRepeat->m_bDown; }
// Uses the stored length, so SetTrackLength and SetTitle have to come before it. This is also the
// call that brings a new title into the scrolling text.
void MainControl::RefreshTitleTime() { m_pMarquee->SetLength(m_nTrackLength); }
void MainControl::ClearTitle() { m_pMarquee->ClearTitle(); }
void MainControl::SetCoverArt(const wxImage& image) { m_pCover->SetPicture(image); }

void MainControl::SetRepeatShuffle(bool shuffle, bool repeat)
{
    // The buttons' state is set directly, so a report from the server does not go back to it as a
    // command.
    m_pShuffle->m_bDown = shuffle;
    m_pRepeat->m_bDown = repeat;
    m_pShuffle->Refresh();
    m_pRepeat->Refresh();
}

void MainControl::SetVolumeBalance(int volume, int balance)
{
    // Not while the user holds or has just let go of the slider: the value sent is the user's.
    m_pVolume->SetReportedPos(volume);
    m_pBalance->SetReportedPos(balance);
}

void MainControl::ShowStatus(const wxString& text) { m_pMarquee->SetStatus(text); }

void MainControl::OnConnected()
{
    // Enabled before any length is known; the next SetElapsed disables it again if the track
    // length is below 1.
    m_pPosition->SetEnabled(true);
    m_pVolume->SetEnabled(true);
    m_pBalance->SetEnabled(true);
    m_pMarquee->SetConnected(true);
}

// Clears the repeat and shuffle buttons, the digits and the play state, which no longer hold
// without a server. Track length, elapsed time, remaining mode and the slider positions are kept.
void MainControl::OnDisconnected()
{
    m_pShuffle->m_bDown = false;
    m_pRepeat->m_bDown = false;
    m_pShuffle->Refresh();
    m_pRepeat->Refresh();
    m_pTime->m_strText.clear();
    m_pTime->m_nPlayState = -1;
    m_pTime->Refresh(false);
    m_pPosition->SetEnabled(false);
    m_pVolume->SetEnabled(false);
    m_pBalance->SetEnabled(false);
    // A drag cut short by the disabled slider never reports its pen-up; without this the clock
    // would stop following after the next connect.
    m_bFollow = true;
    m_pMarquee->SetConnected(false);
}

// The ids count only within this view: 1000 is Aux1 here but OnButton in EqualizerIds. Ids of
// controls that are not buttons, such as the time display's, give null.
CSkinnedButton* MainControl::GetButton(int id) const
{
    using namespace TransportIds;
    switch (id) {
    case Rewind: return m_pRewind;
    case Play: return m_pPlay;
    case Pause: return m_pPause;
    case Stop: return m_pStop;
    case Forward: return m_pForward;
    case Repeat: return m_pRepeat;
    case Shuffle: return m_pShuffle;
    case Aux1: return m_pAux[0];
    case Aux2: return m_pAux[1];
    case Aux3: return m_pAux[2];
    case Aux4: return m_pAux[3];
    default: return nullptr;
    }
}

CSkinnedSlider* MainControl::GetVolumeSlider() const { return m_pVolume; }
