// A skin of known geometry for the transport and equalizer tests, written into a temporary
// skin folder.
//
// Transport (240 x 100): buttons 20 x 20 (whole square inside the shape) at y 40, x 10, 32, 54,
// ... in the order Rew, Play, Pause, Stop, Fwd, Repeat, Shuffle; Aux 1-4 at y 70. Horizontal
// sliders 110 x 10 whose track runs from x 5 to x 105 (100 pixels): position at (10, 22),
// volume at (120, 65), balance at (120, 80). Time display at (150, 2), 20 high.
// Equalizer (240 x 75): on, auto-load, presets buttons at (5, 5), (5, 28), (5, 51); bands
// 10 x 56 from x 40 (track y 3 to 53), the preamplifier at (160, 5); displays 10 high.
// The skin "Other" moves every transport button 4 pixels right and down, starts the bands at
// x 50 and has other background colours (its bitmaps in a sub-folder written with "\").
#pragma once

#include "tests/support/SkinTestFiles.h"

inline constexpr char kRigSkin[] = "Rig";
inline constexpr char kOtherSkin[] = "Other";

// Writes "Rig.ski", "Other.ski" and their bitmaps into `folder`.
void WriteTransportTestSkins(const TempSkinFolder& folder);

// Pixel colours of the two skins' transport backgrounds.
inline constexpr SkinColour kRigBackground = 0x00402010;
inline constexpr SkinColour kOtherBackground = 0x00104020;
