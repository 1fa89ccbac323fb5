/*
 * Drives the mouse and keyboard through wxUIActionSimulator. Pointer calls turn client points into
 * screen points, move there first and then act, and each step pumps events for a while so that the
 * window has handled it before the next one.
 */
#include "tests/support/UserInput.h"

#include "tests/support/Pump.h"

#include <wx/uiaction.h>
#include <wx/window.h>

namespace user {
namespace {
wxUIActionSimulator& Sim()
{
    // Built on first use rather than at program start, before wxWidgets is running.
    static wxUIActionSimulator sim;
    return sim;
}
wxPoint Screen(wxWindow& window, const wxPoint& p) { return window.ClientToScreen(p); }
} // namespace

void Settle(int ms) { PumpFor(ms); }

void MoveTo(wxWindow& window, const wxPoint& p)
{
    const wxPoint s = Screen(window, p);
    Sim().MouseMove(s.x, s.y);
    // The pause lets the window notice the pointer's arrival before a button is pressed.
    Settle(30);
}

void Click(wxWindow& window, const wxPoint& p)
{
    MoveTo(window, p);
    Sim().MouseClick();
    Settle();
}

void DoubleClick(wxWindow& window, const wxPoint& p)
{
    MoveTo(window, p);
    Sim().MouseDblClick();
    Settle();
}

void RightClick(wxWindow& window, const wxPoint& p)
{
    MoveTo(window, p);
    Sim().MouseClick(wxMOUSE_BTN_RIGHT);
    Settle();
}

void LeftDown(wxWindow& window, const wxPoint& p)
{
    MoveTo(window, p);
    Sim().MouseDown();
    Settle(30);
}

void LeftUp()
{
    Sim().MouseUp();
    Settle();
}

void Hold(wxWindow& window, const wxPoint& p, int ms)
{
    LeftDown(window, p);
    Settle(ms);
    LeftUp();
}

void Drag(wxWindow& fromWindow, const wxPoint& from, wxWindow& toWindow, const wxPoint& to, int restMs)
{
    LeftDown(fromWindow, from);
    const wxPoint a = Screen(fromWindow, from), b = Screen(toWindow, to);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the rounding from adding up, and the eighth step lands
        // exactly on the target: from x 10 to 30 the stops are 12, 15, 17, 20 and so on to 30.
        Sim().MouseMove(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
        Settle(25);
    }
    Settle(restMs);
    LeftUp();
}

void Key(int keyCode, int modifiers)
{
    Sim().Char(keyCode, modifiers);
    Settle();
}

void KeyDown(int keyCode)
{
    Sim().KeyDown(keyCode);
    Settle(30);
}

void KeyUp(int keyCode)
{
    Sim().KeyUp(keyCode);
    Settle();
}

} // namespace user
