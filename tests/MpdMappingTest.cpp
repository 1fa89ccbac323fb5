// How MPD's songs, volume and names appear to clients, without an MPD.
#include "server/CMpdReport.h"
#include "server/MpdMapping.h"
#include "server/ServerText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zserver;

// Client volumes run from 0 to 255 and MPD's from 0 to 100, so one MPD step is about 2.55 client
// units and many slider positions have no exact MPD value.
TEST(MpdMapping, VolumeScalesBothWaysAndSettles)
{
    // 50 gives 50 * 255 / 100 = 127.5, which rounds up to 128. An MPD volume of -1 reads as 0, and
    // 150 is held at 255.
    const std::vector<std::pair<int, int>> mpdToClient = {{-1, 0}, {0, 0}, {1, 3}, {40, 102}, {50, 128}, {80, 204}, {100, 255}, {150, 255}};
    for (const auto& [mpd, client] : mpdToClient)
        EXPECT_EQ(ClientVolume(mpd), client) << mpd;
    // The range runs past both ends of the slider to cover clamping. A slider at 102 becomes 40,
    // which shows as 102 again.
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
    // Digits count up to the first other character, after leading blanks. Text that starts with a
    // letter or a sign gives -1, and a number too large for an int is capped at 1000000.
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
    // The grouping prefers the "Compilers" field over "Guest", so the fifth song is not filed
    // under its performer.
    ASSERT_EQ(artists.size(), 3u);
    EXPECT_EQ(artists[0].name, "Band");
    EXPECT_EQ(artists[1].name, "Compilers");
    EXPECT_EQ(artists[2].name, kUnknownArtist);
    std::vector<std::string> order;
    for (const LibTrack& t : artists[0].albums.at(0).tracks)
        order.push_back(t.trk + " " + t.title);
    // Disc comes before track number, so "1 Disc Two" is last although its number is lowest.
    // Numbers compare as numbers (2 before 10), unnumbered tracks follow numbered ones, and the
    // untitled b/x.flac takes its file name "x" as title.
    EXPECT_EQ(order, (std::vector<std::string>{"2 Two", "10 Ten", " x", "1 Disc Two"}));
    EXPECT_EQ(artists[2].albums.at(0).title, kUnknownAlbum);
    // Control characters and blanks count as no artist, so the blank artist's song joins the
    // untagged one.
    EXPECT_EQ(artists[2].albums.at(0).tracks.size(), 2u);

    EXPECT_EQ(QueueEntry(songs[4]).DisplayText(), "Guest - Guesting");
    // Without an artist the separator goes too, and the unknown-artist label is not used here.
    EXPECT_EQ(QueueEntry(songs[5]).DisplayText(), "Lonely");
}

TEST(MpdMapping, NamesForZonesAndStoredPlaylists)
{
    // Zone lists sent to clients' peers use the colon as separator, as in "Kitchen:0:Patio:0:", so
    // a name must not contain one.
    EXPECT_EQ(ZoneName("Kitchen: HDMI"), "Kitchen; HDMI");
    // The explicit length 3 keeps the zero byte inside the string; a plain literal would end at
    // it. Of the dot names, "." and ".." are refused but "..." is allowed.
    const std::vector<std::pair<std::string, bool>> titles = {
        {"Party", true}, {"Märchen ★", true}, {"a/b", false}, {"..", false}, {".", false}, {"../x", false},
        {std::string("x\0y", 3), false}, {"line\nbreak", false}, {"", false}, {"   ", false}, {"...", true},
    };
    for (const auto& [title, ok] : titles)
        EXPECT_EQ(CheckStoredPlaylistName(title).empty(), ok) << title;
}

TEST(MpdMapping, TextsBecomeWhatXmlCanHold)
{
    // Control characters other than tab become a space, while each byte of an invalid or forbidden
    // sequence becomes its own U+FFFD, so the three bytes of U+FFFF give three.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"Zoë Ноябрь ★", "Zoë Ноябрь ★"},
        {"tab\there", "tab\there"},
        {"bell\x07, escape\x1b, newline\n", "bell , escape , newline "},
        {"delete\x7f, C1 \xC2\x85 next line, \xC2\xA0 no-break space", "delete , C1   next line, \xC2\xA0 no-break space"},
        {"bad \xff byte", "bad \xEF\xBF\xBD byte"},
        {"no \xEF\xBF\xBF here", "no \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD here"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(CleanText(in), out) << in;
        // The quick check must agree exactly with whether cleaning changes the text.
        EXPECT_EQ(NeedsCleaning(in), in != out) << in;
    }
}

TEST(MpdReport, EachChangeIsReportedOnce)
{
    const TimePoint t0 = TimePoint{} + std::chrono::seconds(100);
    MpdStatus s;
    s.state = MpdStatus::State::Playing;
    s.elapsedMs = 1000;
    s.length = 30;
    s.songPos = 2;
    s.volume = 50;
    s.sampleRate = 44100;
    s.bitRate = 900;
    struct Step
    {
        const char* name;
        // Counted from t0, not from the step before.
        int afterMs;
        std::function<void(MpdStatus&)> change;
        bool force;
        std::vector<std::vector<int>> records; // code, value1, value2
    };
    const std::vector<Step> steps = {
        {"first", 0, [](MpdStatus&) {}, false,
         {{1003, 2, 0}, {1002, 44, 900}, {1097, 1, 30}, {1001, 0, 0}, {1007, 128, 0}}},
        {"the clock runs on", 2000, [](MpdStatus& m) { m.elapsedMs = 3000; }, false, {}},
        {"heard again", 2000, [](MpdStatus&) {}, false, {}},
        {"forced", 2000, [](MpdStatus&) {}, true, {{1097, 3, 30}}},
        {"a seek", 2500, [](MpdStatus& m) { m.elapsedMs = 20000; }, false, {{1097, 20, 30}}},
        {"volume", 2500, [](MpdStatus& m) { m.volume = 80; }, false, {{1007, 204, 0}}},
        {"pause", 2500, [](MpdStatus& m) { m.state = MpdStatus::State::Paused; }, false, {{1098, 20, 30}}},
        {"paused time does not run", 9000, [](MpdStatus&) {}, false, {}},
        {"next song, shuffle", 9000, [](MpdStatus& m) { m.songPos = 3; m.random = true; m.elapsedMs = 0; m.length = 12; },
         false, {{1003, 3, 0}, {1098, 0, 12}, {1001, 1, 0}}},
        {"stopped, no song", 9500, [](MpdStatus& m) { m.state = MpdStatus::State::Stopped; m.songPos = -1; m.sampleRate = 0; m.bitRate = 0; },
         false, {{1003, 0, 0}, {1002, 0, 0}, {1096, 0, 0}}},
    };
    // One report serves all steps, because it compares each status with what it reported earlier.
    // The status also carries over, so the steps depend on their order. At 2000 ms the position
    // expected from 1 s is 3 s, which matches and gives no record; at 2500 ms it is 3.5 s, so 20 s
    // counts as a seek.
    CMpdReport report;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(s);
        std::vector<std::vector<int>> got;
        for (const CMsg& m : report.Changes(s, t0 + std::chrono::milliseconds(step.afterMs), step.force))
            got.push_back({m.m_nCode, m.m_nValue1, m.m_nValue2});
        EXPECT_EQ(got, step.records);
    }
}
