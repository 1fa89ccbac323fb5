// CServerLogic: what the stand-in server answers to each record, whatever player is behind
// it. No sockets: a record and the time go in, the records to send come out.
#pragma once

#include "server/CSimBackend.h"
#include "server/CWireBytes.h"
#include "server/IPlayerBackend.h"
#include "server/TextRecord.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zserver {

// A name for a request whose answer is meant for the asker alone and has no effect on the
// player (the library, the playlist, the whole state, one artist, a cover): two equal names
// ask for the same answer. It starts with the request's code. Empty for every other record.
std::string AnswerKey(const CMsg& msg);

// What a client shows while the player is unavailable: "Player unavailable", and the
// player's own error, shortened, after a colon.
std::string PlayerUnavailableText(const std::string& error);

class CServerLogic
{
public:
    // The simulated player. `token` tells runs of the server apart in the playlist stamp;
    // `lazy` sends the whole library without tracks.
    CServerLogic(CServerLibrary library, CSavedPlaylists playlists, std::string token, bool lazy,
                 unsigned shuffleSeed = 1);
    // Any player.
    CServerLogic(std::unique_ptr<IPlayerBackend> backend, bool lazy);

    // A client has connected: the announcement of the extensions (2000) first, then the stamps
    // (1090), then the player's whole state.
    // `others`, when given, receives what every other client is to hear from the same moment
    // (a track that ended meanwhile, the player's own news).
    Records OnConnect(TimePoint now, Records* others = nullptr);

    // One record from a client (never the end record; the connection handles that): the
    // records that client is sent, in order. Any change of the library or of the playlist is
    // followed by 1090 with the new stamps. `others`, when given, receives what every other
    // client is sent: the same records less the answers meant for the asker alone (the
    // library, the playlist, artists, the whole state on 800, the save report), so that every
    // client hears each change of state in the same order.
    Records Handle(const CMsg& msg, TimePoint now, Records* others = nullptr);

    // The passage of time and the player's own news, for every client; 1090 when the stamps
    // changed on their own.
    Records Tick(TimePoint now);

    // The capabilities announced to each client: the player's, then those added here.
    std::vector<std::string> Extensions() const;
    // A capability served beside the player (by the server's loop, for instance).
    void AddExtension(const std::string& name);

    std::string LibraryId() const { return m_backend->LibraryId(); }
    std::string LibraryXml() const { return m_backend->LibraryXml(m_lazy); }

    // For the socket loop: from now on 1080 is answered with a record without text, which
    // stands for the library as encoded when it was answered (once per library, kept until the
    // library changes: for a large library the text is the largest thing sent, built and
    // converted at great cost, and every client asks for the same one). Encode writes it.
    void KeepEncodedLibrary() { m_keepEncodedLibrary = true; }
    // Appends the wire bytes of the records; the library that stands for the library is the
    // shared encoded one, referenced. Safe on another thread than Handle's.
    void Encode(const Records& records, CWireBytes& out) const;
    // Gives the library record that stands for the library its text, for a peer that is not
    // sent wire bytes (the web remote); safe on another thread than Handle's.
    void FillLibraryText(Records& records) const;
    // Encodes the library now (before the first client comes), not on the first 1080.
    void PrepareLibrary();

    int WatchFd() const { return m_backend->WatchFd(); }
    IPlayerBackend& Backend() { return *m_backend; }

    // The simulated player's parts; only for a logic made with the simulated player.
    CSimPlayer& Player() { return m_sim->Player(); }
    const CServerLibrary& Library() const { return m_sim->Library(); }
    const CSavedPlaylists& SavedPlaylists() const { return m_sim->SavedPlaylists(); }

    // Why the last request was not served (for the verbose log); empty when it was.
    const std::string& LastProblem() const { return m_problem; }
    // Lines for the server's log since the last call: the player lost, the player back.
    std::vector<std::string> TakeNotices() { return std::exchange(m_notices, {}); }

private:
    Records Dispatch(const CMsg& msg, TimePoint now);
    bool StandsForLibrary(const CMsg& msg) const;
    Records SavePlaylist(const CMsg& msg);
    Records CoverArt(const CMsg& msg);
    CMsg StampsRecord() const;
    CMsg ExtensionsRecord() const;
    // True (and remembered) when the stamps differ from those last announced.
    bool StampsChanged();
    // The player's availability (2020) when it changed since it was last told.
    bool AvailabilityChanged(CMsg& record);
    CMsg StatusRecord() const;

    std::unique_ptr<IPlayerBackend> m_backend;
    CSimBackend* m_sim = nullptr;
    bool m_lazy;
    std::string m_problem;
    std::string m_announcedLibrary;
    std::string m_announcedStamp;
    std::vector<std::string> m_extraExtensions;
    bool m_keepEncodedLibrary = false;
    CEncodedRecord m_encodedLibrary;
    bool m_available = true;
    std::string m_unavailableReason;
    std::vector<std::string> m_notices;
};

} // namespace zserver
