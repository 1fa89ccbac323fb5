// The skins the chooser offers: the ".ski" files directly in the skin folder, by name.
#pragma once

#include <wx/string.h>

#include <optional>
#include <vector>

// The skin name of a file name: the part before its last "." ("a.b.ski" gives "a.b"); nothing
// when the name has no "." or nothing before it.
std::optional<wxString> SkinNameFromFileName(const wxString& fileName);

// True for a name the chooser lists: one ending in ".ski" (matched exactly, as the loader
// appends exactly that suffix).
bool IsSkinFileName(const wxString& fileName);

struct SkinListing
{
    std::vector<wxString> names; // in the order the file system returns the files
    int error = 0;               // errno-style code when the listing could not start, else 0
};

// Lists the skin files of `folder` (regular files only, not sub-folders, in directory order).
// A folder that cannot be read, or that holds no skin file, gives an error code (ENOENT when
// there is no skin file) and no names.
SkinListing ListSkins(const wxString& folder);
