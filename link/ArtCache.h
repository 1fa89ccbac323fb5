// ArtCache: cover pictures kept on disk by key, so that a restart shows them without asking the
// server again. One PNG file per key (already decoded, checked and scaled by the client), named
// by a hash of the key; written atomically (a temporary file renamed into place); the folder
// is held below a size bound by removing the least recently used files first. Safe to use from
// the user-interface thread and the art worker at once (each call stands alone).
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <filesystem>
#include <string>

class ArtCache
{
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 50ULL * 1024 * 1024;

    explicit ArtCache(std::filesystem::path dir, std::uintmax_t maxBytes = kDefaultMaxBytes);

    // $XDG_CACHE_HOME/zandrel/art, or ~/.cache/zandrel/art when the variable is unset or not an
    // absolute path.
    static std::filesystem::path DefaultDir();

    const std::filesystem::path& Dir() const { return m_dir; }
    // Where the picture of `key` is (or would be) kept.
    std::filesystem::path PathFor(const wxString& key) const;
    // True when a picture is kept for `key`; marks it as just used.
    bool Has(const wxString& key) const;
    // Keeps `png` as the picture of `key`, then trims the folder; false when it could not be
    // written (nothing is left half written).
    bool Store(const wxString& key, const std::string& png);
    // Removes the picture of `key` (found unreadable).
    void Remove(const wxString& key) const;
    // Removes the least recently used pictures until the folder holds at most the bound.
    void Trim() const;

private:
    std::filesystem::path m_dir;
    std::uintmax_t m_maxBytes;
};

// The file name of a key: a SHA-256 of its UTF-8 text in hex, with the suffix ".png".
std::string ArtFileName(const wxString& key);
