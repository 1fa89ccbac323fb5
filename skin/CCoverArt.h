// CCoverArt: the optional square of a view that shows the playing track's cover (skin element
// "Cover_Disp": x, y, width, height). Unlike the skin's own pixels, which are zoomed nearest
// neighbour, the picture is scaled smoothly to the window's real size, so at 2x and 3x it uses
// the extra pixels. Without a picture the piece of the background under it shows; a skin
// without the element hides it.
#pragma once

#include "skin/CSkinWindow.h"
#include "skin/PixelBuffer.h"
#include "skin/SkinElement.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <optional>

class CCoverArt : public CSkinWindow
{
public:
    CCoverArt(wxWindow* parent, int id);

    // The element, or nothing: then the window is hidden.
    void SetSkin(const std::optional<SkinElement>& element, const PixelBuffer& viewBackground);
    // The picture to show (any size); an empty image shows the background.
    void SetPicture(const wxImage& picture);
    bool HasPicture() const { return m_picture.IsOk(); }

    // The picture fitted into a box of `width` x `height` pixels, centred, with smooth scaling;
    // what it leaves free is `fill`.
    static wxImage FitPicture(const wxImage& picture, int width, int height, SkinColour fill);

private:
    void OnPaint(wxPaintEvent& event);

    PixelBuffer m_background;
    wxImage m_picture;
    wxBitmap m_scaled;     // m_picture at the window's size, made again when either changes
    wxSize m_scaledSize;
};
