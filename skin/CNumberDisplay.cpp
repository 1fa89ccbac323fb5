/*
 * Draws a number or blanks as a row of seven-segment cells. SetSkin stores the colours and the
 * background piece, SetNumber and SetText replace the text, and painting composes the whole frame
 * anew from these.
 */
#include "skin/CNumberDisplay.h"

#include "skin/SkinControl.h"

#include <wx/dcclient.h>

CNumberDisplay::CNumberDisplay(wxWindow* parent, int id)
    : CSkinWindow(parent, id)
{
    Bind(wxEVT_PAINT, &CNumberDisplay::OnPaint, this);
}

void CNumberDisplay::SetSkin(const SkinElement& element, const PixelBuffer& viewBackground)
{
    m_clrLit = element.color_txt;
    m_clrUnlit = element.color_back;
    m_background = CaptureBackground(*this, viewBackground, element.x, element.y);
    m_rcClient = GetSkinRect();
    m_sizes = SegmentSizesFor(m_rcClient.height);
    m_bLaidOut = true;
    Refresh(false);
}

void CNumberDisplay::SetNumber(int value)
{
    if (value == 0)
        return;
    m_strText = wxString::Format("%d", value);
    Refresh(false);
}

void CNumberDisplay::SetText(const wxString& text)
{
    // Unlike SetNumber, this asks for no repaint: the new text appears the next time the window is
    // painted.
    m_strText = text;
}

PixelBuffer CNumberDisplay::ComposeFrame() const
{
    const wxRect rc = GetSkinRect();
    PixelBuffer frame(rc.width, rc.height);
    ComposeNumberDisplay(frame, m_background, m_strText, m_clrLit, m_clrUnlit, m_bLaidOut);
    return frame;
}

void CNumberDisplay::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DrawFrame(dc, ComposeFrame());
}
