#include "skin/CBackgroundPicture.h"

#include "skin/SkinControl.h"

#include <wx/dcclient.h>

CBackgroundPicture::CBackgroundPicture(wxWindow* parent, int id)
    : wxWindow(parent, id, wxPoint(0, 0), parent->GetClientSize(), kSkinControlStyle)
{
    InitSkinControl(*this);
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
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    SkinColour fill = 0;
    const wxColour c = GetParent()->GetBackgroundColour();
    if (c.IsOk())
        fill = MakeColour(c.Red(), c.Green(), c.Blue());
    if (size.x <= 0 || size.y <= 0)
        return;
    if (!m_bitmap.IsOk() || m_bitmapSize != size || m_bitmapFill != fill) {
        m_bitmap = wxBitmap(PixelBufferToImage(m_pixels.Crop(0, 0, size.x, size.y, fill)));
        m_bitmapSize = size;
        m_bitmapFill = fill;
    }
    dc.DrawBitmap(m_bitmap, 0, 0, false);
}
