/*
 * Turns raw MPD songs, volumes and output names into the forms that clients see. SongGrouper
 * collects songs one at a time into artists and albums in order of arrival, and sorts only in
 * Take, when all of them are there. Tags pass through CleanText before they are compared or shown,
 * while a uri is passed on unchanged because it is the player's name for the file. The text
 * helpers are shared, so a queue entry and a library track fall back to the same title.
 */
#include "server/MpdMapping.h"

#include "server/CSavedPlaylists.h"
#include "server/ServerText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <tuple>
#include <unordered_map>

namespace zserver {

namespace {
std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

bool NameLess(const std::string& a, const std::string& b)
{
    const std::string la = Lower(a), lb = Lower(b);
    // The byte comparison settles names that differ only in case, so "ABBA" comes before "abba"
    // each time and not in whatever order std::sort leaves equal names.
    return la != lb ? la < lb : a < b;
}

namespace {
// True for an empty string too. CleanText turns line feeds and other control characters into
// spaces, so after cleaning a tag made only of those is blank as well; a tab is kept and counts as
// text.
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

} // namespace

// Add makes the same choice in place, without these copies. A change to one needs the same change
// in the other, or a song is grouped under a different artist than this names.
std::string GroupArtist(const MpdSong& song)
{
    std::string name = CleanText(song.albumArtist);
    if (Blank(name))
        name = CleanText(song.artist);
    return Blank(name) ? kUnknownArtist : name;
}

std::string SongTitle(const MpdSong& song)
{
    std::string title = CleanText(song.title);
    if (title.find_first_not_of(' ') != std::string::npos)
        return title;
    // Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, so the whole uri is taken.
    std::string name = song.uri.substr(song.uri.find_last_of('/') + 1);
    // Only the last extension goes: "rock/a.b.flac" becomes "a.b". A dot in first place is kept,
    // so ".flac" does not become an empty title.
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return CleanText(name);
}

std::string SongAlbum(const MpdSong& song)
{
    const std::string album = CleanText(song.album);
    return album.find_first_not_of(' ') == std::string::npos ? kUnknownAlbum : album;
}

int LeadingNumber(const std::string& tag)
{
    std::size_t i = tag.find_first_not_of(' ');
    if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(tag[i])))
        return -1;
    // Absurd numbers stop at a million, which still sorts after every real one.
    long n = 0;
    for (; i < tag.size() && std::isdigit(static_cast<unsigned char>(tag[i])); ++i)
        n = std::min(n * 10 + (tag[i] - '0'), 1000000L);
    return static_cast<int>(n);
}

namespace {
// Lies above the million at which LeadingNumber stops, so a track without a number sorts after
// every numbered one.
constexpr int kUnnumbered = 1 << 30;

// A track with its sort keys already worked out, so that the sort in Take does not parse tags
// again at each comparison.
struct Keyed
{
    int disc, track;
    std::string title, uri;
    int duration;
};

struct AlbumGroup
{
    std::string title;
    std::vector<Keyed> tracks;
};

struct ArtistGroup
{
    std::string name;
    std::unordered_map<std::string, std::size_t> index;
    std::vector<AlbumGroup> albums;
};
} // namespace

struct SongGrouper::Groups
{
    // Maps a name to its place in artists. Places are kept rather than pointers, because a growing
    // vector moves its elements.
    std::unordered_map<std::string, std::size_t> index;
    std::vector<ArtistGroup> artists;
    // The artist and album of the previous song; SIZE_MAX means that there is none yet, and
    // lastAlbum has a meaning only when lastArtist is set.
    std::size_t lastArtist = SIZE_MAX, lastAlbum = 0;
};

SongGrouper::SongGrouper() : m_groups(std::make_unique<Groups>()) {}
SongGrouper::~SongGrouper() = default;

void SongGrouper::Clear() { m_groups = std::make_unique<Groups>(); }

void SongGrouper::Add(MpdSong&& s)
{
    // Held as strings so that the choices below can bind references to them or to the song's own
    // tags without copying.
    static const std::string unknownArtist = kUnknownArtist, unknownAlbum = kUnknownAlbum;
    Groups& g = *m_groups;
    // The song's own texts are cleaned in place and moved, not copied: this runs for every
    // song of the database.
    for (std::string* text : {&s.artist, &s.albumArtist, &s.album, &s.title}) {
        if (NeedsCleaning(*text))
            *text = CleanText(*text);
    }
    // These references point into s, so they may be used only while its tags are still in place.
    const std::string& artistName = !Blank(s.albumArtist) ? s.albumArtist : !Blank(s.artist) ? s.artist : unknownArtist;
    const std::string& albumTitle = Blank(s.album) ? unknownAlbum : s.album;
    // The database lists a folder's songs together, so the album is most often the last one.
    if (g.lastArtist == SIZE_MAX || g.artists[g.lastArtist].name != artistName ||
        g.artists[g.lastArtist].albums[g.lastAlbum].title != albumTitle) {
        auto a = g.index.find(artistName);
        if (a == g.index.end()) {
            a = g.index.emplace(artistName, g.artists.size()).first;
            g.artists.push_back({artistName, {}, {}});
        }
        // Taken after the push_back above, which may move the artists and leave an earlier
        // reference dangling.
        ArtistGroup& artist = g.artists[a->second];
        auto b = artist.index.find(albumTitle);
        if (b == artist.index.end()) {
            b = artist.index.emplace(albumTitle, artist.albums.size()).first;
            artist.albums.push_back({albumTitle, {}});
        }
        g.lastArtist = a->second;
        g.lastAlbum = b->second;
    }
    const int track = LeadingNumber(s.track);
    // SongTitle may fall back to the uri, so the title has to be settled before the uri is moved
    // away below.
    std::string title = Blank(s.title) ? SongTitle(s) : std::move(s.title);
    g.artists[g.lastArtist].albums[g.lastAlbum].tracks.push_back(
        {std::max(LeadingNumber(s.disc), 0), track < 0 ? kUnnumbered : track, std::move(title), std::move(s.uri),
         s.duration});
}

