// Which zoom the skinned window takes: the one the user chose, or on a start without a choice,
// one picked from the screen it opens on.
#pragma once

#include <optional>

// The screen thresholds of the first choice: from this height in pixels, or from this density
// in dots per inch, the window shows 2x or 3x.
inline constexpr int kZoom2Height = 1000;
inline constexpr int kZoom3Height = 2000;
inline constexpr int kZoom2Dpi = 144;
inline constexpr int kZoom3Dpi = 240;

// The zoom for a screen `screenHeight` pixels high at `dpi` dots per inch (0 or less: not
// known): the larger of what the height and the density ask for, but never so large that the
// window, `windowHeight` pixels high at 1x, would be taller than the screen. At least 1.
int ZoomForScreen(int screenHeight, int dpi, int windowHeight);

// A stored setting as a zoom: 1, 2 or 3; anything else is no choice.
std::optional<int> ZoomFromSetting(int stored);
