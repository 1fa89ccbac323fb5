/*
 * Finds the data folder, reads local text files and picks the device's own address. The folder and
 * address choices are split from the system calls that feed them, so each can be run on given
 * values.
 */
#include "base/ProgramFiles.h"

#include "base/Cp1252.h"
#include "base/MessageBox.h"
#include "base/Utf8.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <unistd.h>

namespace {

bool HoldsProgramData(const wxString& dir)
{
    return wxFileName::DirExists(dir + "/Skins") || wxFileName::FileExists(dir + "/Zandrel.ini");
}

} // namespace

wxString ChooseProgramDir(const wxString& exeDir, const std::function<bool(const wxString&)>& hasData)
{
    if (hasData(exeDir))
        return exeDir;
    // An executable in /opt/z/bin leads to /opt/z/share/zandrel once the ".." is resolved.
    wxFileName shared = wxFileName::DirName(exeDir + "/../share/zandrel");
    shared.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxString installed = shared.GetPath();
    if (hasData(installed))
        return installed;
    return exeDir;
}

wxString GetProgramDir()
{
    const wxString exeDir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    return ChooseProgramDir(exeDir, HoldsProgramData);
}

wxString DecodeLocalText(const std::string& bytes)
{
    std::string_view view(bytes);
    // The mark is dropped before the check, so it does not reach the Windows-1252 decoder either.
    if (view.size() >= 3 && view.substr(0, 3) == "\xEF\xBB\xBF")
        view.remove_prefix(3);
    if (!IsStrictUtf8(view))
        return DecodeCp1252(reinterpret_cast<const uint8_t*>(view.data()), view.size());
    return wxString::FromUTF8(view.data(), view.size());
}

bool ReadTextFile(const wxString& path, wxString& text)
{
    text.clear();
    FILE* file = std::fopen(path.fn_str(), "rb");
    if (!file) {
        ZMessageBox("Error Opening XML Data file", wxOK);
        return false;
    }
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    std::fclose(file);
    text = DecodeLocalText(bytes);
    return true;
}

wxString PickOwnAddress(const std::vector<std::array<uint8_t, 4>>& addresses)
{
    for (const auto& a : addresses)
        if (a[0] != 127)
            return wxString::Format("%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    return {};
}

wxString GetOwnAddress()
{
    char name[100] = {};
    // The last byte is kept out of the call and stays zero, so the name is terminated even when
    // cut short.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0 || !list)
        return {};
    std::vector<std::array<uint8_t, 4>> addresses;
    for (addrinfo* p = list; p; p = p->ai_next) {
        if (p->ai_family != AF_INET || !p->ai_addr)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
        std::array<uint8_t, 4> bytes;
        // Copied as bytes, so element 0 is the first dotted number on any host.
        std::memcpy(bytes.data(), &in->sin_addr.s_addr, 4); // already in network order
        addresses.push_back(bytes);
    }
    freeaddrinfo(list);
    return PickOwnAddress(addresses);
}
