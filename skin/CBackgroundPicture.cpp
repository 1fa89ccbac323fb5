/*
 * Keeps a background in skin pixels and paints it zoomed from a cached bitmap. SetPicture replaces
 * the pixels and drops the cache; the next OnPaint builds it again.
 */
#include "skin/CBackgroundPicture.h"

#include "skin/SkinControl.h"

#include <wx/dcclient.h>

CBackgroundPicture::CBackgroundPicture(wxWindow* parent, int id)
    : CSkinWindow(parent, id, wxPoint(0, 0), parent->GetClientSize())
{
    Bind(wxEVT_PAINT, &CBackgroundPicture::OnPaint, this);
}

void CBackgroundPicture::SetPicture(const wxString& path)
{
    SetPicture(LoadBitmapFile(path));
}

void CBackgroundPicture::SetPicture(PixelBuffer pixels)
{
    m_pixels = std::move(pixels);
    m_bitmap = wxBitmap();
    Refresh(false);
}

void CBackgroundPicture::OnPaint(wxPaintEvent&)
{
    // Created before the early return because a paint handler must always make a wxPaintDC.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    SkinColour fill = 0;
    const wxColour c = GetParent()->GetBackgroundColour();
    if (c.IsOk())
        fill = MakeColour(c.Red(), c.Green(), c.Blue());
    if (size.x <= 0 || size.y <= 0)
        return;
    if (!m_bitmap.IsOk() || m_bitmapSize != size || m_bitmapFill != fill || m_nBitmapZoom != GetZoom()) {
        const wxSize skinSize = GetSkinSize();
        // Cropped in skin pixels and zoomed afterwards, so the zoom works only on the part that
        // shows. The parent's colour is handed over as the fill for what the picture does not
        // cover.
        const PixelBuffer piece = m_pixels.Crop(0, 0, skinSize.x, skinSize.y, fill);
        m_bitmap = wxBitmap(PixelBufferToImage(ZoomPixels(piece, GetZoom())));
        m_bitmapSize = size;
        m_bitmapFill = fill;
        m_nBitmapZoom = GetZoom();
    }
    dc.DrawBitmap(m_bitmap, 0, 0, false);
}
