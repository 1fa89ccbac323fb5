// The transport view on real controls, with the document connected to a socket peer: what the
// pointer and the hardware actions send, the clock, dragging the position slider, and what the
// server's reports (good and bad) do to the view. Every case runs at zoom 1 and 2: the pointer
// goes to the same places of the skin, at window coordinates times the zoom, and the view must
// do exactly the same.
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"
#include "skin/CSkinnedButton.h"
#include "skin/CSkinnedSlider.h"
#include "skin/CTimeDisplay.h"
#include "skin/CTitleMarquee.h"
#include "skin/ControlIds.h"
#include "skin/MainControl.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/TestPeer.h"
#include "tests/support/TransportTestSkin.h"
#include "tests/support/ViewRig.h"
#include "tests/support/ViewRigTest.h"

#include <gtest/gtest.h>

namespace {

class MainControlTest : public ViewRigTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        m_nZoom = GetParam();
        ViewRigTest::SetUp();
        if (HasFatalFailure())
            return;
        m_view = m_rig->m_pTransport;
        CSkinnedButton::SetHoldTimeMs(40);
    }
    void TearDown() override
    {
        CSkinnedButton::SetHoldTimeMs(m_savedHold);
        ViewRigTest::TearDown();
    }

    // A pointer event at x, y of the skin's pixels of a control: on its window, times the zoom.
    wxMouseEvent Pen(wxEventType type, int x, int y, bool leftDown) const
    {
        return PenEvent(type, x * m_nZoom, y * m_nZoom, leftDown);
    }

    void Tap(CSkinnedButton* button)
    {
        wxMouseEvent down = Pen(wxEVT_LEFT_DOWN, 10, 10, true);
        button->OnLeftDown(down);
        wxMouseEvent up = Pen(wxEVT_LEFT_UP, 10, 10, false);
        button->OnLeftUp(up);
    }
    void Hold(CSkinnedButton* button)
    {
        wxMouseEvent down = Pen(wxEVT_LEFT_DOWN, 10, 10, true);
        button->OnLeftDown(down);
        PumpFor(CSkinnedButton::GetHoldTimeMs() * 3);
        wxMouseEvent up = Pen(wxEVT_LEFT_UP, 10, 10, false);
        button->OnLeftUp(up);
    }

    MainControl* m_view = nullptr;
    int m_savedHold = CSkinnedButton::GetHoldTimeMs();
};

void ExpectRecord(const CMsg& msg, int code, int v1, int v2)
{
    EXPECT_EQ(msg.m_nCode, code);
    EXPECT_EQ(msg.m_nValue1, v1);
    EXPECT_EQ(msg.m_nValue2, v2);
}

} // namespace

TEST_P(MainControlTest, EveryButtonTapSendsItsPlayerCommand)
{
    using namespace TransportIds;
    struct Row { int id; int command; };
    const Row rows[] = {
        {Rewind, 40044}, {Play, 40045}, {Pause, 40046}, {Stop, 40047}, {Forward, 40048},
        {Repeat, 40022}, {Shuffle, 40023}, {Aux1, 30022}, {Aux2, 30023}, {Aux3, 30024}, {Aux4, 30025},
    };
    for (const Row& r : rows) {
        CSkinnedButton* button = m_view->GetButton(r.id);
        ASSERT_NE(button, nullptr) << r.id;
        EXPECT_EQ(button->GetSize(), wxSize(20 * m_nZoom, 20 * m_nZoom)) << r.id;
        const size_t before = PeerRecords(m_peer).size();
        Tap(button);
        WaitRecords(before + 1);
    }
    const std::vector<CMsg> got = SettleRecords();
    ASSERT_EQ(got.size(), std::size(rows));
    for (size_t i = 0; i < got.size(); ++i)
        ExpectRecord(got[i], MSG_PLAYER_COMMAND, rows[i].command, 0);
    // The repeat and shuffle buttons latch; the others do not.
    EXPECT_TRUE(m_view->GetButton(Repeat)->m_bDown);
    EXPECT_TRUE(m_view->GetButton(Shuffle)->m_bDown);
    EXPECT_FALSE(m_view->GetButton(Forward)->m_bDown);
}

