// What a skin may ask for: the bounds every size, position and bitmap of a skin is held to, so
// that no skin file can make a control or a bitmap larger than a few times the window.
#pragma once

#include "skin/PixelRaster.h"
#include "skin/SkinGeometry.h"

#include <cstddef>
#include <cstdint>

// The tallest row a skin's background may give the transport or the equalizer: the handheld's
// whole screen.
inline constexpr int kMaxSkinRowHeight = 320;

// Bitmaps beyond these are not loaded (the control then has no bitmap, as for a missing file).
inline constexpr int kMaxSkinBitmapSide = 2048;
inline constexpr std::int64_t kMaxSkinBitmapPixels = 1 << 20;

// A view clamps its controls to its own client size, but never to less than this, so that a
// view not sized yet still takes an ordinary skin.
inline constexpr SkinSize kMinSkinViewLimit{240, kMaxSkinRowHeight};

// The extent a control of a view with this client size may take.
SkinSize SkinViewLimit(int viewWidth, int viewHeight);

// A size from a skin, each side clamped to 0..limit.
SkinSize ClampSkinSize(SkinSize size, SkinSize limit);

// A position from a skin, clamped to -limit..limit on each axis: whatever lies further out is
// not seen anyway, and the clamp keeps every later sum within 32 bits.
SkinPoint ClampSkinPosition(int x, int y, SkinSize limit);

// A row height from a skin, clamped to 0..kMaxSkinRowHeight.
int ClampSkinRowHeight(int height);

// The main screen's rows (transport, equalizer, current playlist) share this height; the two
// skinned rows always leave the playlist at least kMinPlaylistRowHeight of it.
inline constexpr int kSkinRowsHeight = 268;
inline constexpr int kMinPlaylistRowHeight = 40;

struct SkinRowHeights
{
    int main = 0;
    int eq = 0;
    bool operator==(const SkinRowHeights&) const = default;
};
// The heights of the transport and equalizer rows for what a skin asks: each at least 0, the
// transport row first, together at most kSkinRowsHeight - kMinPlaylistRowHeight, so that every
// row stays within the window.
SkinRowHeights FitSkinRowHeights(int mainHeight, int eqHeight);

// Width and height from the header of a .bmp file (the first bytes of it); false when the bytes
// are not a BMP header or the picture is beyond the bitmap limits.
bool AcceptBmpHeader(const unsigned char* bytes, std::size_t size, int& width, int& height);

struct SkinElement;

// Where the skinned controls go in a view whose controls are held to `limit`: the rectangle a
// control takes (position and size clamped as above).
SkinRect PlaceSkinRect(int x, int y, SkinSize size, SkinSize limit);
// The title marquee: the element's x, y, width and height.
SkinRect PlaceMarquee(const SkinElement& element, SkinSize limit);
// The time display: its width follows the element's height (TimeDisplaySize).
SkinRect PlaceTimeDisplay(const SkinElement& element, SkinSize limit);
// A number display of `cells` digit cells (NumberDisplaySize).
SkinRect PlaceNumberDisplay(const SkinElement& element, int cells, SkinSize limit);
