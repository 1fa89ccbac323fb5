/*
 * Draws lines and filled polygons into a PixelBuffer. Horizontal and vertical lines become
 * rectangles, while slanted lines and polygon outlines go through Bresenham; clipping is left to
 * the buffer.
 */
#include "skin/PixelRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Includes both end points. Since dy is negative, one error term steers both axes: (0,0) to (2,1)
// starts with err = 1 and visits (0,0), (1,1), (2,1).
void Bresenham(PixelBuffer& target, SkinPoint a, SkinPoint b, int brush, SkinColour colour)
{
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy, x = a.x, y = a.y;
    for (;;) {
        target.FillRect(x - brush / 2, y - brush / 2, brush, brush, colour);
        if (x == b.x && y == b.y)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}
} // namespace

void DrawPenLine(PixelBuffer& target, SkinPoint from, SkinPoint to, int width, SkinColour colour)
{
    width = std::max(width, 1);
    if (from.y == to.y) {
        const int x0 = std::min(from.x, to.x), x1 = std::max(from.x, to.x);
        // The far end is left out: x from 2 to 6 fills columns 2 to 5, and equal end points draw
        // nothing.
        target.FillRect(x0, from.y - width / 2, x1 - x0, width, colour);
    } else if (from.x == to.x) {
        const int y0 = std::min(from.y, to.y), y1 = std::max(from.y, to.y);
        target.FillRect(from.x - width / 2, y0, width, y1 - y0, colour);
    } else {
        Bresenham(target, from, to, width, colour);
    }
}

void DrawPolygon(PixelBuffer& target, const std::vector<SkinPoint>& points, SkinColour colour)
{
    if (points.empty())
        return;
    int top = points[0].y, bottom = points[0].y;
    for (const SkinPoint& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const size_t n = points.size();
    for (int y = top; y <= bottom; ++y) {
        // Sampling at half a pixel means that a row never passes through a whole-number corner, so
        // crossings come in pairs and horizontal edges add none.
        const double cy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < n; ++i) {
            const SkinPoint a = points[i], b = points[(i + 1) % n];
            if ((a.y <= cy) == (b.y <= cy))
                continue;
            xs.push_back(a.x + (cy - a.y) * double(b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Between each pair of sorted crossings lies the inside; a pixel is filled when its centre
        // is within.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5)); x + 0.5 <= xs[i + 1]; ++x)
                target.Set(x, y, colour);
    }
    // The outline adds the border pixels the fill misses, such as the bottom row, where no edge
    // crosses the sampling line.
    for (size_t i = 0; i < n; ++i)
        Bresenham(target, points[i], points[(i + 1) % n], 1, colour);
}
