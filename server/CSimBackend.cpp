#include "server/CSimBackend.h"

#include "server/ServerText.h"

namespace zserver {

CSimBackend::CSimBackend(CServerLibrary library, CSavedPlaylists playlists, std::string token, unsigned shuffleSeed)
    : m_library(std::move(library)), m_saved(std::move(playlists)), m_player(std::move(token), shuffleSeed)
{
}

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

} // namespace zserver
