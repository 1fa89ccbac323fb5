// CSavedPlaylists: the playlists saved on the server, kept in memory or one file each in a
// folder. File names come from the playlist's number only, never from its title.
#pragma once

#include "server/CServerLibrary.h"
#include "server/PlaylistEntry.h"

#include <map>
#include <string>
#include <vector>

namespace zserver {

struct SavedPlaylist
{
    int id = 0;
    std::string title;
    std::vector<PlaylistItem> items;
};

inline constexpr std::size_t kMaxTitleLength = 200;  // characters
inline constexpr std::size_t kMaxSavedPlaylists = 10000;

class CSavedPlaylists
{
public:
    // Keeps the playlists in memory only.
    CSavedPlaylists() = default;

    // Keeps them in `dir` (created when missing) and reads the files already there. Files that
    // cannot be read are skipped with a line in `warnings`. Temporary files that an earlier run
    // left behind (killed during a save) are removed first, with one line in `warnings`.
    bool OpenFolder(const std::string& dir, std::string& error, std::vector<std::string>& warnings);

    struct SaveResult
    {
        bool ok = false;
        int id = 0;
        bool replaced = false; // an earlier playlist of that title was overwritten
        std::string error;     // the text a client shows when !ok
    };
    // A title already saved is overwritten under its number; a new one gets the next number.
    SaveResult Save(const std::string& title, std::vector<PlaylistItem> items);

    const SavedPlaylist* Find(int id) const;
    std::vector<SavedPlaylistRef> Refs() const;
    std::size_t Count() const { return m_lists.size(); }

    // Empty when the title can be saved; otherwise why not.
    static std::string CheckTitle(const std::string& title);
    static std::string FileName(int id) { return "playlist-" + std::to_string(id) + ".xml"; }
    // The number in a file name of ours, or 0 for any other name.
    static int IdFromFileName(const std::string& name);
    // True for the name of a temporary file of a save: "." + a file name of ours + "." and the
    // six letters or digits that mkstemp puts there.
    static bool IsTempFileName(const std::string& name);
    // Removes the temporary files of saves from `dir`: only regular files of that name, never
    // a symbolic link or what it points to. The number removed.
    static int RemoveStaleTempFiles(const std::string& dir);

private:
    bool WriteFile(const SavedPlaylist& list, std::string& error) const;

    std::string m_dir; // empty: memory only
    std::map<int, SavedPlaylist> m_lists;
};

} // namespace zserver
