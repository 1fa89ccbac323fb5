#include "skin/SkinList.h"

#include "skin/SkinNames.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

std::optional<wxString> SkinNameFromFileName(const wxString& fileName)
{
    const int dot = fileName.Find('.', true);
    if (dot == wxNOT_FOUND || dot == 0)
        return std::nullopt;
    return fileName.Left(static_cast<size_t>(dot));
}

bool IsSkinFileName(const wxString& fileName)
{
    return fileName.EndsWith(SkinNames::FileSuffix);
}

SkinListing ListSkins(const wxString& folder)
{
    SkinListing out;
    const wxScopedCharBuffer path = folder.fn_str();
    DIR* dir = opendir(path.data());
    if (!dir) {
        out.error = errno ? errno : ENOENT;
        return out;
    }
    bool anyFile = false;
    while (const dirent* entry = readdir(dir)) {
        const wxString name = wxString(entry->d_name, wxConvFile);
        if (!IsSkinFileName(name))
            continue;
        // Only files of the folder itself count; a directory that happens to end in ".ski" is
        // not a skin.
        struct stat st {};
        const wxString full = folder + "/" + name;
        if (stat(full.fn_str().data(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        anyFile = true;
        if (std::optional<wxString> skin = SkinNameFromFileName(name))
            out.names.push_back(*skin);
    }
    closedir(dir);
    if (!anyFile)
        out.error = ENOENT; // what the search reports when no file matches
    return out;
}
