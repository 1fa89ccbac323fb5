// CServerLogic: what the stand-in server answers to each record. No sockets: a record and the
// time go in, the records to send come out.
#pragma once

#include "server/CSavedPlaylists.h"
#include "server/CServerLibrary.h"
#include "server/CSimPlayer.h"

#include <string>

namespace zserver {

class CServerLogic
{
public:
    // `token` tells runs of the server apart in the playlist stamp; `lazy` sends the whole
    // library without tracks.
    CServerLogic(CServerLibrary library, CSavedPlaylists playlists, std::string token, bool lazy,
                 unsigned shuffleSeed = 1);

    // A client has connected: the stamps (1090) first, then the player's whole state.
    Records OnConnect(TimePoint now);

    // One record from a client (never the end record; the connection handles that): the
    // records that client is sent, in order. Any change of the library or of the playlist is
    // followed by 1090 with the new stamps. `others`, when given, receives what every other
    // client is sent: the same records less the answers meant for the asker alone (the
    // library, the playlist, artists, the whole state on 800, the save report), so that every
    // client hears each change of state in the same order.
    Records Handle(const CMsg& msg, TimePoint now, Records* others = nullptr);

    Records Tick(TimePoint now) { return m_player.Tick(now); }

    // The library identifier: a fingerprint of the music and the saved playlists' titles.
    std::string LibraryId() const;
    std::string LibraryXml() const;

    CSimPlayer& Player() { return m_player; }
    const CServerLibrary& Library() const { return m_library; }
    const CSavedPlaylists& SavedPlaylists() const { return m_saved; }

    // Why the last request was not served (for the verbose log); empty when it was.
    const std::string& LastProblem() const { return m_problem; }

private:
    Records Dispatch(const CMsg& msg, TimePoint now);
    Records SavePlaylist(const CMsg& msg);
    std::vector<PlaylistEntry> Resolve(const std::vector<PlaylistItem>& items) const;
    CMsg StampsRecord() const;

    CServerLibrary m_library;
    CSavedPlaylists m_saved;
    CSimPlayer m_player;
    bool m_lazy;
    int64_t m_saves = 0;
    std::string m_problem;
};

} // namespace zserver
