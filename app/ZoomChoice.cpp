/*
 * Turns screen measurements into a zoom, or checks a stored number for being one.
 */
#include "app/ZoomChoice.h"

#include "skin/SkinZoom.h"

#include <algorithm>

int ZoomForScreen(int screenHeight, int dpi, int windowHeight)
{
    const int byHeight = screenHeight >= kZoom3Height ? 3 : screenHeight >= kZoom2Height ? 2 : 1;
    const int byDensity = dpi >= kZoom3Dpi ? 3 : dpi >= kZoom2Dpi ? 2 : 1;
    int zoom = std::max(byHeight, byDensity);
    // A screen 1080 high at 96 dpi asks for 2, but a window of 600 would need 1200, so 1 is
    // returned.
    if (windowHeight > 0 && screenHeight > 0)
        while (zoom > kMinZoom && windowHeight * zoom > screenHeight)
            --zoom;
    return ClampZoom(zoom);
}

std::optional<int> ZoomFromSetting(int stored)
{
    if (stored < kMinZoom || stored > kMaxZoom)
        return std::nullopt;
    return stored;
}
