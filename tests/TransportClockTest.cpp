// The transport view's clock decisions, as tables.
#include "skin/TransportClock.h"
#include "skin/TransportCommands.h"

#include <gtest/gtest.h>

#include <climits>

TEST(TransportClock, TimeValueIsMinutesTimesHundredPlusSeconds)
{
    struct Row { int seconds; int value; };
    const Row rows[] = {
        {0, 0}, {5, 5}, {59, 59}, {60, 100}, {150, 230}, {185, 305}, {3599, 5959}, {6000, 10000},
        {-5, -5}, {-65, -105}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TimeDisplayValue(r.seconds), r.value) << r.seconds;
}

TEST(TransportClock, ShownSecondsCountDownOnlyWithALength)
{
    struct Row { int elapsed; int length; bool remaining; int shown; };
    const Row rows[] = {
        {50, 200, false, 50},
        {50, 200, true, 150},     // 2:30
        {50, -1, true, 50},       // no length: elapsed even in remaining mode
        {50, 0, true, 50},
        {250, 200, true, -50},    // beyond the end
        {INT_MIN, INT_MAX, true, INT_MAX}, // pinned, not overflowed
    };
    for (const Row& r : rows)
        EXPECT_EQ(ShownSeconds(r.elapsed, r.length, r.remaining), r.shown) << r.elapsed << "/" << r.length;
}

TEST(TransportClock, SliderPositionIsThousandthsOfTheLength)
{
    struct Row { int elapsed; int length; int pos; };
    const Row rows[] = {
        {50, 200, 250}, {0, 240, 0}, {120, 240, 500}, {240, 240, 1000}, {1, 3, 333},
        {500, 200, 2500},      // beyond the end: the slider clamps it
        {-10, 200, -50},
        {10, 0, 0}, {10, -1, 0}, // no length: no division
        {INT_MAX, 1, INT_MAX},   // pinned instead of an undefined conversion
    };
    for (const Row& r : rows)
        EXPECT_EQ(TrackSliderPosition(r.elapsed, r.length), r.pos) << r.elapsed << "/" << r.length;
}

TEST(TransportClock, DragSecondsAndTheirDisplay)
{
    EXPECT_EQ(DragSeconds(240, 500), 120);
    EXPECT_EQ(DragSeconds(240, 1000), 240);
    EXPECT_EQ(DragSeconds(200, 0), 0);
    EXPECT_EQ(DragSeconds(-2, 500), -1);
    EXPECT_EQ(DragSeconds(INT_MAX, 1000), INT_MAX);

    EXPECT_EQ(DragShownSeconds(120, 240, false), 120);
    EXPECT_EQ(DragShownSeconds(120, 240, true), 120);
    EXPECT_EQ(DragShownSeconds(100, 240, true), 140);
    EXPECT_EQ(DragShownSeconds(-1, -2, true), -1); // no check of the length while dragging
}

// Runs `ticks` ticks from `start` and returns the tick numbers (1-based) that asked for fresh
// state, with the state after the last one.
static std::vector<int> RefreshTicks(TickInput& state, int ticks)
{
    std::vector<int> at;
    for (int i = 1; i <= ticks; ++i) {
        const TickResult r = ClockTick(state);
        for (int k = 0; k < r.refreshPosts; ++k)
            at.push_back(i);
        state.elapsed = r.elapsed;
        state.pollCounter = r.pollCounter;
    }
    return at;
}

TEST(TransportClock, WithoutALengthEveryFifthTickAsksForFreshState)
{
    TickInput state{0, -1, 0, false};
    EXPECT_EQ(RefreshTicks(state, 16), (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(state.elapsed, 16);
    EXPECT_EQ(state.pollCounter, 1);

    TickInput automatic{0, -1, 0, true};
    EXPECT_TRUE(RefreshTicks(automatic, 16).empty());
    EXPECT_EQ(automatic.pollCounter, 0);

    TickInput known{0, 300, 0, false};
    EXPECT_TRUE(RefreshTicks(known, 16).empty());
}

TEST(TransportClock, EndOfTrackAndHundredMinutesRestartTheClock)
{
    struct Row { TickInput in; int elapsed; int posts; };
    const Row rows[] = {
        {{199, 200, 0, false}, 200, 0},  // the last second of the track
        {{200, 200, 0, false}, 0, 1},    // past the end
        {{200, 200, 0, true}, 0, 0},     // the server refreshes by itself
        {{5998, -1, 0, true}, 5999, 0},
        {{5999, -1, 0, true}, 0, 0},     // 6000 with no length
        {{5999, -1, 4, false}, 0, 2},    // fifth poll and the restart in the same tick
        {{INT_MAX, -1, 0, true}, 0, 0},  // no overflow
        {{-10, 200, 0, false}, -9, 0},
    };
    for (const Row& r : rows) {
        const TickResult out = ClockTick(r.in);
        EXPECT_EQ(out.elapsed, r.elapsed) << r.in.elapsed << "/" << r.in.length;
        EXPECT_EQ(out.refreshPosts, r.posts) << r.in.elapsed << "/" << r.in.length;
    }
}

TEST(TransportCommands, EveryCommandAndHoldHasItsPlayerNumber)
{
    struct Row { int id; std::optional<int> command; };
    const Row taps[] = {
        {1004, 40045}, {1005, 40046}, {1006, 40047}, {1007, 40048}, {1013, 40044},
        {1082, 40148}, {1081, 40144}, {1028, 40022}, {1029, 40023},
        {1000, 30022}, {1001, 30023}, {1002, 30024}, {1003, 30025},
        {1058, std::nullopt}, {1015, std::nullopt}, {0, std::nullopt},
    };
    for (const Row& r : taps)
        EXPECT_EQ(PlayerCommandForCommand(r.id), r.command) << r.id;
    const Row holds[] = {{1007, 40148}, {1013, 40144}, {1004, std::nullopt}, {1028, std::nullopt}};
    for (const Row& r : holds)
        EXPECT_EQ(PlayerCommandForHold(r.id), r.command) << r.id;
}
