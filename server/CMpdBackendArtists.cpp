// CMpdBackend with `lazy`: the library from MPD's grouped listing, and the tracks of each
// artist fetched when they are needed.
#include "server/CMpdBackend.h"

#include "server/CMpdGroupedListing.h"
#include "server/CMpdListing.h"
#include "server/MpdMapping.h"

#include <mpd/client.h>

#include <algorithm>
#include <set>

namespace zserver {

namespace {
constexpr unsigned kArtistTimeoutMs = 5000; // as the command connection's
// Up to this many artists not fetched yet, a list's artists are asked of MPD one by one.
constexpr std::size_t kArtistsOneByOne = 16;

// The songs of no artist at all: MPD matches an empty value to a song without the tag.
bool UnknownArtistSongs(CMpdConnection& cmd, std::vector<MpdSong>& songs)
{
    std::vector<MpdSong> found;
    for (const mpd_tag_type tag : {MPD_TAG_ALBUM_ARTIST, MPD_TAG_ARTIST}) {
        const bool ok = cmd.Songs(
            [&](mpd_connection* c) {
                return mpd_search_db_songs(c, true) && mpd_search_add_tag_constraint(c, MPD_OPERATOR_DEFAULT, tag, "") &&
                       mpd_search_commit(c);
            },
            found);
        if (!ok)
            return false;
    }
    songs.clear();
    for (MpdSong& s : found)
        if (GroupArtist(s) == kUnknownArtist &&
            std::none_of(songs.begin(), songs.end(), [&](const MpdSong& k) { return k.uri == s.uri; }))
            songs.push_back(std::move(s));
    return true;
}
} // namespace

bool CMpdBackend::ReadGroupedLibrary()
{
    std::vector<LibArtist> artists;
    if (!ListGroupedAlbums(m_cmd, artists))
        return false;
    m_library = CServerLibrary(std::move(artists));
    m_artistTracks.clear();
    return true;
}

const CServerLibrary* CMpdBackend::FetchArtist(const std::string& name)
{
    std::vector<MpdSong> songs;
    const bool asked = Connected() && (name == kUnknownArtist
                                           ? UnknownArtistSongs(m_cmd, songs)
                                           : CMpdListing(m_address, kArtistTimeoutMs, m_cmd).Artist(name, songs));
    if (!asked) {
        std::string error;
        if (!m_cmd.Open())
            m_cmd.Connect(m_address, kArtistTimeoutMs, true, error);
        // What was fetched last is better than nothing while MPD cannot be asked.
        const auto it = m_artistTracks.find(name);
        return it == m_artistTracks.end() ? nullptr : &it->second;
    }
    CServerLibrary& kept = m_artistTracks[name];
    kept = CServerLibrary(GroupSongs(std::move(songs)));
    return &kept;
}

void CMpdBackend::FetchArtists(const std::vector<PlaylistItem>& items)
{
    std::set<std::string> missing;
    for (const PlaylistItem& item : items)
        if (m_artistTracks.find(item.artist) == m_artistTracks.end())
            missing.insert(item.artist);
    if (missing.size() <= kArtistsOneByOne || !Connected())
        return; // asked for one by one as they are needed
    // Each artist costs MPD a look through its whole database: for a list of many artists the
    // whole listing, once, is far sooner.
    SongGrouper songs;
    if (!CMpdListing(m_address, kArtistTimeoutMs, m_cmd).Database(songs))
        return;
    for (LibArtist& artist : songs.Take()) {
        std::string name = artist.name;
        std::vector<LibArtist> one;
        one.push_back(std::move(artist));
        m_artistTracks[std::move(name)] = CServerLibrary(std::move(one));
    }
    // Those MPD does not have are known to have no songs, not asked for again one by one.
    for (const std::string& name : missing)
        m_artistTracks.try_emplace(name);
}

const CServerLibrary* CMpdBackend::KnownArtist(const std::string& name)
{
    const auto it = m_artistTracks.find(name);
    return it != m_artistTracks.end() ? &it->second : FetchArtist(name);
}

bool CMpdBackend::FindUri(const std::string& uri, PlaylistEntry& entry) const
{
    if (m_library.FindUri(uri, entry))
        return true;
    return std::any_of(m_artistTracks.begin(), m_artistTracks.end(),
                       [&](const auto& artist) { return artist.second.FindUri(uri, entry); });
}

} // namespace zserver
