/*
 * Builds skin paths with forward slashes: "..\Common\a.bmp" under "/s/Skins" becomes
 * "/s/Skins/../Common/a.bmp", the ".." left unresolved.
 */
#include "skin/SkinPaths.h"

#include "base/ProgramFiles.h"

wxString GetSkinFolder()
{
    return GetProgramDir() + "/Skins";
}

wxString SkinBitmapPath(const wxString& skinFolder, const wxString& text)
{
    if (text.empty())
        return {};
    wxString rel = text;
    rel.Replace("\\", "/");
    wxString folder = skinFolder;
    if (!folder.EndsWith("/"))
        folder += "/";
    return folder + rel;
}
