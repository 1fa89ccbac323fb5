// UserInput: real pointer and key events through the display server (XTest under Xvfb), as a
// person would make them, for the behaviour that lives in the pointer or the key. Points are
// in the given window's client coordinates; each call pumps the events it caused.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace user {

void MoveTo(wxWindow& window, const wxPoint& p);
void Click(wxWindow& window, const wxPoint& p);
void DoubleClick(wxWindow& window, const wxPoint& p);
void RightClick(wxWindow& window, const wxPoint& p);
// Presses the left button at p, holds it still for `ms`, releases it.
void Hold(wxWindow& window, const wxPoint& p, int ms);
// Presses at `from` of one window, moves in steps to `to` of another (or the same), waits
// `restMs` there, releases.
void Drag(wxWindow& fromWindow, const wxPoint& from, wxWindow& toWindow, const wxPoint& to, int restMs = 0);
void LeftDown(wxWindow& window, const wxPoint& p);
void LeftUp();
// A key press and release (a wx key code, WXK_... or a character); `modifiers` wxMOD_...
void Key(int keyCode, int modifiers = 0);
void KeyDown(int keyCode);
void KeyUp(int keyCode);

// Waits until the display server has delivered what was sent.
void Settle(int ms = 60);

} // namespace user