TEST_P(MainControlTest, TapAndHoldOnForwardAndRewindSendDifferentCommands)
{
    using namespace TransportIds;
    Tap(m_view->GetButton(Forward));
    std::vector<CMsg> got = WaitRecords(1);
    ASSERT_EQ(got.size(), 1u);
    ExpectRecord(got[0], MSG_PLAYER_COMMAND, 40048, 0);

    Hold(m_view->GetButton(Forward));
    Hold(m_view->GetButton(Rewind));
    got = SettleRecords();
    ASSERT_EQ(got.size(), 3u); // a hold sends its skip once and no next/previous track
    ExpectRecord(got[1], MSG_PLAYER_COMMAND, 40148, 0);
    ExpectRecord(got[2], MSG_PLAYER_COMMAND, 40144, 0);
}

TEST_P(MainControlTest, HardwareCommandsAndVolumeSteps)
{
    using namespace TransportIds;
    EXPECT_TRUE(m_view->HandleCommand(FastForward5s));
    EXPECT_TRUE(m_view->HandleCommand(FastRewind5s));
    EXPECT_TRUE(m_view->HandleCommand(Forward));
    EXPECT_FALSE(m_view->HandleCommand(VolumeSlider));

    Feed(MSG_VOLUME_BALANCE, 253, 0, [&] { return m_view->GetVolumeSlider()->GetPos() == 253; });
    m_view->VolumeUp();
    EXPECT_EQ(m_view->GetVolumeSlider()->GetPos(), 255);
    Feed(MSG_VOLUME_BALANCE, 3, 0, [&] { return m_view->GetVolumeSlider()->GetPos() == 3; });
    m_view->VolumeDown();
    EXPECT_EQ(m_view->GetVolumeSlider()->GetPos(), 0);

    const std::vector<CMsg> got = WaitRecords(5);
    ASSERT_EQ(got.size(), 5u);
    ExpectRecord(got[0], MSG_PLAYER_COMMAND, 40148, 0);
    ExpectRecord(got[1], MSG_PLAYER_COMMAND, 40144, 0);
    ExpectRecord(got[2], MSG_PLAYER_COMMAND, 40048, 0);
    ExpectRecord(got[3], MSG_SLIDER_VALUE, 255, SLIDER_VOLUME);
    ExpectRecord(got[4], MSG_SLIDER_VALUE, 0, SLIDER_VOLUME);
}

TEST_P(MainControlTest, ReleasingVolumeAndBalanceSendsTheirValues)
{
    CSkinnedSlider* volume = m_view->GetVolumeSlider();
    CSkinnedSlider* balance = m_view->GetBalanceSlider();
    EXPECT_EQ(volume->GetTrackRect().left, 5);
    EXPECT_EQ(volume->GetTrackRect().right, 105);

    wxMouseEvent down = Pen(wxEVT_LEFT_DOWN, 55, 5, true);
    volume->OnPenDown(down);
    wxMouseEvent up = Pen(wxEVT_LEFT_UP, 55, 5, false);
    volume->OnPenUp(up);
    wxMouseEvent left = Pen(wxEVT_LEFT_DOWN, 0, 5, true);
    balance->OnPenDown(left);
    wxMouseEvent leftUp = Pen(wxEVT_LEFT_UP, 0, 5, false);
    balance->OnPenUp(leftUp);

    const std::vector<CMsg> got = WaitRecords(2);
    ASSERT_EQ(got.size(), 2u);
    ExpectRecord(got[0], MSG_SLIDER_VALUE, 127, SLIDER_VOLUME);
    ExpectRecord(got[1], MSG_SLIDER_VALUE, -127, SLIDER_BALANCE);
}

