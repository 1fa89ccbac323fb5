// The look the list and tree views take from the skin, and the font they make their own.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>

#include <functional>

class CSkinFile;
class wxWindow;

struct ListColours
{
    wxColour back;
    wxColour text;
    wxColour select; // the background of selected rows
};

// The background (`color_back`) and text (`color_txt`) colours of skin element `element`. A
// skin without the element, or an element without one of the colours, leaves the system's
// list colours in place of what is missing, so a list is never black on black. The selected
// rows' background is the element's optional `color_sel`, else one derived from the two.
ListColours FindListColours(const CSkinFile* skin, const char* element);

// A selection colour that belongs to a skin's list colours: between the text and the
// background, dark enough for the light text the toolkit writes on selected rows.
wxColour DeriveSelectionColour(const wxColour& back, const wxColour& text);

// Selected rows and items of the windows that ask for it (the lists and the tree) are drawn in
// their skin's selection colour instead of the toolkit's. Installed once; `colour` of a window
// answers for it (an invalid colour: the toolkit's own look); a later call replaces it.
void UseSkinSelection(wxWindow& window, std::function<wxColour()> colour);

// Gives `window` its own font: the face and size of `base` (when none is given, of its kind's
// default font) times `zoom`, not italic, underlined or struck out. True when the font changed.
// A native control reports the font it was given as its default: it needs the `base` it had at
// creation, or zooming again would compound.
bool ApplyListFont(wxWindow& window, int zoom = 1, const wxFont& base = wxFont());
