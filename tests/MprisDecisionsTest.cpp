// The media-player service's decisions: records for calls, properties for states, jumps, the bus.
#include "app/MprisDecisions.h"

#include "link/MsgCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The defaults put a track of 200 seconds at second 50, so each case only has to name what it
// changes. Times here are whole seconds, while the values of the bus are in microseconds.
MprisSnapshot Connected(int playState, int length = 200, int elapsed = 50, int index = 2)
{
    MprisSnapshot s;
    s.connected = true;
    s.playState = playState;
    s.trackLength = length;
    s.elapsed = elapsed;
    s.trackIndex = index;
    s.volume = 60;
    return s;
}

// Play states as the snapshot holds them. The tests expect kNoState to act like kStopped: Play
// sends the play button and the status reads "Stopped".
constexpr int kStopped = 0, kPlaying = 1, kPaused = 3, kNoState = -1;
constexpr int64_t kSecond = 1000000;

// Returning an optional lets a table hold this beside std::nullopt, which stands for "send
// nothing". The last field is 0 here; in a slider's record it says which slider moved.
std::optional<PlayerRecord> Button(int command) { return PlayerRecord{MSG_PLAYER_COMMAND, command, 0}; }
// The value is the place in the track in thousandths of its length: second 120 of 240 is 500, and
// the end is 1000.
std::optional<PlayerRecord> Position(int value) { return PlayerRecord{MSG_SLIDER_VALUE, value, SLIDER_POSITION}; }

} // namespace

// Play and Pause each ask for one definite state, but button 40046 pauses and resumes in turn. The
// play state therefore decides whether a call may send it: Pause on a paused player must send
// nothing, while PlayPause sends the same button from either state.
TEST(MprisDecisions, CallsSendTheTransportButtonsRecords)
{
    const struct
    {
        MprisCall call;
        int playState;
        std::optional<PlayerRecord> expected;
    } cases[] = {
        {MprisCall::Play, kStopped, Button(40045)},
        {MprisCall::Play, kNoState, Button(40045)},
        {MprisCall::Play, kPaused, Button(40046)}, // resumes where it stands
        {MprisCall::Play, kPlaying, std::nullopt},
        {MprisCall::Pause, kPlaying, Button(40046)},
        {MprisCall::Pause, kPaused, std::nullopt}, // the pause button would resume
        {MprisCall::Pause, kStopped, std::nullopt},
        {MprisCall::PlayPause, kStopped, Button(40045)},
        {MprisCall::PlayPause, kPlaying, Button(40046)},
        {MprisCall::PlayPause, kPaused, Button(40046)},
        {MprisCall::Stop, kPlaying, Button(40047)},
        {MprisCall::Stop, kStopped, Button(40047)},
        {MprisCall::Next, kPaused, Button(40048)},
        {MprisCall::Previous, kPlaying, Button(40044)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordForCall(c.call, Connected(c.playState)), c.expected)
            << int(c.call) << " in state " << c.playState;
        // A default snapshot is not connected, and then no call gives a record, whatever the table
        // expects for it.
        EXPECT_EQ(RecordForCall(c.call, MprisSnapshot{}), std::nullopt) << "disconnected";
    }
}

