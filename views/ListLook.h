// The look the list and tree views take from the skin, and the font they make their own.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>

class CSkinFile;
class wxWindow;

struct ListColours
{
    wxColour back;
    wxColour text;
};

// The background (`color_back`) and text (`color_txt`) colours of skin element `element`. A
// skin without the element, or an element without one of the colours, leaves the system's
// list colours in place of what is missing, so a list is never black on black.
ListColours FindListColours(const CSkinFile* skin, const char* element);

// Gives `window` its own font: the face and size of `base` (when none is given, of its kind's
// default font) times `zoom`, not italic, underlined or struck out. True when the font changed.
// A native control reports the font it was given as its default: it needs the `base` it had at
// creation, or zooming again would compound.
bool ApplyListFont(wxWindow& window, int zoom = 1, const wxFont& base = wxFont());
