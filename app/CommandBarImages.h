// The command bar's button images: one strip of nine 16 x 16 images, drawn in code, in the
// order of the buttons (up and down arrows, musical notes, a page of lines, coloured blocks,
// empty, a diskette, a thumb up, a plus sign, two opposite arrows).
#pragma once

#include <wx/bitmap.h>

inline constexpr int COMMAND_BAR_IMAGE_SIZE = 16;
inline constexpr int COMMAND_BAR_IMAGE_COUNT = 9;

// A 144 x 16 strip; the background is masked out.
wxBitmap CreateCommandBarImages();
