/*
 * Draws a clock by composing each frame in skin pixels and copying it to the window. SetSkin must
 * run before digits appear: it places the control, captures the background under it and marks the
 * layout done. Times arrive through SetTime, directly or as UM_SET_TIME, and both drawing paths
 * share PaintFrame.
 */
#include "skin/CTimeDisplay.h"

#include "link/WindowMessage.h"
#include "skin/SkinControl.h"
#include "skin/SkinMessages.h"

#include <wx/dcclient.h>

CTimeDisplay::CTimeDisplay(wxWindow* parent, int id)
    : CSkinWindow(parent, id)
{
    Bind(wxEVT_PAINT, &CTimeDisplay::OnPaint, this);
    Bind(ZEVT_WINDOW_MESSAGE, &CTimeDisplay::OnSetTime, this, UM_SET_TIME);
    Bind(wxEVT_LEFT_UP, &CTimeDisplay::OnLeftUp, this);
}

void CTimeDisplay::SetSkin(const SkinElement& element, const PixelBuffer& viewBackground)
{
    m_clrLit = element.color_txt;
    m_clrUnlit = element.color_back;
    const SkinRect place = PlaceTimeDisplay(element, SkinLimitFor(*this));
    // Placed before LayOutSegments, which reads the control's rectangle to size the strokes.
    PlaceSkinControl(*this, place);
    m_background = CaptureBackground(*this, viewBackground, place.left, place.top);
    LayOutSegments();
    Refresh(false);
}

void CTimeDisplay::LayOutSegments()
{
    m_rcClient = GetSkinRect();
    m_sizes = SegmentSizesFor(m_rcClient.height);
    m_bLaidOut = true;
}

void CTimeDisplay::SetTime(int value)
{
    m_strText = FormatTimeText(value);
    // A new time comes every second while playing: drawn at once, without a toolkit repaint.
    if (m_bLaidOut && CanDrawNow(*this)) {
        wxClientDC dc(this);
        DrawFrame(dc, PaintFrame());
        return;
    }
    Refresh(false);
}

void CTimeDisplay::OnSetTime(wxThreadEvent& event)
{
    SetTime(event.GetInt());
}

PixelBuffer CTimeDisplay::PaintFrame()
{
    m_rcClient = GetSkinRect();
    PixelBuffer frame(m_rcClient.width, m_rcClient.height);
    const TimeDisplayState state{m_nPlayState, m_strText, m_bMinus, m_clrLit, m_clrUnlit};
    // Painting can change state: when the play state clears the text, the stored time is gone and
    // shows again only after it is set anew.
    if (ComposeTimeDisplay(frame, m_background, state, m_bLaidOut))
        m_strText.clear();
    return frame;
}

void CTimeDisplay::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DrawFrame(dc, PaintFrame());
}

void CTimeDisplay::OnLeftUp(wxMouseEvent& event)
{
    // A pen lifted outside the control is no tap.
    if (!GetSkinRect().Contains(ToSkin(event)))
        return;
    wxCommandEvent tap(wxEVT_BUTTON, GetId());
    tap.SetEventObject(this);
    HandleWindowEvent(tap);
}
