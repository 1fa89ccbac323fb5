// The library's artists and albums from MPD's grouped listing, from literal answers.
#include "server/CMpdGroupedListing.h"
#include "server/MpdMapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zserver::GroupedAlbums;
using zserver::LibArtist;
using zserver::MpdPair;

namespace {
// "Artist: Album|Album" for each artist, and whether every album waits for its tracks.
std::vector<std::string> Shown(const std::vector<LibArtist>& artists, bool& allOnRequest)
{
    std::vector<std::string> out;
    allOnRequest = true;
    for (const LibArtist& a : artists) {
        std::string line = a.name + ":";
        for (const zserver::LibAlbum& b : a.albums) {
            line += (line.back() == ':' ? " " : "|") + b.title;
            allOnRequest = allOnRequest && b.tracksOnRequest && b.tracks.empty();
        }
        out.push_back(line);
    }
    return out;
}

TEST(MpdGroupedListing, ArtistsAndAlbumsAsTheWholeListingNamesThem)
{
    const struct {
        const char* name;
        std::vector<MpdPair> pairs;
        std::vector<std::string> shown;
    } cases[] = {
        {"nothing", {}, {}},
        {"one album", {{"AlbumArtist", "Echo"}, {"Album", "Greatest Hits"}}, {"Echo: Greatest Hits"}},
        // MPD sends names in its own order; the library sorts them without regard to case.
        {"sorted",
         {{"AlbumArtist", "zed"}, {"Album", "b"}, {"Album", "A"}, {"AlbumArtist", "Alpha"}, {"Album", "x"}},
         {"Alpha: x", "zed: A|b"}},
        // No album artist and no artist; no album; a name of blanks.
        {"unknown",
         {{"AlbumArtist", ""}, {"Album", ""}, {"Album", "Orphans"}, {"AlbumArtist", "Solo"}, {"Album", "  "}},
         {"Solo: Unknown Album", "Unknown Artist: Orphans|Unknown Album"}},
        // Control characters become blanks; what then reads the same is one artist or album.
        {"cleaned",
         {{"AlbumArtist", "Ctrl\x1b" "Char"}, {"Album", "Weird\x07"}, {"AlbumArtist", "Ctrl Char"}, {"Album", "Weird "},
          {"Album", "Other"}},
         {"Ctrl Char: Other|Weird "}},
        {"two blanks are one unknown artist",
         {{"AlbumArtist", ""}, {"Album", "A"}, {"AlbumArtist", " "}, {"Album", "B"}},
         {"Unknown Artist: A|B"}},
        // Lines of other tags, and an album before any artist, are passed over.
        {"other lines", {{"Album", "Stray"}, {"AlbumArtist", "X"}, {"Date", "1999"}, {"Album", "Y"}}, {"X: Y"}},
        {"scripts", {{"AlbumArtist", "Orchestra Ноябрь"}, {"Album", "Ünnepek"}, {"Album", "中文"}},
         {"Orchestra Ноябрь: Ünnepek|中文"}},
    };
    for (const auto& c : cases) {
        bool onRequest = false;
        EXPECT_EQ(Shown(GroupedAlbums(c.pairs), onRequest), c.shown) << c.name;
        EXPECT_TRUE(onRequest) << c.name;
    }
}
} // namespace
