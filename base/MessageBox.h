// The one path by which the program shows a message box.
#pragma once

#include <wx/defs.h>
#include <wx/string.h>

#include <functional>

// Shows `text` with the program's caption and the given wx style (wxOK, wxICON_ERROR, ...).
// Returns the button pressed (wxOK, wxYES, ...).
int ZMessageBox(const wxString& text, long style = wxOK);

// Tests answer message boxes through a handler instead of a window; an empty one restores the
// real box. The handler gets the text and the style and returns the button.
using MessageBoxHandler = std::function<int(const wxString& text, long style)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
