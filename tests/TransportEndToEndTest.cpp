// The transport view and the equalizer against the in-process stand-in server: the main roads
// from a tap to the server's player and back.
#include "link/MsgCodes.h"
#include "skin/CEqualizer.h"
#include "skin/CSkinnedButton.h"
#include "skin/CSkinnedSlider.h"
#include "skin/CTimeDisplay.h"
#include "skin/CTitleMarquee.h"
#include "skin/ControlIds.h"
#include "skin/MainControl.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/ServerRunner.h"
#include "tests/support/TransportTestSkin.h"
#include "tests/support/ViewRig.h"

#include <gtest/gtest.h>

namespace {

class TransportEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The steps build on each other: the server has to listen before its port is used, and the
        // skin files have to exist before the rig is built from them.
        ASSERT_TRUE(m_server.Listening());
        WriteTransportTestSkins(m_folder);
        m_rig = new ViewRig(m_folder.Path(), kRigSkin);
        ASSERT_TRUE(m_rig->Connect(m_server.Port()));
        m_view = m_rig->m_pTransport;
        m_eq = m_rig->m_pEqualizer;
        // The server announces its state; the client fetches the playlist.
        ASSERT_TRUE(PumpUntil([&] { return m_rig->m_playlist.m_titles.size() == 6 && m_view->GetVolumeSlider()->GetPos() == 160; }));
    }
    void TearDown() override
    {
        // The rig is a plain pointer and is destroyed here, while the server and the skin folder
        // still exist. The short pump lets destruction that was put off take place.
        m_rig->Destroy();
        PumpFor(10);
    }
    // Calls the button's handlers directly with a press and a release at the same point. No events
    // are pumped in between, so the hold timer has no chance to fire and it counts as a tap.
    void Tap(int id)
    {
        CSkinnedButton* button = m_view->GetButton(id);
        wxMouseEvent down = PenEvent(wxEVT_LEFT_DOWN, 10, 10, true);
        button->OnLeftDown(down);
        wxMouseEvent up = PenEvent(wxEVT_LEFT_UP, 10, 10, false);
        button->OnLeftUp(up);
    }
    // The bounds-checked access throws if the playlist is shorter than expected, which fails the
    // test instead of reading past the end.
    wxString Title(int index) const { return m_rig->m_playlist.m_titles.at(static_cast<size_t>(index)); }
    std::vector<int> Bands() const
    {
        std::vector<int> bands;
        for (int k = 0; k < kEqBandCount; ++k)
            bands.push_back(m_eq->GetBand(k)->GetPos());
        return bands;
    }

    MessageBoxRecorder m_boxes;
    ServerRunner m_server;
    TempSkinFolder m_folder;
    ViewRig* m_rig = nullptr;
    MainControl* m_view = nullptr;
    CEqualizer* m_eq = nullptr;
};

} // namespace

