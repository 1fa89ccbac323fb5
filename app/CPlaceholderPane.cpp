/*
 * Fills a window with one colour and paints the window's own name in its centre, working out
 * position and text colour afresh on each paint.
 */
#include "app/CPlaceholderPane.h"

#include <wx/dcclient.h>

CPlaceholderPane::CPlaceholderPane(wxWindow* parent, const wxSize& size,
                                   const wxString& name, const wxColour& colour)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, name),
      m_colour(colour)
{
    SetBackgroundColour(colour);
    Bind(wxEVT_PAINT, &CPlaceholderPane::OnPaint, this);
}

void CPlaceholderPane::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    // Dark backgrounds (luminance below 0.5) get white text and lighter ones black.
    dc.SetTextForeground(m_colour.GetLuminance() < 0.5 ? *wxWHITE : *wxBLACK);
    const wxString label = GetName();
    const wxSize extent = dc.GetTextExtent(label);
    dc.DrawText(label, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
}
