// Window messages of the skinned controls (carried by ZEVT_WINDOW_MESSAGE, link/WindowMessage.h).
#pragma once

#include <functional>

inline constexpr int UM_APPLY_PRESET = 0x465; // preset index, to the equalizer view
inline constexpr int UM_BUTTON_HELD = 0x469;  // control id of a hold-capable button held down
inline constexpr int UM_SET_TIME = 0x46a;     // minutes * 100 + seconds, to the time display
inline constexpr int UM_TRACK_DRAG = 0x46b;   // position slider value, 1 pen down / 0 pen up

// How a slider hands its value to the document: SendCommand(code, value1, value2).
using SkinSender = std::function<void(int code, int value1, int value2)>;