TEST_P(MainControlTest, DraggingThePositionShowsTheTimeAndSeeksOnRelease)
{
    // Paused on a 240 s track at 30 s: no clock runs, the slider follows the length.
    Feed(MSG_PAUSED, 30, 240, [&] { return m_view->GetTrackLength() == 240; });
    CTrackSlider* position = m_view->GetPositionSlider();
    EXPECT_TRUE(position->IsSliderEnabled());
    EXPECT_EQ(position->GetPos(), 125);

    wxMouseEvent down = Pen(wxEVT_LEFT_DOWN, 30, 5, true);
    position->OnPenDown(down);
    wxMouseEvent move = Pen(wxEVT_MOTION, 55, 5, true);
    position->OnPenMove(move);
    PumpUntil([&] { return !m_view->IsFollowing() && m_view->GetTimeDisplay()->m_strText == "200"; }, 1000);
    EXPECT_FALSE(m_view->IsFollowing());
    EXPECT_EQ(m_view->GetTimeDisplay()->m_strText, "200"); // 2:00 under the thumb
    EXPECT_EQ(m_view->GetElapsed(), 30);                    // not moved until the pen is lifted

    // The clock does not move the thumb while it is held.
    m_view->OnTick();
    EXPECT_EQ(position->GetPos(), 500);

    wxMouseEvent up = Pen(wxEVT_LEFT_UP, 55, 5, false);
    position->OnPenUp(up);
    const std::vector<CMsg> got = WaitRecords(1);
    ASSERT_EQ(got.size(), 1u);
    ExpectRecord(got[0], MSG_SLIDER_VALUE, 500, SLIDER_POSITION);
    PumpUntil([&] { return m_view->IsFollowing(); }, 1000);
    EXPECT_EQ(m_view->GetElapsed(), 120);
    m_view->OnTick();
    EXPECT_EQ(m_view->GetElapsed(), 121);
    EXPECT_EQ(m_view->GetTimeDisplay()->m_strText, "201");
}

TEST_P(MainControlTest, RemainingTimeModeToggledByATapOnTheTimeDisplay)
{
    Feed(MSG_PAUSED, 50, 200, [&] { return m_view->GetTrackLength() == 200; });
    EXPECT_EQ(m_view->GetPositionSlider()->GetPos(), 250);
    EXPECT_EQ(m_view->GetTimeDisplay()->m_strText, "50");

    CTimeDisplay* display = m_view->GetTimeDisplay();
    wxMouseEvent tap = Pen(wxEVT_LEFT_UP, 3, 3, false);
    display->ProcessWindowEvent(tap);
    EXPECT_TRUE(m_view->IsRemainingMode());
    EXPECT_TRUE(display->m_bMinus);
    m_view->SetElapsed(50);
    EXPECT_EQ(display->m_strText, "230"); // 2:30 left

    display->ProcessWindowEvent(tap);
    EXPECT_FALSE(m_view->IsRemainingMode());
    EXPECT_FALSE(display->m_bMinus);
    EXPECT_TRUE(SettleRecords().empty()); // the tap sends nothing
}

TEST_P(MainControlTest, WithoutALengthTheClockAsksForFreshStateEveryFifthTick)
{
    Feed(MSG_PAUSED, 0, -1, [&] { return m_view->GetTrackLength() == -1; });
    EXPECT_FALSE(m_view->GetPositionSlider()->IsSliderEnabled());
    for (int i = 0; i < 4; ++i)
        m_view->OnTick();
    PumpFor(30);
    EXPECT_EQ(m_rig->m_nRefreshPosts, 0);
    m_view->OnTick();
    const std::vector<CMsg> got = WaitRecords(1);
    EXPECT_EQ(m_rig->m_nRefreshPosts, 1);
    ASSERT_EQ(got.size(), 1u);
    ExpectRecord(got[0], MSG_REFRESH, 0, 0);

    // 6000 seconds without news start the clock again at 0.
    m_rig->m_app.m_bAutoRefresh = true;
    m_view->SetElapsed(5999);
    m_view->OnTick();
    EXPECT_EQ(m_view->GetElapsed(), 0);
    PumpFor(30);
    EXPECT_EQ(m_rig->m_nRefreshPosts, 1);
}

