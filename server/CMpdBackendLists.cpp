// CMpdBackend: lists and the library: the editor's items and saved playlists into MPD's queue,
// saving as a stored playlist, and the library as read from MPD's database.
#include "server/CMpdBackend.h"

#include "server/CMpdListing.h"
#include "server/MpdBackendConstants.h"
#include "server/ServerText.h"

#include <mpd/client.h>

namespace zserver {

using namespace mpdbackend;

// Turns items into MPD file names, keeping their order and their repeats. An item that resolves to
// no file name is left out, so the result can be shorter than the list, or empty.
std::vector<std::string> CMpdBackend::ResolveUris(const std::vector<PlaylistItem>& items)
{
    // Fetches many missing artists in one go; KnownArtist below then finds them already kept and
    // asks MPD just for the rest.
    if (m_lazy)
        FetchArtists(items);
    std::vector<std::string> uris;
    for (const PlaylistItem& item : items) {
        // Null when MPD could not be asked and nothing was kept for the artist; its items then
        // resolve to an empty entry and are skipped.
        const CServerLibrary* tracks = m_lazy ? KnownArtist(item.artist) : &m_library;
        const PlaylistEntry e = tracks ? tracks->Resolve(item) : PlaylistEntry{};
        if (!e.uri.empty())
            uris.push_back(e.uri);
    }
    return uris;
}

Records CMpdBackend::LoadItems(const std::vector<PlaylistItem>& items, bool add, TimePoint now)
{
    if (!Connected())
        return {};
    const std::vector<std::string> uris = ResolveUris(items);
    // Taken after ResolveUris, not before: fetching an artist may connect m_cmd anew, which frees
    // the old connection and would leave this pointer dangling.
    mpd_connection* c = m_cmd.Get();
    if (!m_cmd.Status(m_status))
        return GoneAway(now);
    // Noted before the list is sent, because clearing the queue stops MPD.
    const bool playing = m_status.state == MpdStatus::State::Playing;
    // Every URI goes to MPD as a quoted argument of its own, in one command list.
    mpd_command_list_begin(c, false);
    if (!add)
        mpd_send_clear(c);
    for (const std::string& uri : uris)
        mpd_send_add(c, uri.c_str());
    // A replaced queue starts from its first row only if MPD was playing and there is something to
    // play; otherwise it stays stopped.
    if (!add && playing && !uris.empty())
        mpd_send_play_pos(c, 0);
    mpd_command_list_end(c);
    mpd_response_finish(c);
    m_cmd.Check();
    // Whether or not MPD took the whole list, the queue is read back, so the rows shown are those
    // MPD holds.
    if (!RefreshQueue())
        return GoneAway(now);
    return Sync(now, !add);
}

// Returns false only when nothing was tried: an unknown id or no connection. Once MPD has been
// asked it returns true, with the records in `out` and any error text in `problem`.
bool CMpdBackend::LoadSaved(int id, bool add, TimePoint now, Records& out, std::string& problem)
{
    const std::string* name = m_stored.Name(id);
    if (!name) {
        problem = "no saved playlist " + std::to_string(id);
        return false;
    }
    if (!Connected()) {
        problem = "MPD is not connected";
        return false;
    }
    mpd_connection* c = m_cmd.Get();
    if (!m_cmd.Status(m_status)) {
        out = GoneAway(now);
        return true;
    }
    const bool playing = m_status.state == MpdStatus::State::Playing;
    mpd_command_list_begin(c, false);
    if (!add)
        mpd_send_clear(c);
    mpd_send_load(c, name->c_str());
    if (!add && playing)
        mpd_send_play_pos(c, 0);
    mpd_command_list_end(c);
    mpd_response_finish(c);
    // A refusal leaves the connection open and its text is marked as MPD's; after a loss the
    // message stays as it is.
    if (!m_cmd.Check(&problem) && m_cmd.Open())
        problem = "MPD: " + problem;
    out = RefreshQueue() ? Sync(now, !add) : GoneAway(now);
    return true;
}

CSavedPlaylists::SaveResult CMpdBackend::Save(const std::string& title, std::vector<PlaylistItem> items)
{
    CSavedPlaylists::SaveResult r;
    // An empty result means that the name can be used.
    r.error = CheckStoredPlaylistName(title);
    if (!r.error.empty())
        return r;
    if (items.empty() || items.size() > kMaxPlaylistEntries) {
        r.error = items.empty() ? "The playlist has no items"
                                : "The playlist has more than " + std::to_string(kMaxPlaylistEntries) + " items";
        return r;
    }
    // Items not found are left out of the saved list; saving fails here only if none is found. The
    // size limit above counts the items before this step.
    const std::vector<std::string> uris = ResolveUris(items);
    if (uris.empty()) {
        r.error = "None of the playlist's items is in MPD's database";
        return r;
    }
    return m_stored.Save(m_cmd, title, uris);
}

// ---- the library

std::string CMpdBackend::LibraryId() const
{
    // A change in any of these parts gives another id: the database time, the songs, the count
    // from Saves(), or a stored playlist's id or title. With Saves() included, the id can change
    // even when the ids and titles read the same.
    Fingerprint f;
    f.Add(static_cast<int64_t>(m_dbUpdate));
    f.Add(m_library.MusicFingerprint());
    f.Add(m_stored.Saves());
    for (const SavedPlaylistRef& p : m_stored.Refs()) {
        f.Add(p.id);
        f.Add(p.title);
    }
    return "mpd-" + f.Hex();
}

std::string CMpdBackend::LibraryXml(bool lazy) { return m_library.LibraryXml(LibraryId(), m_stored.Refs(), lazy); }

bool CMpdBackend::ArtistXml(const std::string& name, std::string& xml)
{
    if (!m_lazy)
        return m_library.ArtistXml(name, xml);
    // Asked of MPD now, so that the answer is as MPD has it.
    const CServerLibrary* one = FetchArtist(name);
    // Null if MPD could not be asked and the artist was never fetched; if it was, the tracks
    // fetched last are used.
    return one && one->ArtistXml(name, xml);
}

} // namespace zserver
