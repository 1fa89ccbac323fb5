/*
 * Shows the equalizer and carries values both ways between its controls and the host. User actions
 * leave through Send: a released slider, a toggled button, or a preset chosen in the dialog.
 * Reports come in through SetEqValue and SetStreamFormat, which only change what is shown.
 * ApplySkin lays all the controls out again and can be repeated, but it needs them created first,
 * so the constructor calls it near its end.
 */
#include "skin/CEqualizer.h"

#include "base/CommandIds.h"
#include "link/MsgCodes.h"
#include "link/WindowMessage.h"
#include "skin/CBackgroundPicture.h"
#include "skin/CEqPresetsDlg.h"
#include "skin/CNumberDisplay.h"
#include "skin/CSkinFile.h"
#include "skin/CSkinWindow.h"
#include "skin/CSkinnedButton.h"
#include "skin/CSkinnedSlider.h"
#include "skin/ControlIds.h"
#include "skin/DisplayGeometry.h"
#include "skin/SkinControl.h"
#include "skin/SkinMessages.h"
#include "skin/SkinNames.h"
#include "skin/ViewSkin.h"

#include <exception>

namespace {

// Unlit cells shown before the first value: three for the bit rate, two for the sample rate.
const char kBitRateBlank[] = "   ";
const char kSampleRateBlank[] = "  ";

} // namespace

CEqualizer::CEqualizer(wxWindow* parent, wxWindowID id, const wxSize& size,
                       std::unique_ptr<IViewHost> host)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_NONE), m_pHost(std::move(host))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The background picture comes first so that it lies below every control.
    m_pBackground = new CBackgroundPicture(this);
    m_pBackground->SetSize(GetClientSize());

    namespace ids = EqualizerIds;
    m_pPreamp = new CEqBandSlider(this, ids::Preamp);
    m_pBitRate = new CNumberDisplay(this, ids::BitRateDisplay);
    m_pSampleRate = new CNumberDisplay(this, ids::SampleRateDisplay);
    // Created from the last band down to band 0, so on GTK, which stacks siblings in creation
    // order, a lower band lies above a higher one. Array index and control id still count upwards
    // together.
    for (int band = kEqBandCount - 1; band >= 0; --band)
        m_pBands[static_cast<size_t>(band)] = new CEqBandSlider(this, ids::FirstBand + band);
    m_pPresets = new CSkinnedButton(this, ids::PresetsButton);
    m_pOn = new CSkinnedButton(this, ids::OnButton);
    m_pAutoLoad = new CSkinnedButton(this, ids::AutoLoadButton);

    Bind(wxEVT_BUTTON, &CEqualizer::OnButton, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &CEqualizer::OnSliderRelease, this);
    Bind(ZEVT_WINDOW_MESSAGE, &CEqualizer::OnApplyPreset, this, UM_APPLY_PRESET);
    Bind(wxEVT_SIZE, &CEqualizer::OnSize, this);

    // Initial update.
    ForEachSlider([](CEqBandSlider& s) {
        s.m_nMax = kSliderMax;
        s.m_nMin = 0;
    });
    // The sub code names the slider in a message. It matches the index SetEqValue takes: the
    // band's own number for a band, EQ_PREAMP for the preamp.
    m_pPreamp->m_nSubCode = EQ_PREAMP;
    for (int band = 0; band < kEqBandCount; ++band)
        m_pBands[static_cast<size_t>(band)]->m_nSubCode = band;
    m_pOn->m_nFlags = CSkinnedButton::kSticky;
    m_pAutoLoad->m_nFlags = CSkinnedButton::kSticky;
    ForEachSlider([](CEqBandSlider& s) { s.m_nMsgCode = MSG_EQ_VALUE; });
    ApplySkin();
    m_pBitRate->SetText(kBitRateBlank);
    m_pSampleRate->SetText(kSampleRateBlank);
}

CEqualizer::~CEqualizer() = default;

template <typename F> void CEqualizer::ForEachSlider(F f)
{
    f(*m_pPreamp);
    for (CEqBandSlider* band : m_pBands)
        f(*band);
}

