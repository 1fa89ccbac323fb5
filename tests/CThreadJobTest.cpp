// The play clock: one loop, a tick a second posted to the window, prompt stop.
#include "link/CThreadJob.h"
#include "link/MsgCodes.h"
#include "link/WindowMessage.h"
#include "tests/support/Pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

// Counts the window messages that reach it, by message number.
class TickCounter : public wxEvtHandler
{
public:
    TickCounter() { Bind(ZEVT_WINDOW_MESSAGE, &TickCounter::OnMessage, this); }
    int ticks = 0;
    int others = 0;
    long lastWParam = -1;
    long lastLParam = -1;

private:
    void OnMessage(wxThreadEvent& event)
    {
        if (event.GetId() == UM_PLAY_TICK)
            ++ticks;
        else
            ++others;
        lastWParam = event.GetInt();
        lastLParam = event.GetExtraLong();
    }
};

long long MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

class CThreadJobTest : public ::testing::Test
{
protected:
    // Declared before the clock, so destroyed after it: the clock's destructor ends the loop while
    // the window it posts to still exists.
    TickCounter window;
    CThreadJob clock;
};

} // namespace

TEST_F(CThreadJobTest, TicksOnceASecondAfterStartAndStopsPromptly)
{
    ASSERT_TRUE(clock.Start(&window, UM_PLAY_TICK));
    ASSERT_TRUE(PumpUntil([&] { return clock.IsRunning(); }, 1000));
    PumpFor(700);
    EXPECT_EQ(window.ticks, 0) << "the first tick comes one second after the start";
    ASSERT_TRUE(PumpUntil([&] { return window.ticks >= 1; }, 1500));
    EXPECT_EQ(window.lastWParam, 0);
    EXPECT_EQ(window.lastLParam, 0);

    const auto stopAt = std::chrono::steady_clock::now();
    clock.Stop();
    clock.WaitUntilStopped();
    // The tick has only just come, so a loop that slept out its second would take close to 1000
    // ms; the stop has to cut that wait short.
    EXPECT_LT(MsSince(stopAt), 1000);
    EXPECT_FALSE(clock.IsRunning());
    EXPECT_EQ(clock.GetResult(), 0);

    PumpFor(1100);
    EXPECT_EQ(window.ticks, 1) << "no tick after the stop";
    EXPECT_EQ(window.others, 0);
}

TEST_F(CThreadJobTest, RepeatedStartsLeaveOneLoop)
{
    // Playing twice in a row, then paused and playing again at once.
    ASSERT_TRUE(clock.Start(&window, UM_PLAY_TICK));
    ASSERT_TRUE(clock.Start(&window, UM_PLAY_TICK));
    ASSERT_TRUE(PumpUntil([&] { return clock.IsRunning(); }, 1000));
    clock.Stop();
    // No WaitUntilStopped before this start, so the old loop may still be ending when the new one
    // is asked for.
    ASSERT_TRUE(clock.Start(&window, UM_PLAY_TICK));
    // 1.5 seconds hold the tick due at 1 s but not the one at 2 s: one loop gives 1, two would
    // give 2.
    PumpFor(1500);
    EXPECT_EQ(window.ticks, 1) << "two loops would tick twice a second";
    EXPECT_TRUE(clock.IsRunning());

    // A further loop entered while one runs returns at once.
    EXPECT_EQ(clock.Run(), 0);
    EXPECT_TRUE(clock.IsRunning());
}

TEST_F(CThreadJobTest, NotifyPostsOnlyWithWindowAndMessage)
{
    clock.Notify(1, 2); // never started: no window, no message
    ASSERT_TRUE(clock.Start(nullptr, UM_PLAY_TICK));
    clock.Notify(1, 2);
    clock.Stop();
    clock.WaitUntilStopped();
    ASSERT_TRUE(clock.Start(&window, 0));
    clock.Notify(1, 2);
    clock.Stop();
    clock.WaitUntilStopped();
    PumpFor(50);
    // Both counters are summed because a message posted with number 0 would land in others, not in
    // ticks.
    EXPECT_EQ(window.ticks + window.others, 0);

    ASSERT_TRUE(clock.Start(&window, UM_PLAY_TICK));
    clock.Notify(7, 9);
    // The loop's own first tick is due only after a second, so the one counted here is Notify's,
    // which the 7 and 9 confirm.
    ASSERT_TRUE(PumpUntil([&] { return window.ticks == 1; }, 1000));
    EXPECT_EQ(window.lastWParam, 7);
    EXPECT_EQ(window.lastLParam, 9);
}

TEST_F(CThreadJobTest, WaitWithoutStopReturnsAtOnce)
{
    ASSERT_TRUE(clock.Start(&window, UM_PLAY_TICK));
    const auto start = std::chrono::steady_clock::now();
    // The loop has not been told to end, so waiting for it would block for good. The fixture's
    // clock ends it afterwards on destruction.
    clock.WaitUntilStopped();
    EXPECT_LT(MsSince(start), 200);
}

TEST(CThreadJob, DestructorStopsAndJoinsARunningLoop)
{
    TickCounter window;
    auto clock = std::make_unique<CThreadJob>();
    ASSERT_TRUE(clock->Start(&window, UM_PLAY_TICK));
    ASSERT_TRUE(clock->Start(&window, UM_PLAY_TICK));
    ASSERT_TRUE(PumpUntil([&] { return clock->IsRunning(); }, 1000));
    const auto start = std::chrono::steady_clock::now();
    // reset() picks the moment of destruction so that it can be timed; window, declared first, is
    // still there for the loop.
    clock.reset();
    EXPECT_LT(MsSince(start), 1000);
}
