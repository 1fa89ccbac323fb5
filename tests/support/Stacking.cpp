/*
 * Compares the places of two windows among the children of the X root window. XQueryTree lists
 * those children bottom first, so a larger index means higher up. Windows are matched by title, so
 * the two titles must differ.
 */
#include "tests/support/Stacking.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/toplevel.h>

#include <string>
#include <vector>

namespace {
// The root's children whose name is the window's title, bottom first.
int StackIndex(Display* display, const std::vector<Window>& stack, const wxWindow& window)
{
    const auto* top = dynamic_cast<const wxTopLevelWindow*>(&window);
    const std::string title = top ? top->GetTitle().utf8_string() : std::string();
    int found = -1;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, stack[i], &name) && name) {
            const bool same = title == name;
            XFree(name);
            // Unmapped windows with the same title are passed over. A later match overwrites an
            // earlier one, so the topmost counts.
            if (same && XGetWindowAttributes(display, stack[i], &attributes) && attributes.map_state == IsViewable)
                found = int(i);
        }
    }
    return found;
}
} // namespace

bool IsStackedAbove(wxWindow& upper, wxWindow& lower)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> stack;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        stack.assign(children, children + count);
        XFree(children);
    }
    const int up = StackIndex(display, stack, upper), down = StackIndex(display, stack, lower);
    XCloseDisplay(display);
    // An index of -1 means not found, and then the answer is false: up 2 and down -1 does not
    // count as above.
    return up >= 0 && down >= 0 && up > down;
}
