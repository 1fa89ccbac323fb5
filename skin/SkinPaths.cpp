#include "skin/SkinPaths.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <climits>
#include <unistd.h>

wxString GetExecutableDir()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    buf[n] = '\0';
    return wxFileName(wxString::FromUTF8(buf)).GetPath();
}

wxString GetSkinFolder()
{
    const wxString dir = GetExecutableDir();
    const wxString beside = dir + "/Skins";
    if (wxFileName::DirExists(beside))
        return beside;
    const wxString installed = wxFileName(dir).GetPath() + "/share/zandrel/Skins";
    if (wxFileName::DirExists(installed))
        return installed;
    return beside;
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