TEST_F(TransportEndToEnd, PlaybackRoundTrips)
{
    using namespace TransportIds;
    EXPECT_TRUE(m_view->GetMarquee()->IsConnected());
    EXPECT_EQ(m_view->GetPlayState(), 0);

    Tap(Play);
    // The tap only sends a command; the play state follows when the server's answer arrives, so
    // each step waits for it by pumping events.
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetPlayState() == 1; }));
    EXPECT_GT(m_view->GetTrackLength(), 0);
    const int length = m_view->GetTrackLength();
    EXPECT_EQ(m_view->GetMarquee()->GetText(),
              Title(0) + wxString::Format("   [%d:%02d]    ", length / 60, length % 60));
    EXPECT_TRUE(m_view->GetMarquee()->IsScrolling());
    EXPECT_TRUE(m_view->GetPositionSlider()->IsSliderEnabled());

    // The play clock runs the time display once a second.
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetElapsed() >= 1; }, 2500));
    // The text has only two digits because the time is still below a minute: one second reads
    // "01".
    EXPECT_EQ(m_view->GetTimeDisplay()->m_strText, wxString::Format("%02d", m_view->GetElapsed()));

    Tap(Forward);
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetMarquee()->GetTitle() == Title(1); }));
    Tap(Rewind);
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetMarquee()->GetTitle() == Title(0); }));

    // Five seconds forward on a hold.
    CSkinnedButton::SetHoldTimeMs(30);
    // The hold time is now 30 ms, so pumping for 100 ms with the pen down passes it. The press and
    // release are sent separately because Tap would leave no time for the hold.
    CSkinnedButton* forward = m_view->GetButton(Forward);
    wxMouseEvent down = PenEvent(wxEVT_LEFT_DOWN, 10, 10, true);
    forward->OnLeftDown(down);
    PumpFor(100);
    wxMouseEvent up = PenEvent(wxEVT_LEFT_UP, 10, 10, false);
    forward->OnLeftUp(up);
    // The hold time is a static setting shared by all buttons, so 500 is put back before the later
    // taps.
    CSkinnedButton::SetHoldTimeMs(500);
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetElapsed() >= 5; }));
    // The title has not changed, which tells the hold from a tap: a tap on the same button would
    // have gone on to the next track.
    EXPECT_EQ(m_view->GetMarquee()->GetTitle(), Title(0));
    // Sent as a command directly, without a button; the elapsed time must then drop below the five
    // seconds just reached.
    m_view->HandleCommand(FastRewind5s);
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetElapsed() < 5; }));

    Tap(Pause);
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetPlayState() == 3; }));
    Tap(Stop);
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetPlayState() == 0; }));
    // A negative length means that there is none, so the countdown has nothing to count from after
    // a stop.
    EXPECT_EQ(m_view->GetTrackLength(), -2);

    Tap(Repeat);
    Tap(Shuffle);
    // Waits for the command of the second tap, 40023 for Shuffle. The pump after it gives the
    // server's answers time to arrive, so the checks show that they do not release the two buttons
    // again.
    ASSERT_TRUE(PumpUntil([&] { return m_rig->CountSent({MSG_PLAYER_COMMAND, 40023, 0}) == 1; }));
    PumpFor(100);
    EXPECT_TRUE(m_view->GetButton(Repeat)->m_bDown);
    EXPECT_TRUE(m_view->GetButton(Shuffle)->m_bDown);

    m_view->VolumeUp();
    // The volume starts at 160, as SetUp has waited for, so one step up must send 165.
    ASSERT_TRUE(PumpUntil([&] { return m_rig->CountSent({MSG_SLIDER_VALUE, 165, SLIDER_VOLUME}) == 1; }));
    // The server's echo of the volume carries its balance (0); it may come while the pen is on
    // the balance slider, and must not change the value that goes out.
    CSkinnedSlider* balance = m_view->GetBalanceSlider();
    // A press near the right end of the slider sets the balance to 127, its value for that side.
    wxMouseEvent right = PenEvent(wxEVT_LEFT_DOWN, 105, 5, true);
    balance->OnPenDown(right);
    wxMouseEvent rightUp = PenEvent(wxEVT_LEFT_UP, 105, 5, false);
    balance->OnPenUp(rightUp);
    ASSERT_TRUE(PumpUntil([&] { return m_rig->CountSent({MSG_SLIDER_VALUE, 127, SLIDER_BALANCE}) == 1; }));
    // Leaves time for late echoes, so that the two positions are checked after the server has had
    // its say and not just after the client's own change.
    PumpFor(100);
    EXPECT_EQ(m_view->GetVolumeSlider()->GetPos(), 165);
    EXPECT_EQ(balance->GetPos(), 127);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(TransportEndToEnd, EqualizerFollowsTheServerAndSendsEachChange)
{
    // The server's state: every band and the preamplifier at 31, the equalizer on.
    EXPECT_EQ(Bands(), std::vector<int>(10, 31));
    EXPECT_EQ(m_eq->GetPreamp()->GetPos(), 31);
    EXPECT_TRUE(m_eq->GetOnButton()->m_bDown);

    CEqBandSlider* band2 = m_eq->GetBand(2);
    // A press close to the top of the band gives 0, so small values are at the top. The record
    // carries the value first and then the band's index, 2.
    wxMouseEvent top = PenEvent(wxEVT_LEFT_DOWN, 5, 3, true);
    band2->OnPenDown(top);
    wxMouseEvent topUp = PenEvent(wxEVT_LEFT_UP, 5, 3, false);
    band2->OnPenUp(topUp);
    ASSERT_TRUE(PumpUntil([&] { return m_rig->CountSent({MSG_EQ_VALUE, 0, 2}) == 1; }));

    CSkinnedButton* on = m_eq->GetOnButton();
    // The server's state left this button down, so one tap releases it and the value sent for
    // EQ_ON is 0.
    wxMouseEvent down = PenEvent(wxEVT_LEFT_DOWN, 10, 10, true);
    on->OnLeftDown(down);
    wxMouseEvent up = PenEvent(wxEVT_LEFT_UP, 10, 10, false);
    on->OnLeftUp(up);
    ASSERT_TRUE(PumpUntil([&] { return m_rig->CountSent({MSG_EQ_VALUE, 0, EQ_ON}) == 1; }));

    m_eq->ApplyPreset(12); // "Rock", as the presets dialog posts it
    // The preset goes out as one record with the number 113, not as ten separate band values.
    ASSERT_TRUE(PumpUntil([&] { return m_rig->CountSent({MSG_EQ_PRESET, 113, 0}) == 1; }));
    PumpFor(150);
    // The server's answers agree with what the client showed at once.
    EXPECT_EQ(Bands(), (std::vector<int>{19, 24, 41, 45, 38, 25, 17, 14, 14, 14}));
    EXPECT_EQ(m_eq->GetPreamp()->GetPos(), 31);
    // Applying a preset does not switch the equalizer back on: the button stays up after the tap
    // above.
    EXPECT_FALSE(on->m_bDown);
}
