// CMpdStoredPlaylists: MPD's stored playlists as the saved playlists clients list: each name
// gets a number for the server's run (the first ones in the order of their names, later ones
// the next free number), and saves replace a stored playlist of the same title.
#pragma once

#include "server/CMpdConnection.h"
#include "server/CSavedPlaylists.h"

#include <map>
#include <string>
#include <vector>

namespace zserver {

class CMpdStoredPlaylists
{
public:
    // Reads the names from MPD; false when MPD could not be asked.
    bool Refresh(CMpdConnection& mpd);

    std::vector<SavedPlaylistRef> Refs() const;
    // The stored playlist's name for a number; null when there is none.
    const std::string* Name(int id) const;
    // How many saves succeeded (an overwrite with the same items counts too).
    int64_t Saves() const { return m_saves; }

    // Stores `uris` under `title`, which the caller has checked, replacing a stored playlist of
    // that title.
    CSavedPlaylists::SaveResult Save(CMpdConnection& mpd, const std::string& title, const std::vector<std::string>& uris);

private:
    std::map<std::string, int> m_ids;
    int m_nextId = 1;
    int64_t m_saves = 0;
};

} // namespace zserver
