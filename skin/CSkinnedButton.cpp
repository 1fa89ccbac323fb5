/*
 * Paints a button from a strip of frames and turns pointer events into taps and holds. A press
 * inside the mask reaches PenDown, which flips the down flag, takes the capture and, on a
 * hold-capable button, starts a timer. The timeout, a movement or the lift then settles whether
 * that press was a hold or a tap, and m_bHoldPending, cleared by whichever comes first, keeps the
 * others from reporting it again. Buttons without kHoldCapable send their command from PenUp
 * instead.
 */
#include "skin/CSkinnedButton.h"

#include "link/WindowMessage.h"
#include "skin/COffscreenDC.h"
#include "skin/SkinControl.h"
#include "skin/SkinMessages.h"

#include <wx/dcclient.h>

#include <cstdlib>

namespace {
int s_holdTimeMs = 500;
// Moving further than this from where the pen went down is no longer a hold.
const int kHoldSlop = 6;
const SkinColour kOutsideColour = MakeColour(255, 255, 255);
} // namespace

CSkinnedButton::CSkinnedButton(wxWindow* parent, int id)
    : CSkinWindow(parent, id), m_holdTimer(this)
{
    Bind(wxEVT_PAINT, &CSkinnedButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSkinnedButton::OnLeftDown, this);
    // wxWidgets reports the second press of a quick pair as a double click, so without this
    // binding rapid tapping would lose every other press.
    Bind(wxEVT_LEFT_DCLICK, &CSkinnedButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CSkinnedButton::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CSkinnedButton::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &CSkinnedButton::OnRightUp, this);
    Bind(wxEVT_MOTION, &CSkinnedButton::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSkinnedButton::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &CSkinnedButton::OnHoldTimer, this);
}

CSkinnedButton::~CSkinnedButton()
{
    m_holdTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
}

// One value serves all buttons; a hold timer that is already running keeps the interval it was
// started with.
void CSkinnedButton::SetHoldTimeMs(int ms) { s_holdTimeMs = ms; }
int CSkinnedButton::GetHoldTimeMs() { return s_holdTimeMs; }

void CSkinnedButton::SetSkin(const wxString& path, int x, int y, const PixelBuffer& viewBackground)
{
    PixelBuffer bitmap = LoadBitmapFile(path);
    m_shape.clear();
    m_region = wxRegion();
    // The three frames lie side by side: a bitmap 96 wide gives 32 each, while a width below 3
    // would divide down to a frame of 0.
    if (bitmap.IsEmpty() || bitmap.width < 3) {
        m_bitmap = PixelBuffer();
        SetSize(wxSize(0, 0));
        return;
    }
    m_bitmap = std::move(bitmap);
    const SkinRect place = PlaceSkinRect(x, y, {m_bitmap.width / 3, m_bitmap.height}, SkinLimitFor(*this));
    PlaceSkinControl(*this, place);
    m_background = CaptureBackground(*this, viewBackground, place.left, place.top);
    m_shape = RegionFromMask(m_bitmap, kOutsideColour);
    for (const SkinRect& r : m_shape)
        m_region.Union(r.left, r.top, r.Width(), r.Height());
    Refresh();
}

bool CSkinnedButton::HitTestShape(const wxPoint& p) const
{
    return !m_shape.empty() && m_region.Contains(p) == wxInRegion;
}

bool CSkinnedButton::IsSelected() const
{
    // Sticky and hold-capable buttons show their down flag; others the pushed look.
    if (IsEnabled() && (m_nFlags & (kSticky | kHoldCapable)))
        return m_bDown;
    return IsEnabled() && m_bPushed;
}

PixelBuffer CSkinnedButton::ComposeFrame() const
{
    if (m_bitmap.IsEmpty())
        return {};
    return ComposeButton(m_bitmap, IsSelected() ? 1 : 0, m_shape, m_background);
}

void CSkinnedButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DrawFrame(dc, ComposeFrame());
}

void CSkinnedButton::TakeCapture()
{
    if (!HasCapture())
        CaptureMouse();
}

void CSkinnedButton::DropCapture()
{
    if (HasCapture())
        ReleaseMouse();
}

void CSkinnedButton::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint p = ToSkin(event);
    if (!HitTestShape(p))
        return; // outside the shape the button is not there
    PenDown(p);
}

void CSkinnedButton::PenDown(const wxPoint& p)
{
    // Flipped for every kind of button: a sticky one keeps the new state, a hold-capable one that
    // is not sticky overwrites it with true below, and a plain one is drawn from m_bPushed and
    // ignores it.
    m_bDown = !m_bDown;
    m_bToggledOnDown = true;
    m_bPenDown = true;
    m_bPushed = true;
    TakeCapture();
    Refresh(false);
    if (!(m_nFlags & kHoldCapable))
        return;
    if (!(m_nFlags & kSticky))
        m_bDown = true;
    m_ptDown = p;
    m_bHoldPending = true;
    m_holdTimer.StartOnce(s_holdTimeMs);
}

