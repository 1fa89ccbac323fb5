// Where skins live and how a skin's bitmap text becomes a file path.
#pragma once

#include <wx/string.h>

// The directory of the running executable (from /proc/self/exe), without a trailing "/".
wxString GetExecutableDir();

// The skin folder: "Skins" beside the program, or the installed data directory
// (<prefix>/share/zandrel/Skins) when the program's own folder has none.
wxString GetSkinFolder();

// The full path of a bitmap named in a skin: the skin folder followed by the text, a "\" read
// as "/". Empty when the text is empty or would leave the skin folder (absolute, a drive
// letter, or a ".." component), so that such a bitmap simply does not load.
wxString SkinBitmapPath(const wxString& skinFolder, const wxString& text);
