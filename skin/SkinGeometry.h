// Geometry of the skinned buttons and sliders: shape regions and the slider formulas.
#pragma once

#include "skin/PixelBuffer.h"

#include <vector>

// A rectangle with exclusive right and bottom edges.
struct SkinRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const SkinRect&) const = default;
};

// ---- Shaped buttons ----

// The rectangles of a button's shape, from the mask frame of `bitmap` (its last third, from
// x = 2 * width / 3): rows from the bottom up, each maximal run of pixels whose colour differs
// from `transparent` becomes one rectangle one pixel high, relative to the frame's left edge.
std::vector<SkinRect> RegionFromMask(const PixelBuffer& bitmap, SkinColour transparent);

// ---- Sliders ----

struct SliderBitmapSizes
{
    int trackWidth = 0;
    int trackHeight = 0;
    int thumbWidth = 0; // whole thumb bitmap (three frames)
    int thumbHeight = 0;
    bool hasThumb = false;
    bool vertical = false;
};

struct SkinSize
{
    int width = 0;
    int height = 0;
    bool operator==(const SkinSize&) const = default;
};

// The window size a slider takes from its bitmaps.
SkinSize SliderWindowSize(const SliderBitmapSizes& b);

// Half a thumb along the slider's axis ((thumb width / 3) / 2 or thumb height / 2; 0 without).
int SliderHalfThumb(const SliderBitmapSizes& b);

// The strip of the client area that maps pen positions to values.
SkinRect SliderTrackRect(int clientWidth, int clientHeight, const SliderBitmapSizes& b);

// The value under the pen (before clamping): minimum + (pen - start) / length * range, in single
// precision, truncated. A zero range gives the minimum.
int SliderPenToValue(int pen, int trackStart, int trackEnd, int minimum, int maximum);

// The length of the track drawn from its "before the thumb" row: (pos - min) * len / range.
int SliderFill(int pos, int minimum, int maximum, int length);

// The thumb's offset along the axis: (trackLength - thumbSize mod 2) * (pos - min) / range.
int SliderThumbOffset(int pos, int minimum, int maximum, int trackLength, int thumbSize);

int ClampSliderValue(int value, int minimum, int maximum);

// Values within 8 % of the range around the centre become the centre (double precision).
int SnapBalance(int value, int centre, int minimum, int maximum);

// Composes a slider's frame: background copy, track (rows or columns 0/1 split at the fill,
// under mask 2) and the thumb frame (0 enabled, 1 disabled) under mask frame 2.
PixelBuffer ComposeSlider(const PixelBuffer& background, const PixelBuffer& track,
                          const PixelBuffer& thumb, bool vertical, int pos, int minimum,
                          int maximum, bool enabled);

// Composes a button's frame: `frame` (0 normal, 1 pressed) where the shape is, the background
// copy elsewhere.
PixelBuffer ComposeButton(const PixelBuffer& bitmap, int frame, const std::vector<SkinRect>& shape,
                          const PixelBuffer& background);
