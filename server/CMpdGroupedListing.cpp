/*
 * Turns MPD's flat run of name/value lines into a sorted tree of artists and their albums. The
 * query step copies the whole answer into pairs first, and grouping starts only once MPD has ended
 * it without error, so a broken answer never yields a partial library. Grouping itself needs no
 * connection.
 */
#include "server/CMpdGroupedListing.h"

#include "server/MpdMapping.h"
#include "server/ServerText.h"

#include <mpd/client.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace zserver {

namespace {
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The blank test runs after cleaning, so a text that cleaning leaves empty or all spaces also gets
// `ifBlank`.
std::string Cleaned(const std::string& text, const char* ifBlank)
{
    std::string out = NeedsCleaning(text) ? CleanText(text) : text;
    return Blank(out) ? ifBlank : out;
}

struct ArtistAlbums
{
    std::string name;
    std::vector<std::string> albums;
    std::unordered_set<std::string> seen;
};
} // namespace

std::vector<LibArtist> GroupedAlbums(const std::vector<MpdPair>& pairs)
{
    // Holds positions, not pointers, because `groups` may move its elements as it grows. Lines A,
    // X, B, Y, A, X, Z give two groups: A with X and Z, B with Y.
    std::unordered_map<std::string, std::size_t> index;
    std::vector<ArtistAlbums> groups;
    ArtistAlbums* current = nullptr;
    for (const MpdPair& p : pairs) {
        if (p.name == "AlbumArtist") {
            std::string name = Cleaned(p.value, kUnknownArtist);
            auto it = index.find(name);
            if (it == index.end()) {
                it = index.emplace(name, groups.size()).first;
                groups.push_back({std::move(name), {}, {}});
            }
            // Set again after every possible push_back, which could leave the old pointer
            // dangling.
            current = &groups[it->second];
        } else if (p.name == "Album" && current) {
            std::string title = Cleaned(p.value, kUnknownAlbum);
            if (current->seen.insert(title).second)
                current->albums.push_back(std::move(title));
        }
    }
    std::vector<LibArtist> artists;
    artists.reserve(groups.size());
    for (ArtistAlbums& g : groups) {
        // An artist is listed only with an album: MPD sends none without.
        if (g.albums.empty())
            continue;
        std::sort(g.albums.begin(), g.albums.end(), NameLess);
        LibArtist artist{std::move(g.name), {}};
        artist.albums.reserve(g.albums.size());
        for (std::string& title : g.albums)
            artist.albums.push_back({std::move(title), {}, true});
        artists.push_back(std::move(artist));
    }
    std::sort(artists.begin(), artists.end(), [](const LibArtist& a, const LibArtist& b) { return NameLess(a.name, b.name); });
    return artists;
}

bool ListGroupedAlbums(CMpdConnection& cmd, std::vector<LibArtist>& artists)
{
    mpd_connection* c = cmd.Get();
    if (!c || !mpd_search_db_tags(c, MPD_TAG_ALBUM) || !mpd_search_add_group_tag(c, MPD_TAG_ALBUM_ARTIST) ||
        !mpd_search_commit(c)) {
        if (c)
            mpd_search_cancel(c);
        // Check runs for its effect on the connection; the result is false either way.
        return cmd.Check() && false;
    }
    std::vector<MpdPair> pairs;
    while (mpd_pair* pair = mpd_recv_pair(c)) {
        pairs.push_back({pair->name, pair->value});
        mpd_return_pair(c, pair);
    }
    // A null pair means the end or an error. Check comes first since it may close the connection,
    // leaving `c` unusable.
    if (!cmd.Check() || !mpd_response_finish(c)) {
        cmd.Check();
        return false;
    }
    artists = GroupedAlbums(pairs);
    return true;
}

} // namespace zserver
