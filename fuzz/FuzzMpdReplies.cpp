// Plays a hostile MPD to the MPD back end's readers: libmpdclient connects to a stand-in on a
// Unix socket (tests/support/ScriptedMpd.h) that answers each command as the input says, so the
// replies go through libmpdclient's own parsing into the server's mapping: the status into the
// reports, the database into the grouped library, the queue into playlist entries, an artist's
// songs, the outputs into zones, the stored playlists into saved playlists, with the listings'
// ways round what libmpdclient cannot read. Nothing may crash or hang, and what clients would
// be sent must hold together: the library text reads back as the same music, the zone list as
// the same zones, playlist numbers are never given to another name.
//
// Input: one byte choosing the version MPD greets with (bits 0-1), one byte of steps (bit 0:
// status and reports, 1: the database, 2: the queue, 3: one artist's songs, 4: the outputs and
// a zone selection, 5: the stored playlists and a save), then a session with MPD as
// fuzz/make_seeds.py records one: each exchange is its command on lines after "> ", then MPD's
// answer, ending with a line "OK" or "ACK ..." (an answer cut short ends the connection after
// it). A command is answered by the first exchange of that command not used yet, else "OK".
#include "fuzz/FuzzCheck.h"
#include "tests/support/ScriptedMpd.h"

#include "link/codec/CMsg.h"
#include "server/CMpdConnection.h"
#include "server/CMpdListing.h"
#include "server/CMpdReport.h"
#include "server/CMpdStoredPlaylists.h"
#include "server/CMpdZones.h"
#include "server/CServerLibrary.h"
#include "server/ServerText.h"
#include "server/ZoneList.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace zserver;

scriptedmpd::ScriptedMpd g_mpd;
MpdAddress g_address;
// Long enough never to pass while the stand-in answers at once; an input that makes the
// reader wait for it is a hang.
constexpr unsigned kTimeoutMs = 20000;

void Encodes(const Records& records)
{
    for (const CMsg& msg : records)
        (void)EncodeMsg(msg);
}

// What the status gives clients: each change told once.
void Report(CMpdConnection& mpd)
{
    MpdStatus status;
    if (!mpd.Status(status))
        return;
    CMpdReport report;
    const TimePoint now = TimePoint() + std::chrono::hours(1);
    Encodes(report.Changes(status, now, false));
    Check(report.ToldAnything());
    Check(report.Changes(status, now, false).empty());
    (void)EncodeMsg(report.State(status, now));
}

bool SameMusic(const std::vector<LibArtist>& a, const std::vector<LibArtist>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].albums.size() != b[i].albums.size())
            return false;
        for (std::size_t j = 0; j < a[i].albums.size(); ++j) {
            const LibAlbum &x = a[i].albums[j], &y = b[i].albums[j];
            if (x.title != y.title || x.tracks.size() != y.tracks.size())
                return false;
            for (std::size_t k = 0; k < x.tracks.size(); ++k)
                if (x.tracks[k].title != y.tracks[k].title || x.tracks[k].trk != y.tracks[k].trk)
                    return false;
        }
    }
    return true;
}

// The grouped songs as clients get them: one artist per name, one album per title under it,
// no empty album, clean texts, and a library text that reads back as the same music.
void CheckLibrary(std::vector<LibArtist> artists, std::size_t songs)
{
    std::set<std::string> names;
    std::size_t tracks = 0;
    for (const LibArtist& a : artists) {
        Check(names.insert(a.name).second);
        Check(!NeedsCleaning(a.name) && a.name.find_first_not_of(' ') != std::string::npos);
        std::set<std::string> titles;
        for (const LibAlbum& b : a.albums) {
            Check(titles.insert(b.title).second);
            Check(!NeedsCleaning(b.title) && !b.tracks.empty());
            for (const LibTrack& t : b.tracks)
                Check(!NeedsCleaning(t.title));
            tracks += b.tracks.size();
        }
    }
    Check(tracks == songs);
    const CServerLibrary library(std::move(artists));
    CServerLibrary again;
    std::string error;
    Check(again.LoadXml(library.LibraryXml("mpd", {}, false), error));
    Check(SameMusic(library.Artists(), again.Artists()));
    for (const LibArtist& a : library.Artists()) {
        std::string xml;
        Check(library.ArtistXml(a.name, xml));
    }
}

std::size_t Count(const std::vector<LibArtist>& artists)
{
    std::size_t n = 0;
    for (const LibArtist& a : artists)
        for (const LibAlbum& b : a.albums)
            n += b.tracks.size();
    return n;
}