void CSkinnedButton::RecogniserTap()
{
    m_bHoldPending = false;
    m_holdTimer.Stop();
    auto* command = new wxCommandEvent(wxEVT_BUTTON, GetId());
    command->SetEventObject(this);
    // The queue takes ownership of the command, and the parent handles it only after the current
    // pointer handler has returned.
    wxQueueEvent(GetParent(), command);
}

void CSkinnedButton::RecogniserHold()
{
    m_bHoldPending = false;
    m_holdTimer.Stop();
    TakeCapture();
    PostWindowMessage(GetParent(), UM_BUTTON_HELD, GetId(), 0);
    if (m_nFlags & kSticky)
        m_bDown = !m_bDown; // a hold does not toggle
    Refresh(false);
}

void CSkinnedButton::OnHoldTimer(wxTimerEvent&)
{
    // A timeout may already be waiting in the event queue when a tap stops the timer; the flag
    // discards it.
    if (m_bHoldPending)
        RecogniserHold();
}

void CSkinnedButton::OnMotion(wxMouseEvent& event)
{
    if (!m_bPenDown)
        return;
    const wxPoint p = ToSkin(event);
    // The slop is counted in skin pixels: with the pen down at x = 10, moving to 16 still waits
    // and 17 makes it a tap. That tap is sent with the pen still down, so the later lift sends
    // nothing more.
    if (m_bHoldPending) {
        // Moving away ends the recogniser's wait: it was not a hold.
        if (std::abs(p.x - m_ptDown.x) > kHoldSlop || std::abs(p.y - m_ptDown.y) > kHoldSlop ||
            !HitTestShape(p))
            RecogniserTap();
        return;
    }
    const bool over = HitTestShape(p);
    if (over != m_bPushed) {
        m_bPushed = over;
        Refresh(false);
    }
}

void CSkinnedButton::OnLeftUp(wxMouseEvent& event)
{
    if (!m_bPenDown)
        return;
    PenUp(ToSkin(event));
}

void CSkinnedButton::PenUp(const wxPoint& p)
{
    m_bPenDown = false;
    const bool over = HitTestShape(p);
    if (m_nFlags & kHoldCapable) {
        if (m_bHoldPending)
            RecogniserTap(); // lifted before the hold time: a tap
        if (!(m_nFlags & kSticky))
            m_bDown = false;
        m_bPushed = false;
        DropCapture();
        Refresh();
        Update();
        return; // the tap or the hold was delivered already
    }
    // Released before the command goes out, because the handler runs inside HandleWindowEvent and
    // a modal dialog opened there needs the pointer. Members are used again afterwards, so the
    // handler must not delete the button directly.
    DropCapture();
    m_bPushed = false;
    if (over) {
        wxCommandEvent command(wxEVT_BUTTON, GetId());
        command.SetEventObject(this);
        HandleWindowEvent(command);
    } else if (m_bToggledOnDown && (m_nFlags & kSticky)) {
        // Lifted away from the button: no command goes out, so the toggle must not stay either.
        m_bDown = !m_bDown;
    }
    m_bToggledOnDown = false;
    Refresh(false);
}

void CSkinnedButton::OnRightDown(wxMouseEvent& event)
{
    // On the desktop a right click is the tap-and-hold gesture.
    const wxPoint p = ToSkin(event);
    if (!(m_nFlags & kHoldCapable) || m_bPenDown || !HitTestShape(p))
        return;
    // PenDown starts the hold timer as for a left press; RecogniserHold stops it at once and
    // reports the hold without waiting.
    PenDown(p);
    RecogniserHold();
}

void CSkinnedButton::OnRightUp(wxMouseEvent& event)
{
    if (m_bPenDown && (m_nFlags & kHoldCapable))
        PenUp(ToSkin(event));
}

// The capture is already gone here, so ReleaseMouse is not called. Clearing m_bPenDown makes a
// later button-up count for nothing.
void CSkinnedButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_holdTimer.Stop();
    m_bHoldPending = false;
    if ((m_nFlags & kHoldCapable) && !(m_nFlags & kSticky))
        m_bDown = false;
    else if (m_bPenDown && m_bToggledOnDown && (m_nFlags & kSticky) && !(m_nFlags & kHoldCapable))
        m_bDown = !m_bDown; // the press was taken away before it could send its command
    m_bPenDown = false;
    m_bPushed = false;
    m_bToggledOnDown = false;
    Refresh();
}