// The target is the elapsed time plus the offset, then scaled by the length: 50 s + 10 s = 60 s,
// and 60 of 200 is 300 on the slider. A target before the start is held at 0, but one beyond the
// end becomes the next-track button.
TEST(MprisDecisions, SeekMovesThePositionSliderOrGoesToTheNextTrack)
{
    // Adding the elapsed 50 seconds to kMax would not fit in int64_t. These two offsets check that
    // the largest values still end as "past the end" and "before the start" and do not wrap round.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // In the row with an offset of one microsecond, 100 of 240 seconds is 416.67 thousandths, and
    // the expected 416 shows that the fraction is dropped, not rounded. The last two rows have no
    // usable length to divide by, so nothing is sent.
    const struct
    {
        int elapsed;
        int length;
        int64_t offsetUs;
        std::optional<PlayerRecord> expected;
    } cases[] = {
        {50, 200, 10 * kSecond, Position(300)},
        {50, 200, -10 * kSecond, Position(200)},
        {50, 200, -60 * kSecond, Position(0)},    // before the start: the start
        {50, 200, 150 * kSecond, Position(1000)}, // exactly the end
        {190, 200, 20 * kSecond, Button(40048)},  // past the end: the next track
        {100, 240, 1, Position(416)},             // truncated like the slider's own value
        {50, 200, kMax, Button(40048)},
        {50, 200, kMin, Position(0)},
        {50, -1, 5 * kSecond, std::nullopt}, // no length: the slider is off
        {0, 0, 5 * kSecond, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordForSeek(c.offsetUs, Connected(kPlaying, c.length, c.elapsed)), c.expected)
            << c.elapsed << "/" << c.length << " by " << c.offsetUs;
    EXPECT_EQ(RecordForSeek(kSecond, MprisSnapshot{}), std::nullopt);
}

// This call names an absolute place and the track it is meant for. Unlike a seek, a place outside
// the track is ignored, neither held at the border nor turned into the next track.
TEST(MprisDecisions, SetPositionOnlyForTheCurrentTrackAndWithinIt)
{
    const MprisSnapshot s = Connected(kPlaying, 240, 10, 2);
    // The id is a D-Bus object path that ends in the track's index in the list, here 2 as in the
    // snapshot above.
    const std::string current = "/org/mpris/MediaPlayer2/zandrel/track/2";
    EXPECT_EQ(MprisTrackId(2), current);
    EXPECT_EQ(RecordForSetPosition(current, 120 * kSecond, s), Position(500));
    EXPECT_EQ(RecordForSetPosition(current, 0, s), Position(0));
    EXPECT_EQ(RecordForSetPosition(current, 240 * kSecond, s), Position(1000));
    // The end itself is still allowed, and one microsecond more is not. The check is made on
    // microseconds, before the scaling to 1000 steps could hide the difference.
    EXPECT_EQ(RecordForSetPosition(current, 240 * kSecond + 1, s), std::nullopt);
    EXPECT_EQ(RecordForSetPosition(current, -1, s), std::nullopt);
    // A client may still hold the id of a track that has since changed; its request must not move
    // the track now playing.
    EXPECT_EQ(RecordForSetPosition("/org/mpris/MediaPlayer2/zandrel/track/3", kSecond, s), std::nullopt);
    // With index -1 there is no current track, and a caller that names the "no track" id does not
    // get a match from that.
    EXPECT_EQ(RecordForSetPosition(kMprisNoTrack, kSecond, Connected(kPlaying, 240, 10, -1)), std::nullopt);
    EXPECT_EQ(RecordForSetPosition(current, kSecond, Connected(kPlaying, -1, 10, 2)), std::nullopt);
}

TEST(MprisDecisions, VolumeMapsOntoTheVolumeSlider)
{
    const struct
    {
        double volume;
        std::optional<int> value;
    } cases[] = {
        {0.0, 0}, {0.5, 128}, {1.0, 255}, {1.7, 255}, {-0.2, 0}, {0.2, 51}, {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<PlayerRecord> r = RecordForVolume(c.volume, Connected(kPlaying));
        if (c.value)
            EXPECT_EQ(r, (PlayerRecord{MSG_SLIDER_VALUE, *c.value, SLIDER_VOLUME})) << c.volume;
        else
            EXPECT_EQ(r, std::nullopt) << c.volume;
    }
    EXPECT_EQ(RecordForVolume(0.5, MprisSnapshot{}), std::nullopt);
}

TEST(MprisDecisions, PropertiesFollowTheState)
{
    const MprisPlayerProperties off = MprisPropertiesFor(MprisSnapshot{});
    EXPECT_EQ(off.playbackStatus, "Stopped");
    EXPECT_EQ(off.trackId, kMprisNoTrack);
    // One true flag would make the whole expression true, so this checks that all six are off
    // while disconnected.
    EXPECT_FALSE(off.canPlay || off.canPause || off.canGoNext || off.canGoPrevious || off.canSeek || off.canControl);

    MprisSnapshot s = Connected(kPlaying, 200, 50, 4);
    // The last four bytes are one UTF-8 character from beyond the 16-bit range, which checks that
    // the title survives the way through wxString and back to UTF-8 unchanged.
    s.title = wxString::FromUTF8("Été \xF0\x9F\x8E\xB5");
    s.volume = 255;
    const MprisPlayerProperties on = MprisPropertiesFor(s);
    EXPECT_EQ(on.playbackStatus, "Playing");
    EXPECT_EQ(on.trackId, "/org/mpris/MediaPlayer2/zandrel/track/4");
    EXPECT_EQ(on.lengthUs, 200 * kSecond);
    EXPECT_EQ(on.title, "Été \xF0\x9F\x8E\xB5");
    // An exact comparison is fine here, as 255 / 255 is exactly 1.0.
    EXPECT_EQ(on.volume, 1.0);
    EXPECT_TRUE(on.canPlay && on.canPause && on.canGoNext && on.canGoPrevious && on.canSeek && on.canControl);

    const struct
    {
        int playState;
        int length;
        const char* status;
        bool canSeek;
    } states[] = {
        {kPaused, 200, "Paused", true},
        {kStopped, -2, "Stopped", false},
        {kNoState, 0, "Stopped", false},
        {kPlaying, -1, "Playing", false}, // the server has no length for it
    };
    for (const auto& c : states) {
        const MprisPlayerProperties p = MprisPropertiesFor(Connected(c.playState, c.length));
        EXPECT_EQ(p.playbackStatus, c.status) << c.playState;
        EXPECT_EQ(p.canSeek, c.canSeek) << c.playState;
        // Lengths below 1, such as -2 for a stopped player, must come out as 0 and not as negative
        // microseconds.
        EXPECT_EQ(p.lengthUs, c.length >= 1 ? c.length * kSecond : 0) << c.playState;
    }

    EXPECT_EQ(MprisPositionUs(Connected(kPlaying, 200, 50)), 50 * kSecond);
    EXPECT_EQ(MprisPositionUs(Connected(kPaused, 200, 7)), 7 * kSecond);
    EXPECT_EQ(MprisPositionUs(Connected(kStopped, -2, 0)), 0);
    EXPECT_EQ(MprisPositionUs(MprisSnapshot{}), 0);
}

TEST(MprisDecisions, ChangedPropertiesNameWhatDiffers)
{
    const MprisSnapshot base = Connected(kPlaying, 200, 50, 1);
    const MprisPlayerProperties before = MprisPropertiesFor(base);
    EXPECT_TRUE(ChangedMprisProperties(before, before).empty());

    MprisSnapshot later = base;
    later.elapsed = 120; // the position is read, never signalled
    EXPECT_TRUE(ChangedMprisProperties(before, MprisPropertiesFor(later)).empty());

    // The title has no property of its own on the bus; it travels inside Metadata, so that is the
    // name reported. The names come in a fixed order, which the comparison of vectors checks too.
    later.title = "New";
    later.volume = 200;
    EXPECT_EQ(ChangedMprisProperties(before, MprisPropertiesFor(later)),
              (std::vector<std::string>{"Metadata", "Volume"}));

    MprisSnapshot stopped = base;
    stopped.playState = kStopped;
    // The lost length changes two properties: the length inside Metadata goes to 0, and without a
    // length CanSeek turns false.
    stopped.trackLength = -2;
    EXPECT_EQ(ChangedMprisProperties(before, MprisPropertiesFor(stopped)),
              (std::vector<std::string>{"PlaybackStatus", "Metadata", "CanSeek"}));

    // CanControl also goes from true to false here, yet it is not in the list: MPRIS defines it as
    // a property whose changes are not signalled.
    EXPECT_EQ(ChangedMprisProperties(before, MprisPropertiesFor(MprisSnapshot{})),
              (std::vector<std::string>{"PlaybackStatus", "Metadata", "Volume", "CanPlay", "CanPause", "CanGoNext",
                                        "CanGoPrevious", "CanSeek"}));
}

// While playing, the position is expected to advance by the seconds that passed; while paused, it
// should stay. Only a clear departure from that, within one track that was already playing or
// paused, counts as a jump.
TEST(MprisDecisions, PositionJumpsAreTellingApartFromTheClock)
{
    // In the sixth row even 30 seconds of playing would only reach 80, so 90 is a jump. In the row
    // of 6000 seconds the position is 60 seconds behind, far more than two, and still no jump: the
    // tolerance grows with the time passed.
    const struct
    {
        MprisSnapshot before;
        MprisSnapshot after;
        double seconds;
        bool jumped;
    } cases[] = {
        {Connected(kPlaying, 200, 50), Connected(kPlaying, 200, 60), 10.0, false}, // played on
        {Connected(kPlaying, 200, 50), Connected(kPlaying, 200, 52), 0.5, false},  // within two seconds
        {Connected(kPlaying, 200, 50), Connected(kPlaying, 200, 120), 1.0, true},  // a seek forward
        {Connected(kPlaying, 200, 50), Connected(kPlaying, 200, 10), 1.0, true},   // a seek back
        {Connected(kPaused, 200, 50), Connected(kPaused, 200, 50), 30.0, false},   // paused stands still
        {Connected(kPaused, 200, 50), Connected(kPlaying, 200, 90), 30.0, true},
        {Connected(kPlaying, 200, 50, 1), Connected(kPlaying, 200, 0, 2), 1.0, false}, // another track
        {Connected(kStopped, -2, 0), Connected(kPlaying, 200, 80), 1.0, false},        // starting to play
        {Connected(kPlaying, 200, 50), Connected(kStopped, -2, 0), 1.0, false},
        {Connected(kPlaying, 7000, 0), Connected(kPlaying, 7000, 5940), 6000.0, false}, // the clock's drift
        {MprisSnapshot{}, Connected(kPlaying, 200, 80), 1.0, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MprisPositionJumped(cases[i].before, cases[i].after, cases[i].seconds), cases[i].jumped) << i;
}

TEST(MprisDecisions, SessionBusFromTheEnvironmentOrTheRuntimeFolderOnly)
{
    // Stands in for the check of the file system, so no real socket is needed. The inner lambda
    // copies the path because it outlives the argument it was made from.
    const auto socketAt = [](const std::string& expected) {
        return [expected](const std::string& path) { return path == expected; };
    };
    const auto none = [](const std::string&) { return false; };
    // The address from the environment wins and is not checked: the predicate would deny /tmp/b.
    // An empty variable counts as unset, as the next line shows.
    EXPECT_EQ(SessionBusAddress("unix:path=/tmp/b", "/run/user/7", socketAt("/run/user/7/bus")), "unix:path=/tmp/b");
    EXPECT_EQ(SessionBusAddress("", "/run/user/7", socketAt("/run/user/7/bus")), "unix:path=/run/user/7/bus");
    // In a D-Bus address a comma separates the keys, so it must be escaped, as is the blank;
    // slashes stay as they are.
    EXPECT_EQ(SessionBusAddress(nullptr, "/tmp/my run,x", socketAt("/tmp/my run,x/bus")),
              "unix:path=/tmp/my%20run%2cx/bus");
    EXPECT_EQ(SessionBusAddress(nullptr, "/run/user/7", none), std::nullopt);
    EXPECT_EQ(SessionBusAddress(nullptr, nullptr, none), std::nullopt);
    EXPECT_EQ(SessionBusAddress("", "", none), std::nullopt);

    // The number is used only when the first argument asks for a name of its own. It follows a
    // word because no element of a bus name may begin with a digit.
    EXPECT_EQ(MprisBusNameFor(false, 42), "org.mpris.MediaPlayer2.zandrel");
    EXPECT_EQ(MprisBusNameFor(true, 42), "org.mpris.MediaPlayer2.zandrel.instance42");
}

TEST(MprisDecisions, MetadataTakesTheServersTrackAndFallsBackToTheRowText)
{
    MprisSnapshot plain = Connected(kPlaying, -1);
    plain.title = "Echo - Echo Two";
    MprisPlayerProperties p = MprisPropertiesFor(plain);
    EXPECT_EQ(p.title, "Echo - Echo Two"); // an original server: the row text, as before
    EXPECT_EQ(p.artist, "");
    EXPECT_EQ(p.lengthUs, 0);

    MprisSnapshot told = plain;
    // Title, artist, album and length of the track as the server tells them; they take precedence
    // over the row text in the title.
    told.track = {"Echo Two", "Echo", "Echo", 200, "echo/02.flac"};
    told.artPath = "/tmp/cache dir/a.png";
    p = MprisPropertiesFor(told);
    EXPECT_EQ(p.title, "Echo Two");
    EXPECT_EQ(p.artist, "Echo");
    EXPECT_EQ(p.album, "Echo");
    EXPECT_EQ(p.lengthUs, 200 * kSecond); // the server's length where the state has none
    EXPECT_EQ(p.artUrl, "file:///tmp/cache%20dir/a.png");
    // CanSeek is not reported, so the length taken from the server's track fills the metadata
    // only. Seeking still depends on the state's own length, which is -1 here.
    EXPECT_EQ(ChangedMprisProperties(MprisPropertiesFor(plain), p), std::vector<std::string>{"Metadata"});

    // An emptied playlist names no track and has none to go to.
    MprisSnapshot empty = told;
    // The track, the picture and the index are all still set in this snapshot; the flag alone must
    // override them.
    empty.playlistEmpty = true;
    p = MprisPropertiesFor(empty);
    EXPECT_EQ(p.trackId, kMprisNoTrack);
    EXPECT_EQ(p.title, "");
    EXPECT_EQ(p.artUrl, "");
    EXPECT_FALSE(p.canGoNext);
    EXPECT_FALSE(p.canGoPrevious);
}

TEST(MprisDecisions, ShuffleAndLoopStatusMapOntoTheirButtons)
{
    MprisSnapshot s = Connected(kPlaying);
    s.repeat = true;
    const MprisPlayerProperties p = MprisPropertiesFor(s);
    EXPECT_EQ(p.loopStatus, "Playlist");
    EXPECT_FALSE(p.shuffle);

    // The shuffle and repeat buttons toggle, so a record is sent only when the wanted state
    // differs from the present one.
    EXPECT_EQ(RecordForShuffle(true, s), Button(PLAYER_SHUFFLE));
    EXPECT_EQ(RecordForShuffle(false, s), std::nullopt); // already off
    // Two answers are kept apart: whether the status is a word MPRIS knows, spelled exactly, and
    // whether it needs a button. "Track" is known but sends nothing.
    const struct
    {
        const char* status;
        bool valid;
        std::optional<PlayerRecord> expected;
    } cases[] = {
        {"None", true, Button(PLAYER_REPEAT)},
        {"Playlist", true, std::nullopt},
        {"Track", true, std::nullopt}, // the remote player repeats its list only
        {"track", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so the check below passes only if the
        // function has set it.
        bool valid = !c.valid;
        EXPECT_EQ(RecordForLoopStatus(c.status, s, valid), c.expected) << c.status;
        EXPECT_EQ(valid, c.valid) << c.status;
    }
    bool valid = false;
    EXPECT_EQ(RecordForLoopStatus("None", MprisSnapshot{}, valid), std::nullopt) << "disconnected";
    EXPECT_EQ(RecordForShuffle(true, MprisSnapshot{}), std::nullopt);

    EXPECT_TRUE(IgnoredWhileAsleep(MprisCall::Pause));
    EXPECT_TRUE(IgnoredWhileAsleep(MprisCall::PlayPause));
    EXPECT_TRUE(IgnoredWhileAsleep(MprisCall::Stop));
    EXPECT_FALSE(IgnoredWhileAsleep(MprisCall::Play));
    EXPECT_FALSE(IgnoredWhileAsleep(MprisCall::Next));

    const auto isSocket = [](const std::string& path) { return path == "/var/run/dbus/system_bus_socket"; };
    // The predicate knows only the usual socket path, so this shows that an address from the
    // environment is taken without a check.
    EXPECT_EQ(SystemBusAddress("unix:path=/x", isSocket), "unix:path=/x");
    EXPECT_EQ(SystemBusAddress(nullptr, isSocket), "unix:path=/var/run/dbus/system_bus_socket");
    EXPECT_EQ(SystemBusAddress("", [](const std::string&) { return false; }), std::nullopt);
}
