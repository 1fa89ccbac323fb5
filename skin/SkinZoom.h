// The zoom of the skinned views: a whole factor by which every pixel of a skin is shown as a
// square of pixels (nearest neighbour, so the skin stays crisp). The controls keep working in
// the skin's own pixels; only drawing multiplies and only the pointer divides, so that every
// hit test and slider geometry is the same at every factor.
#pragma once

#include "skin/PixelBuffer.h"
#include "skin/SkinGeometry.h"

inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 3;

// `zoom` held to kMinZoom..kMaxZoom.
int ClampZoom(int zoom);

// Each pixel of `pixels` as a zoom x zoom square; a copy at zoom 1.
PixelBuffer ZoomPixels(const PixelBuffer& pixels, int zoom);

// A coordinate on the zoomed window back in skin pixels: rounded down, so that the pixels left
// of or above the window (a captured pointer) stay outside it.
int UnzoomCoordinate(int value, int zoom);

// A rectangle of skin pixels on the zoomed window.
SkinRect ZoomRect(const SkinRect& rect, int zoom);
