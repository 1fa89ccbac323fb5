// The keys a desktop user reaches for, beside the handheld's hardware keys: what each does on
// the screen that is shown. Text fields keep their keys (the filter never asks for them).
#pragma once

#include "app/FrameDecisions.h"

enum class DesktopKey { None, LeaveFullScreen, ToggleFullScreen, PlayPause, RemoveRows };

// `modifiers` are wxMOD_... flags; `dragging`: a drag holds the pointer (Escape ends the drag
// then, not the mode).
DesktopKey DesktopKeyFor(int keyCode, int modifiers, Screen screen, bool fullScreen, bool toolsShown, bool dragging);
