// The library tree's three 14 x 14 icons: a blue ball (artist), a compact disc (album), a
// musical note (track).
#pragma once

#include <memory>

class wxImageList;

std::unique_ptr<wxImageList> CreateLibraryIcons();
