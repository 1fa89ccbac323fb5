// The stand-in server's simulated player, driven by a clock of the test's own.
#include "link/MsgCodes.h"
#include "server/CSimPlayer.h"
#include "server/EqPresets.h"
#include "server/ServerText.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace zserver;
using namespace std::chrono_literals;

namespace {
using Rec = std::tuple<int, int, int>; // code, first value, second value

// Keeps the code and the two numbers of each record and drops both texts, so that whole answers
// compare against literals. Texts need checks of their own, as in the refresh and zone tests.
std::vector<Rec> Plain(const Records& records)
{
    std::vector<Rec> out;
    for (const CMsg& m : records)
        out.emplace_back(m.m_nCode, m.m_nValue1, m.m_nValue2);
    return out;
}

// The command number travels in the first value; the second is zero for transport commands.
CMsg Cmd(int number) { return CMsg(MSG_PLAYER_COMMAND, number, 0); }

// Five entries of known lengths: 100, 200, 300, 50 and 80 seconds.
std::vector<PlaylistEntry> Five()
{
    // The fourth field is the length in seconds. The last two come back in the opposite order in
    // record 1002: entry 0 holds 128 and 44 and is reported as {1002, 44, 128}.
    return {{"A", "Ann", "X", 100, 128, 44},
            {"B", "Ann", "X", 200, 192, 48},
            {"C", "Bo", "Y", 300, 256, 44},
            {"D", "Bo", "Y", 50, 320, 44},
            {"E", "Cy", "Z", 80, 160, 44}};
}

// The starting moment for each test. Time moves on from here only when a test adds to `now`, so
// the expected seconds are exact and need no tolerance for a slow machine.
const TimePoint kStart = TimePoint{} + std::chrono::seconds(1000);

// The members are public because the setup functions in the command table reach them through a
// SimPlayerTest&. A test body belongs to a derived class, and protected members would not be
// accessible from there through a reference to the base.
class SimPlayerTest : public ::testing::Test
{
public:
    SimPlayerTest() : player("t", 7) { player.SetPlaylist(Five()); }

    // Hands the message over at the current test time. To let time pass before a command, advance
    // `now` first.
    Records Do(const CMsg& msg) { return player.Handle(msg, now); }

    CSimPlayer player;
    TimePoint now = kStart;
};
} // namespace