TEST_P(MainControlTest, PlayerStatesSetTheDisplayAndTheTitle)
{
    m_rig->m_playlist.m_titles = {"First", "Song"};
    Feed(MSG_CURRENT_INDEX, 1, 0, [&] { return m_view->GetMarquee()->GetTitle() == "Song"; });
    Feed(MSG_PLAYING, 10, 185, [&] { return m_view->GetPlayState() == 1; });
    EXPECT_EQ(m_view->GetMarquee()->GetText(), "Song   [3:05]    ");
    EXPECT_EQ(m_view->GetTimeDisplay()->m_strText, "10");
    EXPECT_TRUE(m_view->GetMarquee()->IsScrolling());

    // The play clock runs: the time display advances on its own.
    PumpUntil([&] { return m_view->GetElapsed() >= 11; }, 2500);
    EXPECT_EQ(m_view->GetElapsed(), 11);
    EXPECT_EQ(m_view->GetTimeDisplay()->m_strText, "11");

    Feed(MSG_STOPPED, 0, 0, [&] { return m_view->GetPlayState() == 0; });
    EXPECT_EQ(m_view->GetTrackLength(), -2);
    EXPECT_EQ(m_view->GetElapsed(), 0);
    EXPECT_FALSE(m_view->GetPositionSlider()->IsSliderEnabled());
}

