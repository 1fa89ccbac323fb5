// The strip of three 14-pixel state pictures that the zones and servers lists show in front of
// each row (numbered 1 to 3 as in link/ZoneList.h).
#pragma once

#include <wx/image.h>

class wxImageList;

inline constexpr int STATE_IMAGE_SIZE = 14;

// Picture `state` (1 to 3) on a white ground, drawn pixel by pixel so it is the same everywhere.
wxImage MakeStateImage(int state);
// The three pictures in order; list image k is state image k + 1.
wxImageList* MakeStateImageList();
