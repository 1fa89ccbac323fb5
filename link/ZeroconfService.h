// How a Zandrel server is announced on the network (DNS-SD over mDNS): the service type, its
// name, and the TXT record's entries. Shared by the server that publishes and the client that
// browses; no network code here.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace zeroconf {

inline constexpr const char* kServiceType = "_zandrel._tcp";
// The stand-in server's own port when none is given: "This computer" is looked for there.
inline constexpr int kDefaultServerPort = 7060;

// What the TXT record carries.
struct Announcement
{
    std::string player; // "simulated" or "mpd"
    std::string id;     // a stable instance id: what a client stores to find the server again
    int ext = 0;        // the extension channel's version
    int web = 0;        // the web remote's port, 0 when there is none
};

// Header only: the server and the client both build it in.

namespace detail {

constexpr std::size_t kMaxText = 64;

inline int Number(const std::string& text, int max)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int n = std::atoi(text.c_str());
    return n <= max ? n : 0;
}

} // namespace detail

// "Zandrel on HOST".
inline std::string ServiceName(const std::string& host)
{
    return "Zandrel on " + host;
}

// The entries, "key=value" each.
inline std::vector<std::string> TxtEntries(const Announcement& a)
{
    std::vector<std::string> entries = {"player=" + a.player, "id=" + a.id, "ext=" + std::to_string(a.ext)};
    if (a.web > 0)
        entries.push_back("web=" + std::to_string(a.web));
    return entries;
}

// Reads the entries back; unknown keys and malformed entries are skipped, numbers out of range
// read as 0, texts are cut at 64 bytes.
inline Announcement ParseTxtEntries(const std::vector<std::string>& entries)
{
    Announcement a;
    for (const std::string& entry : entries) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = entry.substr(0, eq);
        const std::string value = entry.substr(eq + 1, detail::kMaxText);
        if (key == "player")
            a.player = value;
        else if (key == "id")
            a.id = value;
        else if (key == "ext")
            a.ext = detail::Number(value, 1 << 20);
        else if (key == "web")
            a.web = detail::Number(value, 65535);
    }
    return a;
}

} // namespace zeroconf
