/*
 * Maps each key to a hashed file name in one folder and leaves all state to the file system, so
 * every call looks at the folder afresh. A file's modification time doubles as its time of last
 * use: a hit refreshes it and the trimming sorts by it. Storing writes a temporary file, renames
 * it to its final name and then trims the folder.
 */
#include "link/ArtCache.h"

#include "base/WriteAll.h"

#include <glib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr const char* kSuffix = ".png";
constexpr const char* kTempPrefix = ".tmp-";

} // namespace

std::string ArtFileName(const wxString& key)
{
    const wxScopedCharBuffer utf8 = key.utf8_str();
    // Hashing gives 64 hex digits for any key, so slashes or great length in a key cannot affect
    // the path.
    gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(utf8.data()),
                                             utf8.length());
    std::string name = std::string(hex) + kSuffix;
    g_free(hex);
    return name;
}

ArtCache::ArtCache(fs::path dir, std::uintmax_t maxBytes) : m_dir(std::move(dir)), m_maxBytes(maxBytes) {}

fs::path ArtCache::DefaultDir()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    fs::path base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && home[0] == '/' ? home : g_get_home_dir()) / ".cache";
    }
    return base / "zandrel" / "art";
}

fs::path ArtCache::PathFor(const wxString& key) const { return m_dir / ArtFileName(key); }

bool ArtCache::Has(const wxString& key) const
{
    std::error_code ec;
    const fs::path path = PathFor(key);
    if (!fs::is_regular_file(path, ec))
        return false;
    // Used now: the trimming removes it last.
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    return true;
}

bool ArtCache::Store(const wxString& key, const std::string& png)
{
    // A picture above the whole bound is refused here, because trimming would first remove all the
    // older ones and then this one too.
    if (png.empty() || png.size() > m_maxBytes)
        return false;
    std::error_code ec;
    fs::create_directories(m_dir, ec);
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep concurrent writers apart. The file lies in the target folder so
    // that the rename stays within one file system.
    const fs::path temp = m_dir / (std::string(kTempPrefix) + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter.fetch_add(1)));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The data is flushed before the rename, so that after a power loss the final name does not
    // stand for an unwritten file.
    const bool written = WriteAllBytes(fd, png) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, PathFor(key), ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    Trim();
    return true;
}

void ArtCache::Remove(const wxString& key) const
{
    std::error_code ec;
    fs::remove(PathFor(key), ec);
}

void ArtCache::Trim() const
{
    struct Entry
    {
        fs::path path;
        fs::file_time_type used;
        std::uintmax_t size;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e))
            continue;
        const std::string name = it->path().filename().string();
        // A temporary file left by a crash is old news; one being written now is young.
        const fs::file_time_type used = it->last_write_time(e);
        if (name.rfind(kTempPrefix, 0) == 0) {
            if (!e && fs::file_time_type::clock::now() - used > std::chrono::hours(1))
                fs::remove(it->path(), e);
            continue;
        }
        if (it->path().extension() != kSuffix)
            continue;
        const std::uintmax_t size = it->file_size(e);
        // The file may have gone since it was listed; it then counts for nothing.
        if (e)
            continue;
        entries.push_back({it->path(), used, size});
        total += size;
    }
    if (total <= m_maxBytes)
        return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& entry : entries) {
        if (total <= m_maxBytes)
            break;
        std::error_code e;
        // Only a real removal lowers the total. With a bound of 50 and sizes 30, 20, 10 from the
        // oldest, removing the 30 leaves 30 and the loop stops.
        if (fs::remove(entry.path, e))
            total -= entry.size;
    }
}
