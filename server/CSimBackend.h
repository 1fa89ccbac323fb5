// CSimBackend: the simulated player with its library and saved playlists, as the record
// handling sees a player.
#pragma once

#include "server/CServerLibrary.h"
#include "server/IPlayerBackend.h"

namespace zserver {

class CSimBackend : public IPlayerBackend
{
public:
    CSimBackend(CServerLibrary library, CSavedPlaylists playlists, std::string token, unsigned shuffleSeed = 1);

    Records Handle(const CMsg& msg, TimePoint now) override { return m_player.Handle(msg, now); }
    Records CatchUp(TimePoint now) override { return m_player.CatchUp(now); }
    Records Tick(TimePoint now) override { return m_player.Tick(now); }
    Records StateRecords(TimePoint now) override { return m_player.StateRecords(now); }
    Records PlaylistRecords() override { return m_player.PlaylistRecords(); }
    std::string PlaylistStamp() const override { return m_player.Playlist().Stamp(); }

    Records LoadItems(const std::vector<PlaylistItem>& items, bool add, TimePoint now) override;
    // When the number is unknown, `problem` is set, `out` is left alone and the player keeps its
    // list.
    bool LoadSaved(int id, bool add, TimePoint now, Records& out, std::string& problem) override;
    CSavedPlaylists::SaveResult Save(const std::string& title, std::vector<PlaylistItem> items) override;

    // A fingerprint of the music, the saves and the saved playlists' titles.
    std::string LibraryId() const override;
    // Carries the current LibraryId, so a client can compare it with later stamps.
    std::string LibraryXml(bool lazy) override;
    bool ArtistXml(const std::string& name, std::string& xml) override { return m_library.ArtistXml(name, xml); }

    // Metadata and the covers it draws per album.
    std::vector<std::string> Extensions() const override;
    bool CoverArt(const std::string& key, std::size_t maxBytes, std::string& bytes, std::string& contentType) override;

    CSimPlayer& Player() { return m_player; }
    const CServerLibrary& Library() const { return m_library; }
    // Read access only: saving must go through Save, which also counts the save for LibraryId.
    const CSavedPlaylists& SavedPlaylists() const { return m_saved; }

private:
    std::vector<PlaylistEntry> Resolve(const std::vector<PlaylistItem>& items) const;

    CServerLibrary m_library;
    CSavedPlaylists m_saved;
    CSimPlayer m_player;
    // Successful saves since this object was made; a refused save does not count.
    int64_t m_saves = 0;
};

} // namespace zserver
