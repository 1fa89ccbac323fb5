#include "views/ListLook.h"

#include "skin/CSkinFile.h"

#include <wx/settings.h>
#include <wx/window.h>

namespace {
SkinColour ToSkin(const wxColour& c) { return MakeColour(c.Red(), c.Green(), c.Blue()); }
wxColour FromSkin(SkinColour c) { return wxColour(ColourRed(c), ColourGreen(c), ColourBlue(c)); }
} // namespace

ListColours FindListColours(const CSkinFile* skin, const char* element)
{
    // The lookup keeps the fields whose attributes are absent: start from the system's colours.
    SkinElement e;
    e.color_back = ToSkin(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    e.color_txt = ToSkin(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
    if (skin)
        skin->FindSkinElement(element, e);
    return {FromSkin(e.color_back), FromSkin(e.color_txt)};
}

bool ApplyListFont(wxWindow& window, int zoom, const wxFont& base)
{
    // From the default, not the window's font, so that zooming again does not compound.
    wxFont font = base.IsOk() ? base : window.GetDefaultAttributes().font;
    if (!font.IsOk())
        font = window.GetFont();
    if (!font.IsOk())
        return false;
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetUnderlined(false);
    font.SetStrikethrough(false);
    if (zoom > 1)
        font.SetFractionalPointSize(font.GetFractionalPointSize() * zoom);
    const bool changed = window.GetFont() != font;
    window.SetFont(font);
    return changed;
}
