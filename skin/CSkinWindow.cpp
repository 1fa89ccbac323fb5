/*
 * Keeps a control's drawing and hit tests in skin pixels and applies the zoom at the edges: sizes
 * and pointer positions are divided on the way in, frames and placement multiplied on the way out.
 */
#include "skin/CSkinWindow.h"

#include "skin/COffscreenDC.h"
#include "skin/SkinControl.h"

#include <wx/event.h>

CSkinWindow::CSkinWindow(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, kSkinControlStyle)
{
    InitSkinControl(*this);
}

wxSize CSkinWindow::GetSkinSize() const
{
    const wxSize size = GetClientSize();
    // Negating before and after turns rounding down into rounding up: 7 window pixels at zoom 2
    // give -4, so 4 skin pixels.
    return wxSize(-UnzoomCoordinate(-size.x, m_nZoom), -UnzoomCoordinate(-size.y, m_nZoom));
}

wxPoint CSkinWindow::ToSkin(const wxPoint& windowPoint) const
{
    return wxPoint(UnzoomCoordinate(windowPoint.x, m_nZoom), UnzoomCoordinate(windowPoint.y, m_nZoom));
}

wxPoint CSkinWindow::ToSkin(const wxMouseEvent& event) const
{
    return ToSkin(event.GetPosition());
}

void CSkinWindow::PlaceInView(const SkinRect& rect)
{
    const SkinRect zoomed = ZoomRect(rect, m_nZoom);
    SetSize(zoomed.left, zoomed.top, zoomed.Width(), zoomed.Height());
}

void CSkinWindow::DrawFrame(wxDC& dc, const PixelBuffer& frame) const
{
    DrawPixelBuffer(dc, m_nZoom == 1 ? frame : ZoomPixels(frame, m_nZoom));
}

void SetZoomOfControls(wxWindow& view, int zoom)
{
    // Direct children only; controls nested deeper keep their zoom.
    for (wxWindow* child : view.GetChildren())
        if (auto* control = dynamic_cast<CSkinWindow*>(child))
            control->SetZoom(zoom);
}
