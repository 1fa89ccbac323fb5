/*
 * Turns what a skin asks for into bounded numbers, each result depending on the arguments alone.
 * The marquee and display functions work out a size and pass it to PlaceSkinRect, which clamps
 * position and size separately before adding them. AcceptBmpHeader judges a bitmap by its header
 * fields and reads no pixels.
 */
#include "skin/SkinLimits.h"

#include "skin/DisplayGeometry.h"
#include "skin/SkinElement.h"

#include <algorithm>
#include <cstdlib>

SkinSize SkinViewLimit(int viewWidth, int viewHeight)
{
    return {std::max(viewWidth, kMinSkinViewLimit.width), std::max(viewHeight, kMinSkinViewLimit.height)};
}

SkinSize ClampSkinSize(SkinSize size, SkinSize limit)
{
    // std::clamp needs its upper bound at or above the lower one, so a limit must not be negative;
    // SkinViewLimit gives at least 240 x 320.
    return {std::clamp(size.width, 0, limit.width), std::clamp(size.height, 0, limit.height)};
}

SkinPoint ClampSkinPosition(int x, int y, SkinSize limit)
{
    return {std::clamp(x, -limit.width, limit.width), std::clamp(y, -limit.height, limit.height)};
}

int ClampSkinRowHeight(int height)
{
    return std::clamp(height, 0, kMaxSkinRowHeight);
}

SkinRowHeights FitSkinRowHeights(int mainHeight, int eqHeight)
{
    const int room = kSkinRowsHeight - kMinPlaylistRowHeight;
    SkinRowHeights fit;
    fit.main = std::clamp(mainHeight, 0, room);
    // The equalizer gets what the transport left: room is 268 - 40 = 228, so requests of 200 and
    // 100 give 200 and 28.
    fit.eq = std::clamp(eqHeight, 0, room - fit.main);
    return fit;
}

namespace {
std::int32_t Int32At(const unsigned char* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}
int Uint16At(const unsigned char* p)
{
    return p[0] | p[1] << 8;
}
} // namespace

bool AcceptBmpHeader(const unsigned char* bytes, std::size_t size, int& width, int& height)
{
    // File header (14 bytes), then the info header: its size, then width and height (16-bit in
    // the old 12-byte core header, 32-bit in every later one; a negative height is top-down).
    if (size < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::int32_t infoSize = Int32At(bytes + 14);
    std::int64_t w = 0, h = 0;
    if (infoSize == 12) {
        w = Uint16At(bytes + 18);
        h = Uint16At(bytes + 20);
    } else if (infoSize >= 40) {
        w = Int32At(bytes + 18);
        // Widened before taking the absolute value, because the lowest 32-bit number has no
        // positive 32-bit counterpart.
        h = std::llabs(std::int64_t(Int32At(bytes + 22)));
    } else {
        return false;
    }
    // Both tests are needed: 2048 x 2048 passes the side limit but has four times the pixels
    // allowed.
    if (w <= 0 || h <= 0 || w > kMaxSkinBitmapSide || h > kMaxSkinBitmapSide || w * h > kMaxSkinBitmapPixels)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

SkinRect PlaceSkinRect(int x, int y, SkinSize size, SkinSize limit)
{
    const SkinPoint p = ClampSkinPosition(x, y, limit);
    const SkinSize s = ClampSkinSize(size, limit);
    // The sum is not clamped again, so the rectangle may pass the limit: x 200 and width 240 under
    // a limit of 240 end at 440.
    return {p.x, p.y, p.x + s.width, p.y + s.height};
}

SkinRect PlaceMarquee(const SkinElement& element, SkinSize limit)
{
    return PlaceSkinRect(element.x, element.y, {element.width, element.height}, limit);
}

SkinRect PlaceTimeDisplay(const SkinElement& element, SkinSize limit)
{
    const int height = std::clamp(element.height, 0, limit.height);
    return PlaceSkinRect(element.x, element.y, TimeDisplaySize(height), limit);
}

SkinRect PlaceNumberDisplay(const SkinElement& element, int cells, SkinSize limit)
{
    const int height = std::clamp(element.height, 0, limit.height);
    return PlaceSkinRect(element.x, element.y, NumberDisplaySize(height, cells), limit);
}
