#include "skin/SkinPaths.h"

#include "base/ProgramFiles.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

wxString GetSkinFolder()
{
    return GetProgramDir() + "/Skins";
}

wxString SkinBitmapPath(const wxString& skinFolder, const wxString& text)
{
    wxString rel = text;
    rel.Replace("\\", "/");
    if (rel.empty() || rel.StartsWith("/") || (rel.length() >= 2 && rel[1] == ':'))
        return {};
    wxStringTokenizer parts(rel, "/");
    while (parts.HasMoreTokens())
        if (parts.GetNextToken() == "..")
            return {};
    wxString folder = skinFolder;
    if (!folder.EndsWith("/"))
        folder += "/";
    return folder + rel;
}
