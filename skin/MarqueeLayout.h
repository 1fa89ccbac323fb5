// The title marquee's text and scrolling arithmetic.
#pragma once

#include <wx/string.h>

inline constexpr const char* kMarqueeNotConnected = "Not Connected";
inline constexpr int kMarqueeTimerMs = 100;
inline constexpr int kMarqueeStep = 2;

// The length part of the text: "   [m:ss]    " for s >= 0, eleven blanks for s < 0.
wxString MarqueeTimeSuffix(int seconds);

// The scroll offset a paint uses: once a whole copy (text width w) has left on the left the
// offset starts again at 0. A width of 0 leaves the offset alone.
int MarqueeWrap(int offset, int textWidth);

// How many copies of the text a paint draws: client width / w + 2, or 1 when w is 0.
int MarqueeCopies(int clientWidth, int textWidth);
