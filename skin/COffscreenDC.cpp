/*
 * Gathers drawing in a pixel buffer and copies it to the target DC from the destructor, so that DC
 * must outlive the object; an empty picture draws nothing.
 */
#include "skin/COffscreenDC.h"

#include <wx/bitmap.h>
#include <wx/image.h>

COffscreenDC::COffscreenDC(wxDC& target, const wxRect& rect, const PixelBuffer* initial)
    : m_target(target), m_origin(rect.GetTopLeft()), m_pixels(rect.width, rect.height)
{
    if (initial)
        m_pixels.Blit(*initial, 0, 0);
}

COffscreenDC::~COffscreenDC()
{
    DrawPixelBuffer(m_target, m_pixels, m_origin.x, m_origin.y);
}

void DrawPixelBuffer(wxDC& dc, const PixelBuffer& pixels, int x, int y)
{
    if (pixels.IsEmpty())
        return;
    dc.DrawBitmap(wxBitmap(PixelBufferToImage(pixels)), x, y, false);
}
