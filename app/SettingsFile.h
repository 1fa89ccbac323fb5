// The settings file on disk: reading its bytes, replacing it whole, and clearing away what an
// interrupted save left behind. SettingsText.h turns the bytes into text.
#pragma once

#include <wx/string.h>

#include <string>

enum class SettingsFileState {
    Missing,    // no file: every value reads as its default, and a save creates it
    Unreadable, // the file exists but could not be read to its end: it must not be saved over
    Read,
};

// Reads the whole file into `bytes`.
SettingsFileState ReadSettingsFile(const wxString& path, std::string& bytes);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so that a failure
// or a kill half-way leaves the old file whole. The temporary file is locked while it is
// written, which tells RemoveStaleTemporaryFiles that it is in use.
bool ReplaceSettingsFile(const wxString& path, const std::string& bytes);

// Whether `name` (a file name without folder) is one of the temporary names
// ReplaceSettingsFile gives for a file named `fileName`: the name, a dot, six letters or digits.
bool IsSettingsTemporaryName(const wxString& name, const wxString& fileName);

// Removes the temporary files of `path` that a save cut short (a kill between writing and
// renaming) left in its folder; one that a running save holds is left alone. Returns how many
// were removed.
int RemoveStaleTemporaryFiles(const wxString& path);
