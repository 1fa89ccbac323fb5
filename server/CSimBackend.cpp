/*
 * Serves the simulated player to the server logic by joining a music library, the saved playlists
 * and a player object. Requested or saved items are first resolved against the library into
 * playlist entries, then handed to the player, whose records go back to the caller. The library id
 * is worked out afresh on each call from the music, the saves made and the saved titles, so a
 * successful save changes what the logic compares.
 */
#include "server/CSimBackend.h"

#include "link/CServerExtensions.h"
#include "link/codec/ArtParts.h"
#include "server/DemoCover.h"
#include "server/TrackKey.h"

#include "server/ServerText.h"

namespace zserver {

namespace {
bool DrawCover(const std::string& artist, const std::string& album, std::size_t maxBytes, std::string& bytes,
               std::string& contentType)
{
    // Both outputs are filled even when the result is false, so callers must go by the return
    // value. A cover of exactly maxBytes still passes; one byte more fails.
    bytes = DrawDemoCover(artist, album);
    contentType = kArtTypePng;
    return !bytes.empty() && bytes.size() <= maxBytes;
}
} // namespace

CSimBackend::CSimBackend(CServerLibrary library, CSavedPlaylists playlists, std::string token, unsigned shuffleSeed)
    : m_library(std::move(library)), m_saved(std::move(playlists)), m_player(std::move(token), shuffleSeed)
{
}

// CServerLogic keys its encoded library on this id, so whatever LibraryXml puts in the text must
// be added here too.
std::string CSimBackend::LibraryId() const
{
    Fingerprint f;
    f.Add(m_library.MusicFingerprint());
    // Every save counts, even one that overwrites a title with the same items: the client
    // has listed the save as a new row and needs the library again to drop the double.
    f.Add(m_saves);
    for (const SavedPlaylistRef& p : m_saved.Refs()) {
        f.Add(p.id);
        f.Add(p.title);
    }
    return "lib-" + f.Hex();
}

std::string CSimBackend::LibraryXml(bool lazy) { return m_library.LibraryXml(LibraryId(), m_saved.Refs(), lazy); }

std::vector<PlaylistEntry> CSimBackend::Resolve(const std::vector<PlaylistItem>& items) const
{
    std::vector<PlaylistEntry> entries;
    entries.reserve(items.size());
    // Unknown tracks stay in as entries without a length, so count and order match the items.
    for (const PlaylistItem& item : items)
        entries.push_back(m_library.Resolve(item));
    return entries;
}

Records CSimBackend::LoadItems(const std::vector<PlaylistItem>& items, bool add, TimePoint now)
{
    return m_player.LoadEntries(Resolve(items), add, now);
}

bool CSimBackend::LoadSaved(int id, bool add, TimePoint now, Records& out, std::string& problem)
{
    // On an unknown id, `out` and the player are left untouched.
    const SavedPlaylist* list = m_saved.Find(id);
    if (!list) {
        problem = "no saved playlist " + std::to_string(id);
        return false;
    }
    out = m_player.LoadEntries(Resolve(list->items), add, now);
    return true;
}

CSavedPlaylists::SaveResult CSimBackend::Save(const std::string& title, std::vector<PlaylistItem> items)
{
    CSavedPlaylists::SaveResult r = m_saved.Save(title, std::move(items));
    if (r.ok)
        ++m_saves;
    return r;
}

std::vector<std::string> CSimBackend::Extensions() const { return {ext::kMeta, ext::kArt}; }

bool CSimBackend::CoverArt(const std::string& key, std::size_t maxBytes, std::string& bytes, std::string& contentType)
{
    // Only a track the player knows has a cover: the playing list first, then the library.
    const CCurrentPlaylist& list = m_player.Playlist();
    for (int i = 0; i < list.Size(); ++i) {
        const PlaylistEntry& e = list.At(i);
        // The first match decides: if its cover is too large, the library is not tried.
        if (TrackKey(e.uri, e.artist, e.album, e.title) == key)
            return DrawCover(e.artist, e.album, maxBytes, bytes, contentType);
    }
    for (const LibArtist& a : m_library.Artists())
        for (const LibAlbum& b : a.albums)
            for (const LibTrack& t : b.tracks)
                if (TrackKey(t.uri, a.name, b.title, t.title) == key)
                    return DrawCover(a.name, b.title, maxBytes, bytes, contentType);
    return false;
}

} // namespace zserver
