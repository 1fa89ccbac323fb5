/*
 * Converts pictures, rectangles and pointer coordinates between skin pixels and the zoomed window,
 * holding the factor to its range in each conversion, so a zoom of 0 cannot cause a division by
 * zero.
 */
#include "skin/SkinZoom.h"

#include <algorithm>

int ClampZoom(int zoom)
{
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

PixelBuffer ZoomPixels(const PixelBuffer& pixels, int zoom)
{
    zoom = ClampZoom(zoom);
    if (zoom == 1 || pixels.IsEmpty())
        return pixels;
    PixelBuffer out(pixels.width * zoom, pixels.height * zoom);
    SkinColour* to = out.pixels.data();
    const SkinColour* from = pixels.pixels.data();
    for (int y = 0; y < pixels.height; ++y, from += pixels.width) {
        // One row widened, then repeated for the other rows of its squares.
        SkinColour* first = to;
        // std::fill_n returns the place after its last write, so the output pointer walks the
        // buffer without index sums.
        for (int x = 0; x < pixels.width; ++x)
            to = std::fill_n(to, zoom, from[x]);
        for (int k = 1; k < zoom; ++k)
            to = std::copy(first, first + out.width, to);
    }
    return out;
}

int UnzoomCoordinate(int value, int zoom)
{
    zoom = ClampZoom(zoom);
    // Plain division would turn -1 into 0, which is inside the window. At zoom 3 this gives -1 for
    // -1 to -3 and -2 for -4.
    return value >= 0 ? value / zoom : -((-value + zoom - 1) / zoom);
}

SkinRect ZoomRect(const SkinRect& rect, int zoom)
{
    zoom = ClampZoom(zoom);
    return {rect.left * zoom, rect.top * zoom, rect.right * zoom, rect.bottom * zoom};
}