std::vector<LibArtist> SongGrouper::Take()
{
    // A fresh set goes in at once, because Add uses m_groups without testing it for null.
    std::unique_ptr<Groups> taken = std::move(m_groups);
    m_groups = std::make_unique<Groups>();
    std::vector<LibArtist> artists;
    artists.reserve(taken->artists.size());
    for (ArtistGroup& g : taken->artists) {
        LibArtist artist{std::move(g.name), {}};
        artist.albums.reserve(g.albums.size());
        for (AlbumGroup& ag : g.albums) {
            // Disc comes first, and a missing disc counts as 0: disc 1 track 9 precedes disc 2
            // track 1. The uri as last key keeps the order of otherwise equal tracks the same from
            // run to run.
            std::sort(ag.tracks.begin(), ag.tracks.end(), [](const Keyed& a, const Keyed& b) {
                return std::tie(a.disc, a.track, a.title, a.uri) < std::tie(b.disc, b.track, b.title, b.uri);
            });
            LibAlbum album{std::move(ag.title), {}, false};
            album.tracks.reserve(ag.tracks.size());
            for (Keyed& k : ag.tracks) {
                LibTrack t;
                t.title = std::move(k.title);
                if (k.track != kUnnumbered)
                    t.trk = std::to_string(k.track);
                t.length = k.duration;
                t.bitRate = 0;
                t.sampleRate = 0;
                t.uri = std::move(k.uri);
                album.tracks.push_back(std::move(t));
            }
            artist.albums.push_back(std::move(album));
        }
        std::sort(artist.albums.begin(), artist.albums.end(),
                  [](const LibAlbum& a, const LibAlbum& b) { return NameLess(a.title, b.title); });
        artists.push_back(std::move(artist));
    }
    std::sort(artists.begin(), artists.end(), [](const LibArtist& a, const LibArtist& b) { return NameLess(a.name, b.name); });
    return artists;
}

std::vector<LibArtist> GroupSongs(std::vector<MpdSong> songs)
{
    SongGrouper grouper;
    for (MpdSong& s : songs)
        grouper.Add(std::move(s));
    return grouper.Take();
}

PlaylistEntry QueueEntry(const MpdSong& song)
{
    PlaylistEntry e;
    e.title = SongTitle(song);
    // The song's own artist goes first here, the reverse of GroupArtist. With neither tag the
    // artist stays empty rather than "Unknown Artist", so DisplayText shows the title alone.
    const std::string artist = CleanText(!song.artist.empty() ? song.artist : song.albumArtist);
    e.artist = artist.find_first_not_of(' ') == std::string::npos ? std::string() : artist;
    e.album = SongAlbum(song);
    e.length = song.duration;
    e.uri = song.uri;
    return e;
}

// Rounds to the nearest step: 50 gives 12800 / 100 = 128. A negative volume counts as silence.
int ClientVolume(int mpdVolume) { return mpdVolume < 0 ? 0 : (std::min(mpdVolume, 100) * 255 + 50) / 100; }

// Rounds as well, so a volume from MPD survives the way there and back: 128 gives 12927 / 255 =
// 50.
int MpdVolume(int clientVolume) { return (std::clamp(clientVolume, 0, 255) * 100 + 127) / 255; }

std::string ZoneName(const std::string& outputName)
{
    std::string name = CleanText(outputName);
    std::replace(name.begin(), name.end(), ':', ';');
    return name;
}

std::string CheckStoredPlaylistName(const std::string& title)
{
    std::string why = CSavedPlaylists::CheckTitle(title);
    if (!why.empty())
        return why;
    // MPD keeps a stored playlist as NAME.m3u in its folder: a '/' would name another folder,
    // and the names "." and ".." a file beside it.
    if (title.find('/') != std::string::npos)
        return "The title contains a '/'";
    if (title == "." || title == "..")
        return "The title is not a name";
    return {};
}

} // namespace zserver
