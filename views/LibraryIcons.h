// The library tree's three 14 x 14 icons: a blue ball (artist), a compact disc (album), a
// musical note (track).
#pragma once

#include <memory>

class wxImageList;

// `zoom` times as large, pixel by pixel.
std::unique_ptr<wxImageList> CreateLibraryIcons(int zoom = 1);
