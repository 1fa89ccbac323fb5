/*
 * Keeps a map from the names of MPD's stored playlists to numbers, and saves a list as a removal
 * followed by one command list of adds. Refresh rebuilds the map, carrying over the numbers it
 * already holds; Refs and Name read it without asking MPD, so they are as current as the last
 * Refresh that succeeded. Save ends with a Refresh of its own and takes the playlist's number from
 * it.
 */
#include "server/CMpdStoredPlaylists.h"

#include "server/ServerText.h"

#include <mpd/client.h>

#include <algorithm>

namespace zserver {

bool CMpdStoredPlaylists::Refresh(CMpdConnection& mpd)
{
    std::vector<std::string> names;
    if (!mpd.StoredPlaylists(names))
        return false;
    std::sort(names.begin(), names.end());
    std::map<std::string, int> ids;
    for (const std::string& n : names) {
        const auto it = m_ids.find(n);
        // Just the map of the last read is consulted: with a=1 and b=2, a read without b and a
        // later one with it give b=3, so a number once handed out is not reused for another name.
        ids[n] = it != m_ids.end() ? it->second : m_nextId++;
    }
    m_ids = std::move(ids);
    return true;
}

std::vector<SavedPlaylistRef> CMpdStoredPlaylists::Refs() const
{
    std::vector<SavedPlaylistRef> refs;
    for (const auto& [name, id] : m_ids)
        refs.push_back({id, CleanText(name)});
    std::sort(refs.begin(), refs.end(), [](const SavedPlaylistRef& a, const SavedPlaylistRef& b) { return a.id < b.id; });
    return refs;
}

const std::string* CMpdStoredPlaylists::Name(int id) const
{
    const auto it = std::find_if(m_ids.begin(), m_ids.end(), [&](const auto& p) { return p.second == id; });
    return it == m_ids.end() ? nullptr : &it->first;
}

CSavedPlaylists::SaveResult CMpdStoredPlaylists::Save(CMpdConnection& mpd, const std::string& title,
                                                      const std::vector<std::string>& uris)
{
    CSavedPlaylists::SaveResult r;
    if (!mpd.Open()) {
        r.error = "MPD is not connected";
        return r;
    }
    r.replaced = m_ids.count(title) != 0;
    // A refusal of the removal leaves the connection (the save goes on); a broken connection
    // is closed, and nothing more may be sent on it.
    if (r.replaced && !mpd_run_rm(mpd.Get(), title.c_str()) && !mpd.Check(&r.error) && !mpd.Open()) {
        r.error = "MPD could not save the playlist: " + r.error;
        return r;
    }
    // The text of a refused removal must not stay behind in the result of a save that then
    // succeeds.
    r.error.clear();
    // The title and every file go to MPD as quoted arguments, in one command list.
    const auto adds = [&](mpd_connection* c) {
        for (const std::string& uri : uris)
            if (!mpd_send_playlist_add(c, title.c_str(), uri.c_str()))
                return false;
        return true;
    };
    if (!mpd.RunList(adds, &r.error)) {
        r.error = "MPD could not save the playlist: " + r.error;
        // The old playlist may be gone by now although the adds failed, so the names are read
        // again.
        Refresh(mpd);
        return r;
    }
    if (!Refresh(mpd) || m_ids.count(title) == 0) {
        r.error = "MPD could not save the playlist";
        return r;
    }
    ++m_saves;
    r.ok = true;
    r.id = m_ids[title];
    return r;
}

} // namespace zserver