TEST_P(MainControlTest, BadValuesFromTheServerAreClampedOrIgnoredAndSendNothing)
{
    Feed(MSG_VOLUME_BALANCE, 999, 15, [&] { return m_view->GetVolumeSlider()->GetPos() == 255; });
    EXPECT_EQ(m_view->GetBalanceSlider()->GetPos(), 0); // within 8 % of the centre
    Feed(MSG_VOLUME_BALANCE, -40, -999, [&] { return m_view->GetVolumeSlider()->GetPos() == 0; });
    EXPECT_EQ(m_view->GetBalanceSlider()->GetPos(), -127);

    Feed(MSG_PLAYING, 30, -5, [&] { return m_view->GetTrackLength() == -5; });
    EXPECT_FALSE(m_view->GetPositionSlider()->IsSliderEnabled());
    Feed(MSG_PAUSED, 2147483647, 100, [&] { return m_view->GetPlayState() == 3; });
    EXPECT_EQ(m_view->GetPositionSlider()->GetPos(), 1000);
    m_rig->m_app.m_bAutoRefresh = true; // the restart of the clock would ask for fresh state
    m_view->OnTick();
    EXPECT_EQ(m_view->GetElapsed(), 0);
    Feed(MSG_PAUSED, -2147483647 - 1, 100, [&] { return m_view->GetElapsed() < 0; });
    EXPECT_EQ(m_view->GetPositionSlider()->GetPos(), 0);
    Feed(MSG_REPEAT_SHUFFLE, 7, -1, [&] { return m_view->GetButton(TransportIds::Repeat)->m_bDown; });
    EXPECT_TRUE(m_view->GetButton(TransportIds::Shuffle)->m_bDown);

    EXPECT_TRUE(SettleRecords().empty());
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_P(MainControlTest, DisconnectResetsTheViewAndAnInterruptedDragDoesNotStopTheClock)
{
    Feed(MSG_PAUSED, 30, 240, [&] { return m_view->GetTrackLength() == 240; });
    Feed(MSG_REPEAT_SHUFFLE, 1, 1, [&] { return m_view->GetButton(TransportIds::Repeat)->m_bDown; });
    wxMouseEvent down = Pen(wxEVT_LEFT_DOWN, 55, 5, true);
    m_view->GetPositionSlider()->OnPenDown(down);
    PumpUntil([&] { return !m_view->IsFollowing(); }, 1000);

    m_peer.Close();
    PumpUntil([&] { return !m_rig->m_pDoc->IsConnected(); }, 2000);
    ASSERT_FALSE(m_rig->m_pDoc->IsConnected());
    EXPECT_FALSE(m_view->GetButton(TransportIds::Repeat)->m_bDown);
    EXPECT_FALSE(m_view->GetButton(TransportIds::Shuffle)->m_bDown);
    EXPECT_EQ(m_view->GetPlayState(), -1);
    EXPECT_TRUE(m_view->GetTimeDisplay()->m_strText.empty());
    EXPECT_FALSE(m_view->GetPositionSlider()->IsSliderEnabled());
    EXPECT_FALSE(m_view->GetVolumeSlider()->IsSliderEnabled());
    EXPECT_FALSE(m_view->GetMarquee()->IsConnected());
    EXPECT_TRUE(m_view->IsFollowing());
    // The clock moves the slider again.
    m_view->SetElapsed(60);
    EXPECT_EQ(m_view->GetPositionSlider()->GetStoredPos(), 250);
}

// The server's report of the value a slider shows (the echo of an earlier change, or another
// client's) can be read while the user's gesture on that slider is not finished: while the pen
// is down, or after it was lifted but before the posted release reached the view. Socket data
// are handled before posted events, so the report is in the socket before the loop runs. The
// value that goes out, and stays shown, is the user's.
TEST_P(MainControlTest, AReportDuringTheUsersGestureDoesNotChangeTheValueSent)
{
    Feed(MSG_PAUSED, 30, 240, [&] { return m_view->GetTrackLength() == 240; });
    struct Row
    {
        const char* name;
        CSkinnedSlider* slider;
        int x;          // where the pen goes down and up
        CMsg report;    // what the server reports meanwhile
        int value;      // the user's value
        int subCode;
    };
    const Row rows[] = {
        {"volume", m_view->GetVolumeSlider(), 55, CMsg(MSG_VOLUME_BALANCE, 200, 0), 127, SLIDER_VOLUME},
        {"balance", m_view->GetBalanceSlider(), 105, CMsg(MSG_VOLUME_BALANCE, 160, 0), 127, SLIDER_BALANCE},
        {"position", m_view->GetPositionSlider(), 55, CMsg(MSG_PAUSED, 40, 240), 500, SLIDER_POSITION},
    };
    for (const bool whilePenDown : {true, false}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (whilePenDown ? ", pen down" : ", before the release"));
            const size_t before = PeerRecords(m_peer).size();
            wxMouseEvent down = Pen(wxEVT_LEFT_DOWN, r.x, 5, true);
            r.slider->OnPenDown(down);
            wxMouseEvent up = Pen(wxEVT_LEFT_UP, r.x, 5, false);
            if (!whilePenDown)
                r.slider->OnPenUp(up);
            ASSERT_TRUE(m_peer.Send(EncodeMsg(r.report)));
            wxMilliSleep(50); // the report waits in the client's socket
            if (whilePenDown) {
                PumpFor(30);
                r.slider->OnPenUp(up);
            }
            const std::vector<CMsg> got = WaitRecords(before + 1);
            ASSERT_EQ(got.size(), before + 1);
            ExpectRecord(got.back(), MSG_SLIDER_VALUE, r.value, r.subCode);
            PumpFor(30);
            EXPECT_EQ(r.slider->GetPos(), r.value);
        }
    }
}

// A left-button release over a slider that never saw the press (the pointer went down on
// another window, which a double tap then replaced) sends nothing.
TEST_P(MainControlTest, AReleaseWithoutAPressOnTheSliderSendsNothing)
{
    Feed(MSG_PAUSED, 30, 240, [&] { return m_view->GetTrackLength() == 240; });
    CSkinnedSlider* sliders[] = {m_view->GetPositionSlider(), m_view->GetVolumeSlider(),
                                 m_view->GetBalanceSlider()};
    for (CSkinnedSlider* slider : sliders) {
        wxMouseEvent up = Pen(wxEVT_LEFT_UP, 55, 5, false);
        slider->OnPenUp(up);
    }
    EXPECT_TRUE(SettleRecords().empty());
    EXPECT_TRUE(m_view->IsFollowing());
    EXPECT_EQ(m_view->GetElapsed(), 30);
}

INSTANTIATE_TEST_SUITE_P(Zooms, MainControlTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "x"; });
