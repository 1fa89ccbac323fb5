// Stacking: the order of the program's top-level windows on the display, as the display server
// keeps it (with no window manager, a window raised later covers the others).
#pragma once

class wxWindow;

// True when `upper` is stacked above `lower` (both shown top-level windows, told apart by
// their titles).
bool IsStackedAbove(wxWindow& upper, wxWindow& lower);
