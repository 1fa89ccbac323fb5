// Where skins live and how a skin's bitmap text becomes a file path.
#pragma once

#include <wx/string.h>

// The skin folder: "Skins" in the program directory.
wxString GetSkinFolder();

// The full path of a bitmap named in a skin: the skin folder, a "/", then the text as written
// with every "\" read as "/". Skins share bitmaps through texts such as "..\Common\btn.bmp", so
// nothing in the text is refused; an empty text names no bitmap and gives "".
wxString SkinBitmapPath(const wxString& skinFolder, const wxString& text);
