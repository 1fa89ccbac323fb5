#include "skin/CSkinnedSlider.h"

#include "link/WindowMessage.h"
#include "skin/COffscreenDC.h"
#include "skin/SkinControl.h"

#include <wx/dcclient.h>
#include <wx/event.h>

#include <utility>

CSkinnedSlider::CSkinnedSlider(wxWindow* parent, int id, bool vertical)
    : CSkinWindow(parent, id), m_bVertical(vertical)
{
    Bind(wxEVT_PAINT, &CSkinnedSlider::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnPenDown(e); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnPenDown(e); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { OnPenMove(e); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnPenUp(e); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSkinnedSlider::OnCaptureLost, this);
}

CSkinnedSlider::~CSkinnedSlider()
{
    if (HasCapture())
        ReleaseMouse();
}

void CSkinnedSlider::SetSkin(const wxString& trackPath, const wxString& thumbPath, int x, int y,
                             const PixelBuffer& viewBackground)
{
    m_track = LoadBitmapFile(trackPath);
    if (m_track.IsEmpty()) {
        m_thumb = PixelBuffer();
        m_background = PixelBuffer();
        SetSize(wxSize(0, 0));
        return;
    }
    m_thumb = LoadBitmapFile(thumbPath);
    const SliderBitmapSizes b{m_track.width, m_track.height, m_thumb.width, m_thumb.height,
                              !m_thumb.IsEmpty(), m_bVertical};
    const SkinRect place = PlaceSkinRect(x, y, SliderWindowSize(b), SkinLimitFor(*this));
    PlaceSkinControl(*this, place);
    m_background = CaptureBackground(*this, viewBackground, place.left, place.top);
    // From the place the skin gives, not from the window: the toolkit may not have laid the
    // window out yet when the first pointer event arrives.
    m_rcTrack = SliderTrackRect(place.Width(), place.Height(), b);
    Refresh();
}

void CSkinnedSlider::SetPos(int value)
{
    m_nPos = ClampSliderValue(value, m_nMin, m_nMax);
    Refresh(false);
}

int CSkinnedSlider::GetPos() const
{
    return m_bEnabled ? m_nPos : 0;
}

void CSkinnedSlider::SetReportedPos(int value)
{
    if (m_bGesture) {
        m_reported = value;
        return;
    }
    SetPos(value);
}

void CSkinnedSlider::BeginGesture()
{
    if (!m_bGesture)
        m_reported.reset();
    m_bGesture = true;
}

void CSkinnedSlider::EndGesture(bool released)
{
    m_bGesture = false;
    const std::optional<int> reported = std::exchange(m_reported, std::nullopt);
    if (!released && reported)
        SetPos(*reported);
}

void CSkinnedSlider::SetEnabled(bool enabled)
{
    if (wxWindow* holder = wxWindow::GetCapture())
        holder->ReleaseMouse();
    m_bTracking = false;
    m_bEnabled = enabled;
    if (m_bGesture)
        EndGesture(false);
    Refresh(false);
}

void CSkinnedSlider::SendValue(const SkinSender& send) const
{
    if (send)
        send(m_nMsgCode, m_nPos, m_nSubCode);
}

PixelBuffer CSkinnedSlider::ComposeFrame() const
{
    if (m_track.IsEmpty())
        return m_background;
    return ComposeSlider(m_background, m_track, m_thumb, m_bVertical, GetPos(), m_nMin, m_nMax,
                         m_bEnabled);
}

void CSkinnedSlider::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DrawFrame(dc, ComposeFrame());
}

void CSkinnedSlider::TakeCapture()
{
    if (!HasCapture())
        CaptureMouse();
}

void CSkinnedSlider::DropCapture()
{
    if (HasCapture())
        ReleaseMouse();
}

void CSkinnedSlider::TrackPen(const wxPoint& p)
{
    const int value = m_bVertical
                          ? SliderPenToValue(p.y, m_rcTrack.top, m_rcTrack.bottom, m_nMin, m_nMax)
                          : SliderPenToValue(p.x, m_rcTrack.left, m_rcTrack.right, m_nMin, m_nMax);
    SetPos(value);
}

void CSkinnedSlider::OnPenDown(wxMouseEvent& event)
{
    if (!m_bEnabled)
        return;
    TakeCapture();
    m_bTracking = true;
    BeginGesture();
    TrackPen(ToSkin(event));
}

