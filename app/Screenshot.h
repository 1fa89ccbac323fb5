// Saving a window as it appears on screen, for documentation.
#pragma once

#include <wx/string.h>

class wxWindow;

// Copies the window's client area from the screen into a PNG file; false on failure.
bool SaveWindowScreenshot(wxWindow* window, const wxString& file);
