// CMpdBackend: a real MPD behind the server, through libmpdclient. The current playlist is
// MPD's queue, the library its database grouped by artist, album and track, the saved
// playlists its stored playlists, the zones its outputs. Two connections: one for commands,
// one that idles, so that MPD's own news (mpc, another client, a track end) reach the clients
// at once. MPD going away ends no client: the player reads as stopped and unavailable (told
// with 2020), and the connection is tried again, at least once a second, until MPD is back.
#pragma once

#include "server/CMpdConnection.h"
#include "server/CMpdReport.h"
#include "server/CMpdStoredPlaylists.h"
#include "server/CMpdZones.h"
#include "server/IPlayerBackend.h"

#include <future>
#include <map>

namespace zserver {

class CMpdBackend : public IPlayerBackend
{
public:
    // `lazy`: the library is MPD's artists and albums only (its grouped listing), and the
    // tracks of an artist are fetched from MPD when a client asks for it (1010, 1020) or plays
    // its songs, rather than the whole database read at start.
    CMpdBackend(MpdAddress address, bool lazy);

    // Connects and reads everything; false with `error` when MPD cannot be reached.
    bool Start(std::string& error);
    bool Connected() const { return m_cmd.Open() && m_idle.Open(); }

    Records Handle(const CMsg& msg, TimePoint now) override;
    Records CatchUp(TimePoint) override { return {}; }
    Records Tick(TimePoint now) override;
    Records StateRecords(TimePoint now) override;
    Records PlaylistRecords() override;
    std::string PlaylistStamp() const override { return m_stamp; }

    Records LoadItems(const std::vector<PlaylistItem>& items, bool add, TimePoint now) override;
    bool LoadSaved(int id, bool add, TimePoint now, Records& out, std::string& problem) override;
    CSavedPlaylists::SaveResult Save(const std::string& title, std::vector<PlaylistItem> items) override;

    std::string LibraryId() const override;
    std::string LibraryXml(bool lazy) override;
    bool ArtistXml(const std::string& name, std::string& xml) override;

    int WatchFd() const override { return m_idle.Fd(); }
    // Away from MPD's loss to its return; the reason is MPD's error, or the connection's.
    bool Available(std::string* reason = nullptr) const override;
    // Metadata, the songs' pictures (embedded, else the folder's cover file), and MPD's
    // availability (2020), since it can go away.
    std::vector<std::string> Extensions() const override;
    bool CoverArt(const std::string& key, std::size_t maxBytes, std::string& bytes, std::string& contentType) override;

private:
    // Both connections, the idle one waiting for news; safe on any thread.
    static bool OpenPair(const MpdAddress& address, CMpdConnection& cmd, CMpdConnection& idle, std::string& error);
    // Everything read afresh over the command connection.
    bool ReadAll(std::string& error);
    Records GoneAway(TimePoint now);
    // Why MPD was lost, from whichever connection found it.
    std::string LossReason() const;
    Records Reconnect(TimePoint now);
    Records Command(int number, TimePoint now);
    Records Slider(int value, int subCode, TimePoint now);

    // Reads MPD's state and reports what changed since last reported; `forceState` reports
    // the play state even when it did not change.
    Records Sync(TimePoint now, bool forceState);
    bool RefreshQueue();
    bool RefreshLibrary();
    bool RefreshPlaylists();
    CMsg StateRecord(TimePoint now);
    CMsg FormatRecord() const;
    std::vector<std::string> ResolveUris(const std::vector<PlaylistItem>& items);

    // With `lazy` (CMpdBackendArtists.cpp): the library from the grouped listing; an artist's
    // tracks, asked of MPD now or as last asked (null when MPD could not be asked); a song by
    // file name, in the library or among the artists fetched.
    bool ReadGroupedLibrary();
    const CServerLibrary* FetchArtist(const std::string& name);
    const CServerLibrary* KnownArtist(const std::string& name);
    // Fetches the artists of a list that were not fetched yet, all at once when they are many.
    void FetchArtists(const std::vector<PlaylistItem>& items);
    bool FindUri(const std::string& uri, PlaylistEntry& entry) const;

    MpdAddress m_address;
    bool m_lazy;
    CMpdConnection m_cmd;
    CMpdConnection m_idle;
    struct Attempt
    {
        bool ok = false;
        CMpdConnection cmd, idle;
        std::string error;
    };
    std::future<Attempt> m_attempt; // a reconnection under way
    TimePoint m_retryAt{};
    std::string m_lossReason;
    std::chrono::milliseconds m_backoff{0};

    MpdStatus m_status;
    CMpdReport m_report;

    std::vector<PlaylistEntry> m_queue;
    unsigned m_queueVersion = 0;
    bool m_queueRead = false;
    std::string m_stamp = "mpd";

    CServerLibrary m_library;
    // The artists whose tracks were fetched since the library was last read.
    std::map<std::string, CServerLibrary> m_artistTracks;
    unsigned long m_dbUpdate = 0;
    bool m_libraryRead = false;
    CMpdStoredPlaylists m_stored;

    CMpdZones m_zones;

    bool m_autoRefresh = false;
    int m_refreshInterval = 1000;
    TimePoint m_lastAutoReport{};
};

} // namespace zserver