void CSkinnedSlider::OnPenMove(wxMouseEvent& event)
{
    if (!m_bEnabled || !event.LeftIsDown())
        return;
    TakeCapture();
    m_bTracking = true;
    BeginGesture();
    TrackPen(ToSkin(event));
}

void CSkinnedSlider::OnPenUp(wxMouseEvent&)
{
    // Only a pen that went down here is lifted here: the release of a press made elsewhere (a
    // double tap that changed the screen under the pointer) must not send a value.
    if (!m_bEnabled || !m_bTracking)
        return;
    m_bTracking = false;
    DropCapture();
    NotifyRelease(true);
}

void CSkinnedSlider::NotifyRelease(bool post)
{
    // Posted through the slider itself, so that the gesture ends exactly when the parent has
    // the release: whatever the server reports before that cannot change the value sent.
    if (post)
        CallAfter(&CSkinnedSlider::DeliverRelease);
    else
        DeliverRelease();
}

void CSkinnedSlider::DeliverRelease()
{
    if (wxWindow* parent = GetParent()) {
        wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, GetId(), 0,
                              m_bVertical ? wxVERTICAL : wxHORIZONTAL);
        release.SetEventObject(this);
        parent->GetEventHandler()->ProcessEvent(release);
    }
    AfterRelease();
    // A pen that went down again meanwhile goes on with the same gesture.
    if (!m_bTracking && m_bGesture)
        EndGesture(true);
}

void CSkinnedSlider::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The press was taken away before its release: nothing goes out.
    m_bTracking = false;
    if (m_bGesture)
        EndGesture(false);
}

// ---- CBalanceSlider ----

CBalanceSlider::CBalanceSlider(wxWindow* parent, int id, bool vertical)
    : CSkinnedSlider(parent, id, vertical)
{
}

void CBalanceSlider::SetPos(int value)
{
    CSkinnedSlider::SetPos(SnapBalance(value, m_nCentre, m_nMin, m_nMax));
}

// ---- CEqBandSlider ----

CEqBandSlider::CEqBandSlider(wxWindow* parent, int id, bool vertical)
    : CSkinnedSlider(parent, id, vertical)
{
    m_nMax = 63;
}

int CEqBandSlider::GetPos() const
{
    return m_bEnabled ? m_nPos : kDisabledPos;
}

void CEqBandSlider::OnPenMove(wxMouseEvent& event)
{
    const bool onBand = GetSkinRect().Contains(ToSkin(event));
    if (m_bTracking && !onBand) {
        // Off the band: the value goes out now, not when the pen is lifted somewhere else.
        m_bTracking = false;
        DropCapture();
        NotifyRelease(false);
        return;
    }
    if (!onBand)
        return;
    CSkinnedSlider::OnPenMove(event);
}

// ---- CTrackSlider ----

CTrackSlider::CTrackSlider(wxWindow* parent, int id, bool vertical)
    : CSkinnedSlider(parent, id, vertical)
{
}

void CTrackSlider::SetPos(int value)
{
    m_nPos = ClampSliderValue(value, m_nMin, m_nMax);
    // The clock moves this thumb once a second: show it now, not at the next idle time.
    if (CanDrawNow(*this)) {
        wxClientDC dc(this);
        DrawFrame(dc, ComposeFrame());
        return;
    }
    Refresh(false);
    Update();
}

void CTrackSlider::OnPenDown(wxMouseEvent& event)
{
    CSkinnedSlider::OnPenDown(event);
    if (m_bEnabled)
        PostWindowMessage(GetParent(), UM_TRACK_DRAG, GetPos(), 1);
}

void CTrackSlider::OnPenMove(wxMouseEvent& event)
{
    if (!event.LeftIsDown())
        return;
    CSkinnedSlider::OnPenMove(event);
    if (m_bEnabled)
        PostWindowMessage(GetParent(), UM_TRACK_DRAG, GetPos(), 1);
}

void CTrackSlider::OnPenUp(wxMouseEvent& event)
{
    // The pen-up report follows the release notification (AfterRelease).
    CSkinnedSlider::OnPenUp(event);
}

void CTrackSlider::AfterRelease()
{
    // The release was made while enabled; its pen-up report goes out even if a disconnect
    // came in between, so that the owner's drag ends.
    PostWindowMessage(GetParent(), UM_TRACK_DRAG, GetPos(), 0);
}
