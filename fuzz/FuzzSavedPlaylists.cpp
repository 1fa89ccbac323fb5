// Feeds arbitrary folders to the stand-in server's `--playlists DIR`: files of any name and
// content (a playlist file damaged, written by hand or by another program), folders and links
// where files are expected, then the folder is read as at the server's start. Nothing may
// crash or hang; every playlist read has a usable title and clean texts under the number of
// its file; saving what was read and reading the folder again gives the same playlists (when
// no link makes two names one file).
//
// Input: one byte of flags (bit 0: every playlist read is saved again, then the folder read
// once more), then entries, each one byte of kind (0: a file, 1: a folder, 2: a symbolic link
// to the entry after it, 3: a named pipe), one byte of the name's length, the name ('/'
// becomes '_'), two bytes (little-endian) of the content's length, the content (files only).
#include "fuzz/FuzzCheck.h"
#include "server/CSavedPlaylists.h"
#include "server/ServerText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zserver;

std::string g_dir;

// Empties the folder without following any link in it.
void Empty(const std::string& dir)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

struct Entry
{
    int kind = 0;
    std::string name, content;
};

std::vector<Entry> Parse(const uint8_t* data, size_t size)
{
    std::vector<Entry> out;
    size_t pos = 0;
    while (pos + 2 <= size && out.size() < 16) {
        Entry e;
        e.kind = data[pos] & 3;
        const size_t nameLength = data[pos + 1];
        pos += 2;
        e.name.assign(reinterpret_cast<const char*>(data + pos), std::min(nameLength, size - pos));
        pos += e.name.size();
        std::replace(e.name.begin(), e.name.end(), '/', '_');
        std::replace(e.name.begin(), e.name.end(), '\0', '_');
        if (e.kind == 0 && pos + 2 <= size) {
            const size_t length = std::min<size_t>(data[pos] | (data[pos + 1] << 8), size - pos - 2);
            e.content.assign(reinterpret_cast<const char*>(data + pos + 2), length);
            pos += 2 + length;
        }
        if (!e.name.empty() && e.name != "." && e.name != "..")
            out.push_back(std::move(e));
    }
    return out;
}

void Write(const std::vector<Entry>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const std::string path = g_dir + "/" + e.name;
        switch (e.kind) {
        case 0: {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
            if (fd >= 0) { // not when the name is taken by a pipe or a link
                Check(::write(fd, e.content.data(), e.content.size()) == static_cast<ssize_t>(e.content.size()));
                ::close(fd);
            }
            break;
        }
        case 1:
            ::mkdir(path.c_str(), 0755);
            break;
        case 2:
            // Links stay inside the folder: to the next entry's name, or to one that is not there.
            (void)::symlink(i + 1 < entries.size() ? entries[i + 1].name.c_str() : "missing", path.c_str());
            break;
        default:
            ::mkfifo(path.c_str(), 0644);
            break;
        }
    }
}

void CheckRead(const CSavedPlaylists& saved)
{
    for (const SavedPlaylistRef& ref : saved.Refs()) {
        const SavedPlaylist* list = saved.Find(ref.id);
        Check(list != nullptr && list->id == ref.id && ref.title == list->title);
        Check(CSavedPlaylists::CheckTitle(list->title).empty());
        struct stat st{};
        Check(::stat((g_dir + "/" + CSavedPlaylists::FileName(ref.id)).c_str(), &st) == 0 && S_ISREG(st.st_mode));
        for (const PlaylistItem& item : list->items)
            Check(!NeedsCleaning(item.title) && !NeedsCleaning(item.artist) && !NeedsCleaning(item.album));
    }
}

bool SameLists(const CSavedPlaylists& a, const CSavedPlaylists& b)
{
    const std::vector<SavedPlaylistRef> ra = a.Refs(), rb = b.Refs();
    if (ra.size() != rb.size())
        return false;
    for (size_t i = 0; i < ra.size(); ++i) {
        const SavedPlaylist *x = a.Find(ra[i].id), *y = b.Find(rb[i].id);
        if (x->id != y->id || x->title != y->title || x->items.size() != y->items.size())
            return false;
        for (size_t k = 0; k < x->items.size(); ++k)
            if (x->items[k].title != y->items[k].title || x->items[k].artist != y->items[k].artist ||
                x->items[k].album != y->items[k].album)
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A folder in memory when there is one: saving syncs every file.
    struct stat st{};
    const char* base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0
                           ? "/dev/shm"
                           : "/tmp";
    std::string folder = std::string(base) + "/fuzz-saved-playlists-XXXXXX";
    if (!::mkdtemp(folder.data()))
        std::exit(1);
    g_dir = folder;
    static const std::string removed = g_dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(removed, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Empty(g_dir);
    const std::vector<Entry> entries = Parse(data + 1, size - 1);
    Write(entries);
    // A link makes two names one file: a save under one name changes what the other reads.
    const bool links = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.kind == 2; });

    CSavedPlaylists saved;
    std::string error;
    std::vector<std::string> warnings;
    Check(saved.OpenFolder(g_dir, error, warnings));
    CheckRead(saved);

    if (data[0] & 1) {
        // What was read is saved as it is; the folder then reads as the same playlists.
        for (const SavedPlaylistRef& ref : saved.Refs()) {
            const SavedPlaylist list = *saved.Find(ref.id);
            if (list.items.empty())
                continue; // a playlist without items cannot be saved; its file stays
            const CSavedPlaylists::SaveResult r = saved.Save(list.title, list.items);
            // Files written by hand may share a title; a save then goes to one of them.
            const auto refs = saved.Refs();
            const bool unique = std::count_if(refs.begin(), refs.end(),
                                              [&](const SavedPlaylistRef& o) { return o.title == list.title; }) == 1;
            Check(r.ok && (r.id == ref.id || !unique));
        }
        CSavedPlaylists again;
        Check(again.OpenFolder(g_dir, error, warnings));
        Check(links || SameLists(saved, again));
    }
    return 0;
}