void CEqualizer::ApplySkin()
{
    ApplyHostSkin(m_pHost.get(), [this](const CSkinFile* skin) { ApplySkinFrom(skin); });
}

void CEqualizer::ApplySkinFrom(const CSkinFile* skin)
{
    using namespace SkinNames;

    // The controls lay themselves out in skin pixels at the host's zoom.
    SetZoomOfControls(*this, m_pHost ? m_pHost->GetZoom() : 1);
    // The background is loaded before any control gets its skin, because each control is handed
    // these pixels to draw what lies under it.
    SkinElement e = FindViewElement(skin, EqBackground);
    m_pBackground->SetPicture(ViewBitmapPath(skin, e.file));
    const PixelBuffer& background = m_pBackground->Pixels();

    const std::pair<CSkinnedButton*, const char*> buttons[] = {
        {m_pOn, EqOnButton}, {m_pAutoLoad, EqAutoLoadButton}, {m_pPresets, EqPresetsButton}};
    for (const auto& [button, name] : buttons) {
        e = FindViewElement(skin, name);
        button->SetSkin(ViewBitmapPath(skin, e.file), e.x, e.y, background);
    }

    struct Display
    {
        CNumberDisplay* window;
        const char* element;
        int cells;
    };
    const Display displays[] = {{m_pBitRate, KbpsDisplay, 3}, {m_pSampleRate, KhzDisplay, 2}};
    for (const Display& display : displays) {
        e = FindViewElement(skin, display.element);
        const SkinRect place = PlaceNumberDisplay(e, display.cells, SkinLimitFor(*display.window));
        PlaceSkinControl(*display.window, place);
        // The element takes over the computed corner, so SetSkin works with the same position the
        // window was just given and not with the raw one from the skin.
        e.x = place.left;
        e.y = place.top;
        display.window->SetSkin(e, background);
    }

    e = FindViewElement(skin, EqBandSliders);
    const wxString track = ViewBitmapPath(skin, e.file);
    const wxString thumb = ViewBitmapPath(skin, e.thumbFile);
    // Only band 0 has a position in the skin. It is clamped first and the others follow from it,
    // side by side on the same line.
    const SkinPoint origin = ClampSkinPosition(e.x, e.y, SkinLimitFor(*m_pBands[0]));
    m_pBands[0]->SetSkin(track, thumb, origin.x, origin.y, background);
    // Read after band 0 has its skin, because the width comes from there. With an origin of 20 and
    // a width of 14, band 3 starts at 20 + 3 * 14 = 62.
    const int w = m_pBands[0]->GetSkinSize().x;
    for (int band = 1; band < kEqBandCount; ++band)
        m_pBands[static_cast<size_t>(band)]->SetSkin(track, thumb, origin.x + band * w, origin.y, background);

    e = FindViewElement(skin, AuxSlider);
    m_pPreamp->SetSkin(ViewBitmapPath(skin, e.file), ViewBitmapPath(skin, e.thumbFile), e.x, e.y, background);
    Refresh(false);
}

void CEqualizer::OnSize(wxSizeEvent& event)
{
    if (m_pBackground)
        m_pBackground->SetSize(GetClientSize());
    event.Skip();
}

void CEqualizer::Send(int code, int value1, int value2)
{
    // Without a host the command is dropped, so the controls still work but nothing leaves the
    // view.
    if (m_pHost)
        m_pHost->SendCommand(code, value1, value2);
}

void CEqualizer::OnSliderRelease(wxScrollEvent& event)
{
    auto* slider = dynamic_cast<CSkinnedSlider*>(event.GetEventObject());
    // Scroll events travel up from nested windows too, so only vertical sliders that are direct
    // children are handled; the rest are passed on.
    if (!slider || slider->GetParent() != this || event.GetOrientation() != wxVERTICAL) {
        event.Skip();
        return;
    }
    slider->SendValue([this](int code, int v1, int v2) { Send(code, v1, v2); });
}

