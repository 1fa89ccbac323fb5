/*
 * Holds the saved playlists in a map by number and, once OpenFolder has set a folder, mirrors each
 * save to an XML file there. OpenFolder empties the map, clears leftover temporary files and then
 * reads the files whose names carry a number, so it belongs before the first Save. Save checks the
 * title and the items, finds or assigns the number, writes the file and changes the map last.
 * Titles pass CheckTitle both when saved and when read back.
 */
#include "server/CSavedPlaylists.h"

#include "server/CCurrentPlaylist.h"
#include "server/PlaylistXml.h"
#include "server/ServerText.h"

#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zserver {

namespace fs = std::filesystem;

namespace {
// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 continue a character: "é" is
// C3 A9 and counts as one.
std::size_t Utf8Length(const std::string& s)
{
    std::size_t n = 0;
    for (const char ch : s)
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

// An empty string is blank too, since nothing is found in it.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }
} // namespace

std::string CSavedPlaylists::CheckTitle(const std::string& title)
{
    if (IsBlank(title))
        return "The title is empty";
    if (HasControlChars(title))
        return "The title contains control characters";
    if (Utf8Length(title) > kMaxTitleLength)
        return "The title is longer than " + std::to_string(kMaxTitleLength) + " characters";
    // OpenFolder cleans the titles it reads, so a title that cleaning would alter could come back
    // from its file as a different one, and a later save under the same title would not find it.
    if (CleanText(title) != title)
        return "The title is not valid text";
    return {};
}

int CSavedPlaylists::IdFromFileName(const std::string& name)
{
    static const std::string prefix = "playlist-", suffix = ".xml";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // There is at least one digit here, because the size test above demands more than prefix and
    // suffix. Nine digits fit an int, so stoi cannot overflow. A leading zero is refused, which
    // rules out the number 0 and keeps one file name per number: "playlist-07.xml" gives 0, not 7.
    if (digits.size() > 9 || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(digits);
}

bool CSavedPlaylists::IsTempFileName(const std::string& name)
{
    constexpr std::size_t kRandom = 6;
    // The size test comes first, as the index of the second dot would otherwise run below zero.
    if (name.size() < 1 + kRandom + 1 || name[0] != '.' || name[name.size() - kRandom - 1] != '.')
        return false;
    const std::string random = name.substr(name.size() - kRandom);
    if (random.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
        return false;
    // The part between the two dots must be a playlist file name itself. For
    // ".playlist-12.xml.aB3xYz", 23 characters long, the 15 from position 1 are "playlist-12.xml",
    // which gives 12.
    return IdFromFileName(name.substr(1, name.size() - kRandom - 2)) != 0;
}

int CSavedPlaylists::RemoveStaleTempFiles(const std::string& dir)
{
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    // The listing gets a duplicate because closedir closes the descriptor it was given, while
    // dirFd is still needed for fstatat and unlinkat.
    DIR* listing = ::fdopendir(::dup(dirFd));
    int removed = 0;
    while (listing) {
        const dirent* entry = ::readdir(listing);
        if (!entry)
            break;
        if (!IsTempFileName(entry->d_name))
            continue;
        // Looked at without following links; unlinkat removes a name, never what a link points to.
        struct stat st{};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    if (listing)
        ::closedir(listing);
    ::close(dirFd);
    return removed;
}

bool CSavedPlaylists::OpenFolder(const std::string& dir, std::string& error, std::vector<std::string>& warnings)
{
    std::error_code ec;
    // A folder that already exists is no error here.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = "cannot use the playlists folder " + dir + (ec ? ": " + ec.message() : "");
        return false;
    }
    m_dir = dir;
    m_lists.clear();
    // The count becomes a single warning, however many files went.
    if (const int removed = RemoveStaleTempFiles(dir); removed > 0)
        warnings.push_back("removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
                           " that an earlier run left in " + dir);
    for (const fs::directory_entry& f : fs::directory_iterator(dir, ec)) {
        const std::string name = f.path().filename().string();
        const int id = IdFromFileName(name);
        if (id == 0)
            continue;
        // An entry that cannot be looked at (a link to itself) is passed over like any other
        // file that cannot be read; only the folder's own error stops the reading.
        std::error_code entryError;
        if (!f.is_regular_file(entryError)) {
            if (entryError)
                warnings.push_back("skipped " + f.path().string() + ": " + entryError.message());
            continue;
        }
        pugi::xml_document doc;
        const pugi::xml_parse_result r = doc.load_file(f.path().c_str());
        const pugi::xml_node root = doc.document_element();
        if (!r || std::strcmp(root.name(), "Playlist") != 0) {
            warnings.push_back("skipped " + f.path().string() + ": not a playlist file");
            continue;
        }
        // The number comes from the file name; whatever the document itself says about it is not
        // looked at.
        SavedPlaylist list{id, CleanText(root.attribute("title").value()), {}};
        if (!CheckTitle(list.title).empty()) {
            warnings.push_back("skipped " + f.path().string() + ": no usable title");
            continue;
        }
        // Any child element counts as an item, whatever its name; an attribute it lacks reads as
        // empty text.
        for (const pugi::xml_node n : root.children()) {
            if (n.type() != pugi::node_element)
                continue;
            list.items.push_back({CleanText(n.attribute("title").value()), CleanText(n.attribute("artist").value()),
                                  CleanText(n.attribute("album").value())});
        }
        m_lists[id] = std::move(list);
    }
    if (ec) {
        error = "cannot read the playlists folder " + dir + ": " + ec.message();
        return false;
    }
    return true;
}

bool CSavedPlaylists::WriteFile(const SavedPlaylist& list, std::string& error) const
{
    const fs::path path = fs::path(m_dir) / FileName(list.id);
    // A fresh name made by mkstemp (O_CREAT|O_EXCL, so never through a link planted in the
    // folder); its name does not end in ".xml", so a file left by a crash is never read.
    std::string temp = (fs::path(m_dir) / ("." + FileName(list.id) + ".XXXXXX")).string();
    // The call writes the name it chose into temp, which the rename and the unlinks below then
    // use.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot write the playlist file: " + std::string(std::strerror(errno));
        return false;
    }
    const std::string text = WritePlaylistXml(list.items, list.title, list.id);
    // mkstemp files are readable by their owner alone; the finished playlist is to be readable by
    // others as well.
    int err = ::fchmod(fd, 0644) == 0 ? 0 : errno;
    // A write may take just part of the text, so it goes on from where the last one stopped. An
    // interrupted write is tried again; one that takes nothing counts as an I/O error, or the loop
    // would never end.
    for (std::size_t done = 0; err == 0 && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            err = n == 0 ? EIO : errno;
    }
    // The data must reach the disk before the rename, or a power failure could leave the final
    // name on an empty or partial file in place of the old one.
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    // Closing can report a write error late, so it counts as a failure, but it does not hide an
    // earlier one.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        error = "Cannot write the playlist file: " + std::string(std::strerror(err));
        ::unlink(temp.c_str());
        return false;
    }
    // Replacing by rename leaves either the old file or the new one, never half of one; a
    // link at the final name is replaced, not followed.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "Cannot write the playlist file: " + std::string(std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

CSavedPlaylists::SaveResult CSavedPlaylists::Save(const std::string& title, std::vector<PlaylistItem> items)
{
    SaveResult result;
    result.error = CheckTitle(title);
    if (!result.error.empty())
        return result;
    if (items.empty()) {
        result.error = "The playlist has no items";
        return result;
    }
    if (items.size() > kMaxPlaylistEntries) {
        result.error = "The playlist has more than " + std::to_string(kMaxPlaylistEntries) + " items";
        return result;
    }
    int id = 0;
    // Titles are compared exactly, byte for byte. If files read from the folder share a title, the
    // highest number wins, as the loop runs on to the end.
    for (const auto& [key, list] : m_lists)
        if (list.title == title)
            id = key;
    if (id == 0) {
        if (m_lists.size() >= kMaxSavedPlaylists) {
            result.error = "There are too many saved playlists";
            return result;
        }
        // One above the highest number, so gaps are not filled: with 1 and 5 present the next is
        // 6. The limit of 999999999 matches the nine digits that IdFromFileName accepts; a longer
        // number would be saved but not read again.
        id = m_lists.empty() ? 1 : m_lists.rbegin()->first + 1;
        if (id <= 0 || id > 999999999) {
            result.error = "There are too many saved playlists";
            return result;
        }
    }
    SavedPlaylist list{id, title, std::move(items)};
    // The file is written before the map changes, so a failed write leaves the playlist in memory
    // as it was.
    if (!m_dir.empty() && !WriteFile(list, result.error))
        return result;
    // Asked before the assignment below, which would make the answer true in any case.
    result.replaced = m_lists.count(id) != 0;
    m_lists[id] = std::move(list);
    result.ok = true;
    result.id = id;
    return result;
}

const SavedPlaylist* CSavedPlaylists::Find(int id) const
{
    // Map entries do not move, so the pointer outlives later saves, though an overwrite of that
    // playlist changes what it points to; OpenFolder invalidates it.
    const auto it = m_lists.find(id);
    return it == m_lists.end() ? nullptr : &it->second;
}

std::vector<SavedPlaylistRef> CSavedPlaylists::Refs() const
{
    std::vector<SavedPlaylistRef> refs;
    for (const auto& [id, list] : m_lists)
        refs.push_back({id, list.title});
    return refs;
}

} // namespace zserver
