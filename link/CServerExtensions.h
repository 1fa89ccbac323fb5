// CServerExtensions: the capabilities the server announced on this connection (record 2000).
// Empty until the announcement and again after every end of a connection; a server that never
// announces leaves it empty, and the client then sends no extension record at all.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

// The capability names of the extension channel (docs/PROTOCOL.md).
namespace ext {
inline constexpr const char* kMeta = "meta";     // artist, album, duration and key on tracks
inline constexpr const char* kArt = "art";       // cover art by track key, 2010..2013
inline constexpr const char* kStatus = "status"; // the player's availability, 2020
inline constexpr const char* kPing = "ping";     // 2030 and 2031
inline constexpr const char* kWeb = "web";       // the server also serves a web remote
} // namespace ext

class CServerExtensions
{
public:
    // At most this many names of at most this many characters are taken from one announcement;
    // the rest of an oversized text is ignored.
    static constexpr std::size_t kMaxNames = 32;
    static constexpr std::size_t kMaxNameLength = 32;

    // Takes an announcement: `version` is its first value, `names` its first text. A later
    // announcement replaces an earlier one. A version below 1 announces nothing.
    void Announce(int version, const wxString& names);
    void Clear() { m_names.clear(); }

    bool Has(const wxString& name) const;
    bool Empty() const { return m_names.empty(); }
    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

// The names of one announcement text, in order, each once: split at single spaces; a name is
// lower-case letters, digits and '-' only, anything else is dropped.
std::vector<std::string> ParseExtensionNames(const wxString& names);
