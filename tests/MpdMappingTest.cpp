// How MPD's songs, volume and names appear to clients, without an MPD.
#include "server/MpdMapping.h"
#include "server/ServerText.h"

#include <gtest/gtest.h>

using namespace zserver;

TEST(MpdMapping, VolumeScalesBothWaysAndSettles)
{
    const std::vector<std::pair<int, int>> mpdToClient = {{-1, 0}, {0, 0}, {1, 3}, {40, 102}, {50, 128}, {80, 204}, {100, 255}, {150, 255}};
    for (const auto& [mpd, client] : mpdToClient)
        EXPECT_EQ(ClientVolume(mpd), client) << mpd;
    for (int v = -10; v <= 300; ++v) {
        const int mpd = MpdVolume(v);
        ASSERT_GE(mpd, 0);
        ASSERT_LE(mpd, 100);
        // What the slider shows after a move is within one MPD step of where it was put, and
        // moving it there again changes nothing.
        EXPECT_LE(std::abs(ClientVolume(mpd) - std::clamp(v, 0, 255)), 2) << v;
        EXPECT_EQ(MpdVolume(ClientVolume(mpd)), mpd) << v;
    }
}

TEST(MpdMapping, TrackNumbersAndGroups)
{
    const std::vector<std::pair<std::string, int>> numbers = {
        {"3", 3}, {"3/12", 3}, {" 12", 12}, {"07", 7}, {"", -1}, {"A1", -1}, {"-2", -1}, {"99999999999", 1000000}};
    for (const auto& [tag, n] : numbers)
        EXPECT_EQ(LeadingNumber(tag), n) << tag;

    const std::vector<MpdSong> songs = {
        {"b/2.flac", "Band", "", "Album", "Two", "2", "", 10},
        {"b/10.flac", "Band", "", "Album", "Ten", "10", "", 10},
        {"b/x.flac", "Band", "", "Album", "", "", "", 10},
        {"b/d2.flac", "Band", "", "Album", "Disc Two", "1", "2/2", 10},
        {"v/1.flac", "Guest", "Compilers", "Mix", "Guesting", "1", "", 10},
        {"o/none.flac", "", "", "", "Lonely", "", "", -1},
        {"o/ctl.flac", "\x01\x02", " ", "", "Blank Artist", "", "", -1},
    };
    const std::vector<LibArtist> artists = GroupSongs(songs);
    ASSERT_EQ(artists.size(), 3u);
    EXPECT_EQ(artists[0].name, "Band");
    EXPECT_EQ(artists[1].name, "Compilers");
    EXPECT_EQ(artists[2].name, kUnknownArtist);
    std::vector<std::string> order;
    for (const LibTrack& t : artists[0].albums.at(0).tracks)
        order.push_back(t.trk + " " + t.title);
    EXPECT_EQ(order, (std::vector<std::string>{"2 Two", "10 Ten", " x", "1 Disc Two"}));
    EXPECT_EQ(artists[2].albums.at(0).title, kUnknownAlbum);
    EXPECT_EQ(artists[2].albums.at(0).tracks.size(), 2u);

    EXPECT_EQ(QueueEntry(songs[4]).DisplayText(), "Guest - Guesting");
    EXPECT_EQ(QueueEntry(songs[5]).DisplayText(), "Lonely");
}

TEST(MpdMapping, NamesForZonesAndStoredPlaylists)
{
    EXPECT_EQ(ZoneName("Kitchen: HDMI"), "Kitchen; HDMI");
    const std::vector<std::pair<std::string, bool>> titles = {
        {"Party", true}, {"Märchen ★", true}, {"a/b", false}, {"..", false}, {".", false}, {"../x", false},
        {std::string("x\0y", 3), false}, {"line\nbreak", false}, {"", false}, {"   ", false}, {"...", true},
    };
    for (const auto& [title, ok] : titles)
        EXPECT_EQ(CheckStoredPlaylistName(title).empty(), ok) << title;
}

TEST(MpdMapping, TextsBecomeWhatXmlCanHold)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"Zoë Ноябрь ★", "Zoë Ноябрь ★"},
        {"tab\there", "tab\there"},
        {"bell\x07, escape\x1b, newline\n", "bell , escape , newline "},
        {"bad \xff byte", "bad \xEF\xBF\xBD byte"},
        {"no \xEF\xBF\xBF here", "no \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD here"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(CleanText(in), out) << in;
        EXPECT_EQ(NeedsCleaning(in), in != out) << in;
    }
}
