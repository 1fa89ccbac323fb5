// The program's own folder, whole-file text reading and the device's own address.
#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The folder that holds Skins/ and Zandrel.ini, without a trailing "/": the executable's own
// folder when it holds them (the build tree, or a copy beside the program), otherwise the
// installed data folder ../share/zandrel when that holds them, otherwise the executable's folder.
wxString GetProgramDir();

// The decision of GetProgramDir for an executable in `exeDir`; `hasData` tells whether a folder
// holds the program's files.
wxString ChooseProgramDir(const wxString& exeDir, const std::function<bool(const wxString&)>& hasData);

// Decodes a local file's bytes: UTF-8 when they are valid UTF-8 (a leading byte-order mark is
// dropped), otherwise Windows-1252.
wxString DecodeLocalText(const std::string& bytes);

// Reads a whole file as text. When it cannot be opened, shows "Error Opening XML Data file"
// (OK only), leaves `text` empty and returns false. The file is only read, never opened for
// writing, so read-only installed data works.
bool ReadTextFile(const wxString& path, wxString& text);

// The device's first non-loopback IPv4 address in dotted form, or empty text when the host
// name cannot be found or resolved or only loopback addresses come back.
wxString GetOwnAddress();

// The choice of GetOwnAddress among the resolved addresses (bytes in network order): the first
// that is not a loopback address (127.0.0.0/8), as "%d.%d.%d.%d"; empty when there is none.
wxString PickOwnAddress(const std::vector<std::array<uint8_t, 4>>& addresses);
