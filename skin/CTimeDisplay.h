// CTimeDisplay: the transport view's clock in seven-segment digits, with the play-state symbol
// and the minus sign of remaining-time mode.
#pragma once

#include "skin/CSkinWindow.h"
#include "skin/DisplayGeometry.h"
#include "skin/SkinElement.h"

class wxThreadEvent;

// Receives UM_SET_TIME (ZEVT_WINDOW_MESSAGE, int = minutes * 100 + seconds). A tap sends
// wxEVT_BUTTON with the control id to the parent.
class CTimeDisplay : public CSkinWindow
{
public:
    CTimeDisplay(wxWindow* parent, int id);

    // Colours, position and size from `element`, background piece from `viewBackground`.
    void SetSkin(const SkinElement& element, const PixelBuffer& viewBackground);
    // Text = "%.2d" of the value; redraws.
    void SetTime(int value);

    // Written directly by the transport view, which redraws afterwards.
    int m_nPlayState = -1; // -1 none, 0 stopped, 1 playing, 3 paused
    wxString m_strText;
    bool m_bMinus = false;

    SkinColour GetLitColour() const { return m_clrLit; }
    SkinColour GetUnlitColour() const { return m_clrUnlit; }
    SegmentSizes GetSegmentSizes() const { return m_sizes; }
    // Composes the frame (in skin pixels) as a paint does (and, like a paint, empties the text when the state is
    // stopped or unknown).
    PixelBuffer PaintFrame();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSetTime(wxThreadEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void LayOutSegments();

    SkinColour m_clrLit = 0;
    SkinColour m_clrUnlit = 0;
    PixelBuffer m_background;
    bool m_bLaidOut = false;
    wxRect m_rcClient;
    SegmentSizes m_sizes;
};