void Database(CMpdConnection& mpd)
{
    unsigned long update = 0;
    unsigned songs = 0;
    (void)mpd.DbUpdate(update, &songs);
    SongGrouper grouper;
    if (!CMpdListing(g_address, kTimeoutMs, mpd).Database(grouper))
        return;
    std::vector<LibArtist> artists = grouper.Take();
    const std::size_t n = Count(artists);
    CheckLibrary(std::move(artists), n);
}

void Queue(CMpdConnection& mpd)
{
    MpdStatus status;
    if (!mpd.Status(status))
        return;
    std::vector<MpdSong> songs;
    if (!CMpdListing(g_address, kTimeoutMs, mpd).Queue(static_cast<unsigned>(status.queueLength), songs))
        return;
    for (const MpdSong& s : songs) {
        const PlaylistEntry e = QueueEntry(s);
        Check(!NeedsCleaning(e.title) && !NeedsCleaning(e.artist) && !NeedsCleaning(e.album));
    }
}

void Artist(CMpdConnection& mpd, const std::string& name)
{
    std::vector<MpdSong> songs;
    if (!CMpdListing(g_address, kTimeoutMs, mpd).Artist(name, songs))
        return;
    std::set<std::string> uris;
    for (const MpdSong& s : songs) {
        Check(GroupArtist(s) == name);
        Check(uris.insert(s.uri).second);
    }
    const std::size_t n = songs.size();
    CheckLibrary(GroupSongs(std::move(songs)), n);
}

// The zone list record reads back as the zones it lists, the current one among them.
void CheckZones(const CMpdZones& zones)
{
    const CMsg record = zones.Record();
    (void)EncodeMsg(record);
    const std::string list = ToUtf8(record.m_strText1), current = ToUtf8(record.m_strText2);
    const std::vector<Zone> parsed = ParseZoneList(list);
    Check(FormatZoneList(parsed) == list);
    bool found = current.empty();
    for (const Zone& z : parsed) {
        Check(!NeedsCleaning(z.name));
        found = found || z.name == current;
    }
    Check(found);
}

void Zones(CMpdConnection& mpd)
{
    CMpdZones zones;
    if (!zones.Refresh(mpd))
        return;
    CheckZones(zones);
    // A client turns every zone the other way and picks the last one.
    std::vector<Zone> flipped = ParseZoneList(ToUtf8(zones.Record().m_strText1));
    for (Zone& z : flipped)
        z.on = !z.on;
    if (!zones.Select(mpd, FormatZoneList(flipped), flipped.empty() ? "" : flipped.back().name))
        return;
    CheckZones(zones);
}

void CheckPlaylists(const CMpdStoredPlaylists& stored)
{
    std::set<int> ids;
    for (const SavedPlaylistRef& r : stored.Refs()) {
        Check(r.id > 0 && ids.insert(r.id).second);
        Check(stored.Name(r.id) != nullptr && !NeedsCleaning(r.title));
    }
}

void Playlists(CMpdConnection& mpd)
{
    CMpdStoredPlaylists stored;
    if (!stored.Refresh(mpd))
        return;
    CheckPlaylists(stored);
    std::vector<std::pair<int, std::string>> before;
    for (const SavedPlaylistRef& r : stored.Refs())
        before.emplace_back(r.id, *stored.Name(r.id));
    const std::string title = before.empty() ? "Mix" : before.front().second;
    if (!CheckStoredPlaylistName(title).empty())
        return;
    const CSavedPlaylists::SaveResult r = stored.Save(mpd, title, {"a/one.flac", "b/two.flac"});
    CheckPlaylists(stored);
    if (r.ok) {
        Check(r.id > 0 && stored.Name(r.id) && *stored.Name(r.id) == title);
    }
    // A number is never given to another name.
    for (const auto& [id, name] : before)
        if (const std::string* now = stored.Name(id))
            Check(*now == name);
}

const char* const kVersions[] = {"0.23.12", "0.21.0", "0.19.0", "0.24.2"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Only the stand-in is ever asked: no password or other MPD from the environment.
    unsetenv("MPD_HOST");
    unsetenv("MPD_PORT");
    g_mpd.Start("fuzz-mpd-replies");
    std::string error;
    Check(MpdAddress::Parse(g_mpd.Path(), g_address, error));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const unsigned steps = data[1];
    g_mpd.SetScript(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), kVersions[data[0] & 3]);
    {
        CMpdConnection mpd;
        std::string error;
        if (!mpd.Connect(g_address, kTimeoutMs, true, error))
            return 0;
        if (steps & 1)
            Report(mpd);
        if (steps & 2)
            Database(mpd);
        if (steps & 4)
            Queue(mpd);
        if (steps & 8)
            Artist(mpd, "Zoë Kővári");
        if (steps & 16)
            Zones(mpd);
        if (steps & 32)
            Playlists(mpd);
    }
    g_mpd.SetScript({}, kVersions[0]);
    return 0;
}
