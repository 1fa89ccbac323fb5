// Drawing lines and polygons onto a PixelBuffer, pixel-exact and without anti-aliasing.
#pragma once

#include "skin/PixelBuffer.h"

#include <vector>

struct SkinPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const SkinPoint&) const = default;
};

// A line drawn with a solid pen `width` pixels wide and flat caps: horizontal and vertical lines
// cover [start, end) along their axis and `width` pixels across it, centred (the across extent
// starts width / 2 before the line). Other lines are stepped with a square brush.
void DrawPenLine(PixelBuffer& target, SkinPoint from, SkinPoint to, int width, SkinColour colour);

// A polygon filled (pixel centres inside, even-odd) and outlined with a one-pixel pen through its
// vertices, both in `colour`.
void DrawPolygon(PixelBuffer& target, const std::vector<SkinPoint>& points, SkinColour colour);