void CEqualizer::OnButton(wxCommandEvent& event)
{
    // For the two sticky buttons the message carries the state they now show, 1 for down and 0 for
    // up, and the last argument tells which of them it is.
    switch (event.GetId()) {
    case EqualizerIds::OnButton:
        Send(MSG_EQ_VALUE, m_pOn->m_bDown ? 1 : 0, EQ_ON);
        break;
    case EqualizerIds::AutoLoadButton:
        Send(MSG_EQ_VALUE, m_pAutoLoad->m_bDown ? 1 : 0, EQ_AUTO);
        break;
    case EqualizerIds::PresetsButton:
        ShowPresets();
        break;
    default:
        event.Skip();
    }
}

void CEqualizer::ShowPresets()
{
    // True only when there is a host, which is why the restore at the end uses m_pHost without
    // testing it again.
    const bool wasFullScreen = m_pHost && m_pHost->SuspendFullScreen();
    {
        wxWindow* mainWindow = m_pHost ? m_pHost->GetMainWindow() : nullptr;
        CEqPresetsDlg dialog(mainWindow ? mainWindow : wxGetTopLevelParent(this), this);
        // The modal loop dispatches posted messages, so OnApplyPreset runs for each choice while
        // this call is still waiting. The enclosing block destroys the dialog before full screen
        // is requested again.
        dialog.ShowModal();
    }
    if (wasFullScreen)
        m_pHost->PostCommand(ID_FULL_SCREEN);
}

void CEqualizer::OnApplyPreset(wxThreadEvent& event)
{
    ApplyPreset(event.GetInt());
}

void CEqualizer::ApplyPreset(int index)
{
    const std::optional<EqPreset> preset = FindEqPreset(index);
    // When the lookup finds no preset, no slider moves and nothing is sent.
    if (!preset)
        return;
    // The bands move on screen at once, the preamp stays where it is, and one message names the
    // preset instead of one per band. Row 2, for example, is sent as kEqPresetFirstNumber + 2.
    for (int band = 0; band < kEqBandCount; ++band)
        m_pBands[static_cast<size_t>(band)]->SetPos(preset->bands[static_cast<size_t>(band)]);
    Send(MSG_EQ_PRESET, kEqPresetFirstNumber + index, 0);
}

void CEqualizer::SetEqValue(int value, int index)
{
    // Band numbers are tested first and the special codes after them; an index that matches none
    // is ignored. No branch calls Send, so a reported value is not sent straight back as a
    // command.
    if (index >= 0 && index < kEqBandCount) {
        m_pBands[static_cast<size_t>(index)]->SetReportedPos(value);
    } else if (index == EQ_PREAMP) {
        m_pPreamp->SetReportedPos(value);
    } else if (index == EQ_ON) {
        m_pOn->m_bDown = value != 0;
        // m_bDown is a plain field, so the button has to be told to repaint.
        m_pOn->Refresh();
    } else if (index == EQ_AUTO) {
        m_pAutoLoad->m_bDown = value != 0;
        m_pAutoLoad->Refresh();
    }
}

void CEqualizer::SetStreamFormat(int sampleRate, int bitRate)
{
    m_pSampleRate->SetNumber(sampleRate);
    m_pBitRate->SetNumber(bitRate);
}

void CEqualizer::OnConnected()
{
    ForEachSlider([](CEqBandSlider& s) { s.SetEnabled(true); });
}

void CEqualizer::OnDisconnected()
{
    // Both buttons show released and the displays go blank, as nothing is known about the player
    // any more. Only the sliders are disabled here, and OnConnected enables them again; the button
    // states return with the next SetEqValue.
    m_pOn->m_bDown = false;
    m_pAutoLoad->m_bDown = false;
    m_pBitRate->SetText(kBitRateBlank);
    m_pBitRate->Refresh();
    m_pSampleRate->SetText(kSampleRateBlank);
    m_pSampleRate->Refresh();
    m_pOn->Refresh();
    m_pAutoLoad->Refresh();
    ForEachSlider([](CEqBandSlider& s) { s.SetEnabled(false); });
}
