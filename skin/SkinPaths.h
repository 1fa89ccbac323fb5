// Where skins live and how a skin's bitmap text becomes a file path.
#pragma once

#include <wx/string.h>

// The skin folder: "Skins" in the program directory.
wxString GetSkinFolder();

// The full path of a bitmap named in a skin: the skin folder followed by the text, a "\" read
// as "/". Empty when the text is empty or would leave the skin folder (absolute, a drive
// letter, or a ".." component), so that such a bitmap simply does not load.
wxString SkinBitmapPath(const wxString& skinFolder, const wxString& text);
