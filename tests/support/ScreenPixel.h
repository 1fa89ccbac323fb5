// ScreenPixel: the colour the display server shows at a point of the screen.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

wxColour ScreenPixel(const wxPoint& screenPoint);
