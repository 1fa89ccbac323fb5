/*
 * Shows a cover picture scaled to the window, or the background piece when there is none. SetSkin
 * and SetPicture may come in either order: each stores its part, drops the scaled bitmap and asks
 * for a repaint, and OnPaint rebuilds the bitmap when needed.
 */
#include "skin/CCoverArt.h"

#include "skin/ControlIds.h"
#include "skin/SkinControl.h"
#include "skin/SkinLimits.h"

#include <wx/dcclient.h>

#include <algorithm>

CCoverArt::CCoverArt(wxWindow* parent, int id) : CSkinWindow(parent, id)
{
    InitSkinControl(*this);
    Bind(wxEVT_PAINT, &CCoverArt::OnPaint, this);
    // Stays hidden until SetSkin brings an element with a positive size.
    Hide();
}

void CCoverArt::SetSkin(const std::optional<SkinElement>& element, const PixelBuffer& viewBackground)
{
    if (!element || element->width <= 0 || element->height <= 0) {
        // Only the background is dropped; the picture is kept for a later skin that has the
        // element.
        m_background = PixelBuffer();
        Hide();
        return;
    }
    const SkinRect place =
        PlaceSkinRect(element->x, element->y, SkinSize{element->width, element->height}, SkinLimitFor(*this));
    PlaceSkinControl(*this, place);
    m_background = CaptureBackground(*this, viewBackground, place.left, place.top);
    // Dropped even if the size stays the same, because its fill colour came from the previous
    // background.
    m_scaled = wxBitmap();
    Show();
    Refresh(false);
}

void CCoverArt::SetPicture(const wxImage& picture)
{
    m_picture = picture.IsOk() ? picture : wxImage();
    m_scaled = wxBitmap();
    Refresh(false);
}

wxImage CCoverArt::FitPicture(const wxImage& picture, int width, int height, SkinColour fill)
{
    // At least 1 x 1, so a window without area still yields a valid image.
    wxImage out(std::max(width, 1), std::max(height, 1));
    out.SetRGB(wxRect(0, 0, out.GetWidth(), out.GetHeight()), ColourRed(fill), ColourGreen(fill), ColourBlue(fill));
    if (!picture.IsOk() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return out;
    // The whole picture, as large as the box allows, its proportions kept.
    const double scale = std::min(static_cast<double>(out.GetWidth()) / picture.GetWidth(),
                                  static_cast<double>(out.GetHeight()) / picture.GetHeight());
    // Rounded to the nearest pixel: 600 x 300 in a 100 x 100 box becomes 100 x 50, pasted at (0,
    // 25). The minimum of 1 keeps a very thin picture from vanishing.
    const int w = std::max(1, static_cast<int>(picture.GetWidth() * scale + 0.5));
    const int h = std::max(1, static_cast<int>(picture.GetHeight() * scale + 0.5));
    out.Paste(picture.Scale(w, h, wxIMAGE_QUALITY_HIGH), (out.GetWidth() - w) / 2, (out.GetHeight() - h) / 2);
    return out;
}

void CCoverArt::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!m_picture.IsOk()) {
        DrawFrame(dc, m_background);
        return;
    }
    const wxSize size = GetClientSize();
    if (!m_scaled.IsOk() || m_scaledSize != size) {
        // The fill is the background's colour at the corner, for pictures that are not square.
        const SkinColour fill = m_background.IsEmpty() ? 0 : m_background.Get(0, 0);
        m_scaled = wxBitmap(FitPicture(m_picture, size.x, size.y, fill));
        m_scaledSize = size;
    }
    dc.DrawBitmap(m_scaled, 0, 0, false);
}