TEST_F(SimPlayerTest, TransportCommandsReportTheNewState)
{
    // One row of the table: `setup` brings a new player into the wanted state and its records are
    // thrown away; only the answer to `command` is compared.
    struct Case
    {
        const char* name;
        std::function<void(SimPlayerTest&)> setup;
        int command;
        std::vector<Rec> expected;
        PlayState state;
    };
    // Returns a setup function rather than acting at once. Index and time are captured by value
    // because the function runs later, when the parameters of this call are gone.
    const auto playingAt = [](int index, std::chrono::seconds elapsed) {
        return [index, elapsed](SimPlayerTest& t) {
            t.Do(CMsg(MSG_PLAY_ITEM, index, 0));
            t.now += elapsed;
        };
    };
    // Builds on playingAt, so it captures a copy of it. If the 30 seconds counted, the rows that
    // resume from 20 s would report 50 instead of 20.
    const auto pausedAt = [playingAt](int index, std::chrono::seconds elapsed) {
        return [=](SimPlayerTest& t) {
            playingAt(index, elapsed)(t);
            t.Do(Cmd(PLAYER_PAUSE));
            t.now += 30s; // time does not pass while paused
        };
    };
    const auto none = [](SimPlayerTest&) {};
    // A change of entry is answered by the index (1003), the track data (1002) and then the state
    // record: 1097 playing, 1098 paused or 1096 stopped, the first two with elapsed time and
    // length. A seek inside the track sends the state record alone. Skipping 5 s from 47 s in the
    // 50 s track passes its end, so entry 4 starts at 0; the 2 s beyond are not carried over.
    const std::vector<Case> cases = {
        {"play from stopped", none, PLAYER_PLAY, {{1003, 0, 0}, {1002, 44, 128}, {1097, 0, 100}}, PlayState::Playing},
        {"play while playing restarts", playingAt(1, 20s), PLAYER_PLAY, {{1003, 1, 0}, {1002, 48, 192}, {1097, 0, 200}}, PlayState::Playing},
        {"play while paused resumes", pausedAt(1, 20s), PLAYER_PLAY, {{1097, 20, 200}}, PlayState::Playing},
        {"pause while playing", playingAt(2, 42s), PLAYER_PAUSE, {{1098, 42, 300}}, PlayState::Paused},
        {"pause while paused resumes", pausedAt(2, 42s), PLAYER_PAUSE, {{1097, 42, 300}}, PlayState::Playing},
        {"pause while stopped", none, PLAYER_PAUSE, {{1096, 0, 0}}, PlayState::Stopped},
        {"stop", playingAt(2, 10s), PLAYER_STOP, {{1096, 0, 0}}, PlayState::Stopped},
        {"next while playing", playingAt(0, 10s), PLAYER_NEXT, {{1003, 1, 0}, {1002, 48, 192}, {1097, 0, 200}}, PlayState::Playing},
        {"next on the last entry wraps", playingAt(4, 10s), PLAYER_NEXT, {{1003, 0, 0}, {1002, 44, 128}, {1097, 0, 100}}, PlayState::Playing},
        {"next while stopped stays stopped", none, PLAYER_NEXT, {{1003, 1, 0}, {1002, 48, 192}, {1096, 0, 0}}, PlayState::Stopped},
        {"previous on the first entry wraps", playingAt(0, 10s), PLAYER_PREVIOUS, {{1003, 4, 0}, {1002, 44, 160}, {1097, 0, 80}}, PlayState::Playing},
        {"previous while paused stays paused", pausedAt(2, 10s), PLAYER_PREVIOUS, {{1003, 1, 0}, {1002, 48, 192}, {1098, 0, 200}}, PlayState::Paused},
        {"back 5 s", playingAt(2, 42s), PLAYER_BACK_5S, {{1097, 37, 300}}, PlayState::Playing},
        {"back 5 s near the start", playingAt(2, 3s), PLAYER_BACK_5S, {{1097, 0, 300}}, PlayState::Playing},
        {"forward 5 s while paused", pausedAt(2, 42s), PLAYER_FORWARD_5S, {{1098, 47, 300}}, PlayState::Paused},
        {"forward 5 s past the end moves on", playingAt(3, 47s), PLAYER_FORWARD_5S, {{1003, 4, 0}, {1002, 44, 160}, {1097, 0, 80}}, PlayState::Playing},
        {"forward 5 s while stopped", none, PLAYER_FORWARD_5S, {{1096, 0, 0}}, PlayState::Stopped},
        {"repeat", none, PLAYER_REPEAT, {{1001, 0, 1}}, PlayState::Stopped},
        {"shuffle", none, PLAYER_SHUFFLE, {{1001, 1, 0}}, PlayState::Stopped},
        {"auxiliary button", playingAt(2, 1s), PLAYER_AUX1, {}, PlayState::Playing},
        {"unknown number", none, 12345, {}, PlayState::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player, list and time for each row: repeat, shuffle and the current entry would
        // otherwise leak from one row into the next.
        player = CSimPlayer("t", 7);
        player.SetPlaylist(Five());
        now = kStart;
        c.setup(*this);
        // The command has to run before State() is read below, since the answer and the new state
        // are both results of this one call.
        EXPECT_EQ(Plain(Do(Cmd(c.command))), c.expected);
        EXPECT_EQ(player.State(), c.state);
    }
}

TEST_F(SimPlayerTest, ElapsedTimeFollowsTheClockAndTrackEndsMoveOn)
{
    Do(CMsg(MSG_PLAY_ITEM, 0, 0));
    now += 40s;
    EXPECT_EQ(player.ElapsedSeconds(now), 40);
    EXPECT_TRUE(player.Tick(now).size() <= 1); // at most the periodic report

    // The 2 seconds beyond the end are carried into the next track, which is therefore reported at
    // 2 s and not at 0.
    now += 62s; // 102 s into a 100 s track
    EXPECT_EQ(Plain(player.Tick(now)), (std::vector<Rec>{{1003, 1, 0}, {1002, 48, 192}, {1097, 2, 200}}));
    EXPECT_EQ(player.CurrentIndex(), 1);

    // A long jump crosses several tracks at once: 198 + 300 + 50 + 3 seconds.
    now += 551s;
    // Only the entry finally reached is announced. C and D are crossed within this one Tick and
    // get no records of their own.
    EXPECT_EQ(Plain(player.Tick(now)), (std::vector<Rec>{{1003, 4, 0}, {1002, 44, 160}, {1097, 3, 80}}));
}

TEST_F(SimPlayerTest, TheEndOfTheListStopsUnlessRepeatIsOn)
{
    Do(CMsg(MSG_PLAY_ITEM, 4, 0));
    now += 81s;
    // With repeat off the player stops and stays on index 4, whereas the next command wraps to
    // entry 0 even without repeat. The index and track data are still sent ahead of the stopped
    // record.
    EXPECT_EQ(Plain(player.Tick(now)), (std::vector<Rec>{{1003, 4, 0}, {1002, 44, 160}, {1096, 0, 0}}));
    EXPECT_EQ(player.State(), PlayState::Stopped);

    // Repeat is switched on while stopped and holds for the playback started afterwards. Now 81 s
    // into the 80 s track wraps to entry 0 with 1 s already elapsed.
    Do(Cmd(PLAYER_REPEAT));
    Do(CMsg(MSG_PLAY_ITEM, 4, 0));
    now += 81s;
    EXPECT_EQ(Plain(player.Tick(now)), (std::vector<Rec>{{1003, 0, 0}, {1002, 44, 128}, {1097, 1, 100}}));
}

TEST_F(SimPlayerTest, ShuffleNeverPicksTheSameEntryTwiceInARow)
{
    Do(Cmd(PLAYER_SHUFFLE));
    Do(CMsg(MSG_PLAY_ITEM, 2, 0));
    // Tests a property of the picks and not a fixed sequence, so a different random order does not
    // break it. Fifty steps give a repeated pick plenty of chances to show.
    for (int i = 0; i < 50; ++i) {
        // Read before the command, because Do changes the current index.
        const int before = player.CurrentIndex();
        Do(Cmd(PLAYER_NEXT));
        EXPECT_NE(player.CurrentIndex(), before);
        EXPECT_TRUE(player.Playlist().Valid(player.CurrentIndex()));
    }
}

TEST_F(SimPlayerTest, PlayingIsReportedPeriodicallyOnly)
{
    Do(CMsg(MSG_PLAY_ITEM, 2, 0));
    now += 1s;
    // One second after the start, which was itself answered with a playing record, no report is
    // due yet.
    EXPECT_TRUE(player.Tick(now).empty());
    now += kPlayReportPeriod;
    // 1 s plus the period gives 6 s, so this line also ties the test to a period of 5 s; changing
    // kPlayReportPeriod means changing the 6.
    EXPECT_EQ(Plain(player.Tick(now)), (std::vector<Rec>{{1097, 6, 300}}));
    // A second Tick at the same moment stays silent: sending a report starts the wait for the next
    // one.
    EXPECT_TRUE(player.Tick(now).empty());
    Do(Cmd(PLAYER_PAUSE));
    now += 60s;
    // A paused player sends no periodic report, however long the pause.
    EXPECT_TRUE(player.Tick(now).empty());
}

TEST_F(SimPlayerTest, SlidersClampAndSeek)
{
    struct Case
    {
        int value, subCode;
        Rec expected;
    };
    // Each answer carries volume and balance together, so the order of the rows matters. The
    // volume rows come first, while the balance is still 0, and the last of them leaves the volume
    // at 0, which the balance rows then expect. Volume is clamped to 0..255 and balance to
    // -127..127.
    const std::vector<Case> cases = {
        {200, SLIDER_VOLUME, {1007, 200, 0}},   {300, SLIDER_VOLUME, {1007, 255, 0}},
        {-5, SLIDER_VOLUME, {1007, 0, 0}},      {-40, SLIDER_BALANCE, {1007, 0, -40}},
        {-200, SLIDER_BALANCE, {1007, 0, -127}}, {500, SLIDER_BALANCE, {1007, 0, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Plain(Do(CMsg(MSG_SLIDER_VALUE, c.value, c.subCode))), std::vector<Rec>{c.expected});
    }
    // There is nothing to seek in while stopped, so the answer is the unchanged stopped state.
    EXPECT_EQ(Plain(Do(CMsg(MSG_SLIDER_VALUE, 500, SLIDER_POSITION))), (std::vector<Rec>{{1096, 0, 0}}));
    Do(CMsg(MSG_PLAY_ITEM, 2, 0));
    now += 3s;
    // The position is in thousandths of the length: 500 of 1000 in a 300 s track is 150 s,
    // whatever time had elapsed before.
    EXPECT_EQ(Plain(Do(CMsg(MSG_SLIDER_VALUE, 500, SLIDER_POSITION))), (std::vector<Rec>{{1097, 150, 300}}));
    now += 10s;
    // The clock runs on from the new position: 150 + 10.
    EXPECT_EQ(player.ElapsedSeconds(now), 160);
    EXPECT_EQ(Plain(Do(CMsg(MSG_SLIDER_VALUE, -3, SLIDER_POSITION))), (std::vector<Rec>{{1097, 0, 300}}));
    // An unknown sub-code gets no answer.
    EXPECT_TRUE(Do(CMsg(MSG_SLIDER_VALUE, 5, 99)).empty());
}

TEST_F(SimPlayerTest, EqualizerValuesAreClampedAndEchoed)
{
    // Each row pairs a message with its expected answer. Index 3 and index 10 clamp to 0..63, and
    // index 11 is a switch, so 5 becomes 1. Indexes outside 0..12 are dropped without an answer,
    // as are the numbers 100 and 118 under code 400.
    const std::vector<std::pair<Rec, std::vector<Rec>>> cases = {
        {{300, 40, 3}, {{300, 40, 3}}}, {{300, 70, 3}, {{300, 63, 3}}}, {{300, -1, 10}, {{300, 0, 10}}},
        {{300, 5, 11}, {{300, 1, 11}}}, {{300, 0, 12}, {{300, 0, 12}}}, {{300, 9, 13}, {}},
        {{300, 9, -1}, {}},             {{400, 100, 0}, {}},            {{400, 118, 0}, {}},
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(std::get<1>(in));
        EXPECT_EQ(Plain(Do(CMsg(std::get<0>(in), std::get<1>(in), std::get<2>(in)))), expected);
    }
    // The clamped value is what is stored, not just what is echoed. Index 3 was set twice, to 40
    // and then to 70, and holds 63.
    EXPECT_EQ(player.Eq(3), 63);
    EXPECT_EQ(player.Eq(11), 1);
}

TEST_F(SimPlayerTest, APresetSetsTheTenBandsAndLeavesThePreamplifier)
{
    // Gives the preamplifier a known value first, so that a preset writing to it would show below.
    Do(CMsg(MSG_EQ_VALUE, 40, EQ_PREAMP));
    const std::vector<Rec> rock = {{300, 19, 0}, {300, 24, 1}, {300, 41, 2}, {300, 45, 3}, {300, 38, 4},
                                   {300, 25, 5}, {300, 17, 6}, {300, 14, 7}, {300, 14, 8}, {300, 14, 9}};
    // Ten records come back, one for each band in index order, and none for the preamplifier.
    EXPECT_EQ(Plain(Do(CMsg(MSG_EQ_PRESET, 113, 0))), rock);
    EXPECT_EQ(player.Eq(EQ_PREAMP), 40);
    // Another preset number gives 48 in the last band where the first gave 14, so the number does
    // select the values.
    EXPECT_EQ(Plain(Do(CMsg(MSG_EQ_PRESET, 101, 0)))[9], (Rec{300, 48, 9}));
}

TEST_F(SimPlayerTest, RefreshSendsTheWholeStateInOrder)
{
    Do(CMsg(MSG_SLIDER_VALUE, 99, SLIDER_VOLUME));
    player.SetZones({{"Kitchen", true}, {"Patio", false}}, {});
    const Records r = Do(CMsg(MSG_REFRESH, 0, 0));
    // Seven state records and then the equalizer indexes 0 to 12. This has to be an ASSERT,
    // because the lines below index into the vector.
    ASSERT_EQ(r.size(), 7u + 13u);
    const std::vector<Rec> all = Plain(r);
    const std::vector<Rec> head(all.begin(), all.begin() + 7);
    // The player is untouched but for the volume and zones: repeat and shuffle off, entry 0,
    // automatic refresh off with an interval of 1000, and stopped.
    EXPECT_EQ(head, (std::vector<Rec>{{1001, 0, 0}, {1002, 44, 128}, {1003, 0, 0}, {1006, 0, 1000}, {1007, 99, 0},
                                      {1008, 0, 0}, {1096, 0, 0}}));
    // Plain drops the texts, so the zone list, sixth in the sequence, is looked at in the records
    // themselves.
    EXPECT_EQ(ToUtf8(r[5].m_strText1), "Kitchen:1:Patio:0:");
    EXPECT_EQ(ToUtf8(r[5].m_strText2), "Kitchen");
    for (int i = 0; i <= 12; ++i) {
        EXPECT_EQ(r[7 + static_cast<std::size_t>(i)].m_nCode, MSG_EQ_VALUE);
        EXPECT_EQ(r[7 + static_cast<std::size_t>(i)].m_nValue2, i);
    }
}

TEST_F(SimPlayerTest, ZonesFollowTheClientsChoiceAmongTheServersOwn)
{
    player.SetZones({{"Kitchen", true}, {"Patio", false}}, {});
    EXPECT_EQ(player.CurrentZone(), "Kitchen");
    // The client may switch the server's zones but not add any: "Attic" is missing from the
    // answer, while the flags of the other two are taken over. The second text names the current
    // zone.
    const Records r = Do(CMsg(MSG_SELECT_ZONES, 0, 0, "Kitchen:0:Patio:1:Attic:1:", "Patio"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].m_nCode, MSG_ZONE_LIST);
    EXPECT_EQ(ToUtf8(r[0].m_strText1), "Kitchen:0:Patio:1:");
    EXPECT_EQ(ToUtf8(r[0].m_strText2), "Patio");
    // An unknown current zone keeps the one before.
    EXPECT_EQ(ToUtf8(Do(CMsg(MSG_SELECT_ZONES, 0, 0, "", "Attic"))[0].m_strText2), "Patio");
}

TEST(ZoneListText, GroupsOfNameAndFlag)
{
    // A group counts only when a colon closes its flag, so a trailing "Patio" or "Patio:0" is
    // dropped. A flag other than 1, such as "yes" or an empty one, means off.
    const std::vector<std::pair<std::string, std::vector<Zone>>> cases = {
        {"Kitchen:1:Patio:0:", {{"Kitchen", true}, {"Patio", false}}},
        {"", {}},
        {"Kitchen:1:Patio", {{"Kitchen", true}}},
        {"Kitchen:1:Patio:0", {{"Kitchen", true}}},
        {"A:yes:B::", {{"A", false}, {"B", false}}},
        {"Süd:1:", {{"Süd", true}}},
    };
    for (const auto& [text, zones] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseZoneList(text), zones);
    }
    // The text ends with a colon as well; without it the parser would lose the last zone.
    EXPECT_EQ(FormatZoneList({{"Kitchen", false}, {"Patio", true}}), "Kitchen:0:Patio:1:");
}

TEST_F(SimPlayerTest, AutomaticRefreshIsEchoedClampedAndReportsTheState)
{
    // The interval is in milliseconds and clamped to 100..600000; a switch value such as 7 is
    // taken as 1. The echo lets the client see what really applies.
    EXPECT_EQ(Plain(Do(CMsg(MSG_AUTO_REFRESH, 1, 50))), (std::vector<Rec>{{1006, 1, 100}}));
    EXPECT_EQ(Plain(Do(CMsg(MSG_AUTO_REFRESH, 7, 9000000))), (std::vector<Rec>{{1006, 1, 600000}}));
    Do(CMsg(MSG_AUTO_REFRESH, 1, 2000));
    now += 1s;
    EXPECT_TRUE(player.Tick(now).empty());
    now += 1s;
    // Due after two full seconds, and sent although the player is stopped, unlike the periodic
    // playing report.
    EXPECT_EQ(Plain(player.Tick(now)), (std::vector<Rec>{{1096, 0, 0}}));
    // Switching off must also end the schedule, so ten seconds later nothing is due.
    Do(CMsg(MSG_AUTO_REFRESH, 0, 2000));
    now += 10s;
    EXPECT_TRUE(player.Tick(now).empty());
}

TEST_F(SimPlayerTest, ALoadStartsAtTheFirstEntryAndKeepsPlaying)
{
    Do(CMsg(MSG_PLAY_ITEM, 3, 0));
    const std::string before = player.Playlist().Stamp();
    // `false` replaces the list. Playback goes on from index 0 although entry 3 was current, and
    // the unknown length is passed on as -1.
    const Records r = player.LoadEntries({{"N", "", "", -1, 0, 0}}, false, now);
    EXPECT_EQ(Plain(r), (std::vector<Rec>{{1003, 0, 0}, {1002, 0, 0}, {1097, 0, -1}}));
    // A changed list gets a new stamp, by which a client can tell that its copy is out of date.
    EXPECT_NE(player.Playlist().Stamp(), before);
    // A track without a length never ends by itself.
    now += 100000s;
    EXPECT_EQ(player.CurrentIndex(), 0);
    EXPECT_TRUE(player.Tick(now).size() <= 1);

    // Adding keeps the current entry.
    EXPECT_TRUE(player.LoadEntries({{"M", "", "", 10, 0, 0}}, true, now).empty());
    // The new entry was appended: two entries in all and no records, since neither the current
    // entry nor the state changed.
    EXPECT_EQ(player.Playlist().Size(), 2);
    EXPECT_EQ(player.CurrentIndex(), 0);
}

TEST_F(SimPlayerTest, PlayItemOutsideTheListDoesNothing)
{
    // Valid indexes are 0 to 4, so 5 is the first one beyond the end. The move further down has a
    // valid source and only its target is outside.
    EXPECT_TRUE(Do(CMsg(MSG_PLAY_ITEM, 5, 0)).empty());
    EXPECT_TRUE(Do(CMsg(MSG_PLAY_ITEM, -1, 0)).empty());
    EXPECT_TRUE(Do(CMsg(MSG_REMOVE_ITEM, 5, 0)).empty());
    EXPECT_TRUE(Do(CMsg(MSG_MOVE_ITEM, 4, 5)).empty());
    EXPECT_EQ(player.Playlist().Size(), 5);
    EXPECT_EQ(player.State(), PlayState::Stopped);
}
