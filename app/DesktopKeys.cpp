#include "app/DesktopKeys.h"

#include <wx/defs.h>

DesktopKey DesktopKeyFor(int keyCode, int modifiers, Screen screen, bool fullScreen, bool toolsShown, bool dragging)
{
    if (modifiers != wxMOD_NONE)
        return DesktopKey::None; // Ctrl+Space, Shift+Delete and the like are the list's own
    switch (keyCode) {
    case WXK_ESCAPE: return fullScreen && !dragging ? DesktopKey::LeaveFullScreen : DesktopKey::None;
    case WXK_F11: return DesktopKey::ToggleFullScreen;
    case WXK_SPACE: return DesktopKey::PlayPause;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        // The rows the long press's "Remove" would take: the editor's, or the current
        // playlist's while its tools are on.
        if (screen == Screen::Maker || (screen == Screen::Main && toolsShown))
            return DesktopKey::RemoveRows;
        return DesktopKey::None;
    default: return DesktopKey::None;
    }
}
