// The equalizer view and its presets dialog on real controls, with the document connected to a
// socket peer.
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"
#include "link/WindowMessage.h"
#include "skin/CEqPresetsDlg.h"
#include "skin/CEqualizer.h"
#include "skin/CNumberDisplay.h"
#include "skin/CSkinnedButton.h"
#include "skin/CSkinnedSlider.h"
#include "skin/SkinMessages.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/TestPeer.h"
#include "tests/support/TransportTestSkin.h"
#include "tests/support/ViewRig.h"
#include "tests/support/ViewRigTest.h"

#include <wx/listbox.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

// Runs an action on the presets dialog in place of its modal loop, then closes it.
template <>
class wxExpectModal<CEqPresetsDlg> : public wxExpectModalBase<CEqPresetsDlg>
{
public:
    explicit wxExpectModal(std::function<void(CEqPresetsDlg&)> action) : m_action(std::move(action)) {}

protected:
    // The value returned here becomes the result of ShowModal, so the view sees a cancelled dialog
    // whatever the action chose. What a preset does must therefore happen while the dialog is
    // still open.
    int OnInvoked(CEqPresetsDlg* dlg) const override
    {
        m_action(*dlg);
        return wxID_CANCEL;
    }

private:
    std::function<void(CEqPresetsDlg&)> m_action;
};

namespace {

// Runs the tests against the equalizer of the base's rig: Feed brings in a server message,
// WaitRecords and SettleRecords return what the view has sent.
class CEqualizerTest : public ViewRigTest
{
protected:
    void SetUp() override
    {
        ViewRigTest::SetUp();
        // A fatal assertion in the base's SetUp leaves only that function, so this one has to stop
        // by itself before it uses a rig that may not exist.
        if (HasFatalFailure())
            return;
        m_eq = m_rig->m_pEqualizer;
    }
    // The positions in band order, so that one comparison also shows that no other band moved.
    std::vector<int> Bands() const
    {
        std::vector<int> bands;
        for (int k = 0; k < kEqBandCount; ++k)
            bands.push_back(m_eq->GetBand(k)->GetPos());
        return bands;
    }

    // A plain copy of the rig's pointer, never deleted here; null until SetUp has passed the
    // base's checks.
    CEqualizer* m_eq = nullptr;
};

// Uses EXPECT, so that one wrong record reports all of its differing fields. Callers assert the
// number of records first, because indexing the vector is unchecked.
void ExpectRecord(const CMsg& msg, int code, int v1, int v2)
{
    EXPECT_EQ(msg.m_nCode, code);
    EXPECT_EQ(msg.m_nValue1, v1);
    EXPECT_EQ(msg.m_nValue2, v2);
}

} // namespace

TEST_F(CEqualizerTest, BandsStandSideBySideFromTheElement)
{
    // Each band starts where the one before ends: band 9 stands at 40 + 90 = 130 and ends at 140,
    // which leaves 20 pixels before the preamp at 160.
    for (int k = 0; k < kEqBandCount; ++k) {
        EXPECT_EQ(m_eq->GetBand(k)->GetPosition(), wxPoint(40 + 10 * k, 5)) << k;
        EXPECT_EQ(m_eq->GetBand(k)->GetSize(), wxSize(10, 56)) << k;
    }
    EXPECT_EQ(m_eq->GetPreamp()->GetPosition(), wxPoint(160, 5));
    // Displays of 10 pixels: L 3, t 1, cells 7 wide; three and two cells of blanks.
    EXPECT_EQ(m_eq->GetBitRateDisplay()->GetSize(), wxSize(21, 10));
    EXPECT_EQ(m_eq->GetSampleRateDisplay()->GetSize(), wxSize(14, 10));
    EXPECT_EQ(m_eq->GetBitRateDisplay()->GetText(), "   ");
    EXPECT_EQ(m_eq->GetSampleRateDisplay()->GetText(), "  ");
}

TEST_F(CEqualizerTest, ReleasingOrLeavingABandSendsItsValueOnce)
{
    // The thumb travels 50 pixels from y = 3 in a band 56 high. A pen at 28 is 25 along, which
    // gives 31.5, truncated to 31; 3 gives 0 and 53 gives 63.
    CEqBandSlider* band4 = m_eq->GetBand(4);
    wxMouseEvent down = PenEvent(wxEVT_LEFT_DOWN, 5, 28, true);
    band4->OnPenDown(down);
    wxMouseEvent up = PenEvent(wxEVT_LEFT_UP, 5, 28, false);
    band4->OnPenUp(up);
    // Records add up over the test, so the next wait asks for 2 and finds the new message at index
    // 1.
    std::vector<CMsg> got = WaitRecords(1);
    ASSERT_EQ(got.size(), 1u);
    ExpectRecord(got[0], MSG_EQ_VALUE, 31, 4); // (25 / 50) * 63

    // Sliding off the band sends at once; lifting the pen outside afterwards sends nothing.
    wxMouseEvent top = PenEvent(wxEVT_LEFT_DOWN, 5, 3, true);
    band4->OnPenDown(top);
    wxMouseEvent off = PenEvent(wxEVT_MOTION, -8, 3, true);
    band4->OnPenMove(off);
    got = WaitRecords(2);
    ASSERT_EQ(got.size(), 2u);
    ExpectRecord(got[1], MSG_EQ_VALUE, 0, 4);
    wxMouseEvent outsideUp = PenEvent(wxEVT_LEFT_UP, -8, 3, false);
    band4->OnPenUp(outsideUp);

    CEqBandSlider* preamp = m_eq->GetPreamp();
    wxMouseEvent bottom = PenEvent(wxEVT_LEFT_DOWN, 5, 53, true);
    preamp->OnPenDown(bottom);
    wxMouseEvent bottomUp = PenEvent(wxEVT_LEFT_UP, 5, 53, false);
    preamp->OnPenUp(bottomUp);
    got = SettleRecords();
    // The count also covers the pen lifted outside band 4: a message from that would make it 4.
    ASSERT_EQ(got.size(), 3u);
    ExpectRecord(got[2], MSG_EQ_VALUE, 63, EQ_PREAMP);
}

TEST_F(CEqualizerTest, OnAndAutoLoadButtonsSendTheirStateAfterTheTap)
{
    auto tap = [](CSkinnedButton* button) {
        wxMouseEvent down = PenEvent(wxEVT_LEFT_DOWN, 10, 10, true);
        button->OnLeftDown(down);
        wxMouseEvent up = PenEvent(wxEVT_LEFT_UP, 10, 10, false);
        button->OnLeftUp(up);
    };
    // Two taps on the same button send 1 and then 0, so the message carries the state after the
    // toggle and not the one before.
    tap(m_eq->GetOnButton());
    tap(m_eq->GetOnButton());
    tap(m_eq->GetAutoLoadButton());
    const std::vector<CMsg> got = WaitRecords(3);
    ASSERT_EQ(got.size(), 3u);
    ExpectRecord(got[0], MSG_EQ_VALUE, 1, EQ_ON);
    ExpectRecord(got[1], MSG_EQ_VALUE, 0, EQ_ON);
    ExpectRecord(got[2], MSG_EQ_VALUE, 1, EQ_AUTO);
}

TEST_F(CEqualizerTest, ServerValuesMoveTheRightControlAndBadOnesAreIgnored)
{
    Feed(MSG_EQ_VALUE, 40, EQ_PREAMP, [&] { return m_eq->GetPreamp()->GetPos() == 40; });
    // The preamp's index must not reach a band: all ten are still at 0.
    EXPECT_EQ(Bands(), std::vector<int>(10, 0));
    Feed(MSG_EQ_VALUE, 1, EQ_ON, [&] { return m_eq->GetOnButton()->m_bDown; });
    Feed(MSG_EQ_VALUE, 1, EQ_AUTO, [&] { return m_eq->GetAutoLoadButton()->m_bDown; });
    Feed(MSG_EQ_VALUE, 22, 9, [&] { return m_eq->GetBand(9)->GetPos() == 22; });
    Feed(MSG_EQ_VALUE, 99, 0, [&] { return m_eq->GetBand(0)->GetPos() == 63; }); // clamped
    // There is no change to wait for here, as band 1 already stands at 0 and has to stay there.
    Feed(MSG_EQ_VALUE, -3, 1);
    EXPECT_EQ(m_eq->GetBand(1)->GetPos(), 0);

    const std::vector<int> before = Bands();
    for (int index : {13, -1, 1000})
        Feed(MSG_EQ_VALUE, 17, index);
    EXPECT_EQ(Bands(), before);
    EXPECT_EQ(m_eq->GetPreamp()->GetPos(), 40);
    // The list has 17 presets, indices 0 to 16, so -1 and 17 are the nearest values outside it.
    m_eq->ApplyPreset(-1);
    m_eq->ApplyPreset(17);
    EXPECT_EQ(Bands(), before);

    // 0 kHz leaves the sample rate as it was.
    Feed(MSG_STREAM_FORMAT, 44, 192, [&] { return m_eq->GetBitRateDisplay()->GetText() == "192"; });
    // Waiting for the bit rate proves that the message was handled before the sample rate is
    // compared.
    Feed(MSG_STREAM_FORMAT, 0, 128, [&] { return m_eq->GetBitRateDisplay()->GetText() == "128"; });
    EXPECT_EQ(m_eq->GetSampleRateDisplay()->GetText(), "44");

    // Controls moved by the server must not send their values back, or each message would be
    // answered with an echo.
    EXPECT_TRUE(SettleRecords().empty());
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(CEqualizerTest, ThePresetsDialogAppliesEachChoiceAtOnce)
{
    // Gives the preamp a value of its own, so that the check after the dialog can show that
    // presets change the ten bands and leave the preamp alone.
    Feed(MSG_EQ_VALUE, 40, EQ_PREAMP, [&] { return m_eq->GetPreamp()->GetPos() == 40; });
    m_rig->m_bFullScreen = true;
    // Starts as true so that the expectation below fails if the action never runs.
    bool fullScreenWhileOpen = true;
    wxPoint dialogPos, expectedPos;
    wxArrayString names;
    wxTEST_DIALOG(m_eq->ShowPresets(), wxExpectModal<CEqPresetsDlg>([&](CEqPresetsDlg& dlg) {
                      fullScreenWhileOpen = m_rig->m_bFullScreen;
                      dialogPos = dlg.GetPosition();
                      expectedPos = PresetsDialogPosition(m_rig->GetScreenRect(), dlg.GetSize());
                      names = dlg.GetList()->GetStrings();
                      dlg.Choose(0);  // "Classical"
                      PumpFor(50);    // the dialog's loop dispatches what it posted
                      dlg.Choose(12); // "Rock"
                      PumpFor(50);
                  }));
    EXPECT_FALSE(fullScreenWhileOpen);
    EXPECT_EQ(dialogPos, expectedPos);
    ASSERT_EQ(names.size(), 17u);
    EXPECT_EQ(names[0], "Classical");
    EXPECT_EQ(names[16], "techno");

    // The bands of the second choice; nothing of the first is left.
    EXPECT_EQ(Bands(), (std::vector<int>{19, 24, 41, 45, 38, 25, 17, 14, 14, 14}));
    EXPECT_EQ(m_eq->GetPreamp()->GetPos(), 40);
    const std::vector<CMsg> got = WaitRecords(2);
    ASSERT_EQ(got.size(), 2u);
    // The message carries the list index plus 101: 0 becomes 101 and 12 becomes 113.
    ExpectRecord(got[0], MSG_EQ_PRESET, 101, 0);
    ExpectRecord(got[1], MSG_EQ_PRESET, 113, 0);
    // Full-screen mode comes back through the posted command.
    PumpUntil([&] { return m_rig->m_nFullScreenPosts == 1; }, 1000);
    EXPECT_EQ(m_rig->m_nFullScreenPosts, 1);
}

TEST_F(CEqualizerTest, ANoSelectionPostIsIgnored)
{
    // -1 is wxNOT_FOUND, which a wxListBox returns when no line is selected.
    PostWindowMessage(m_eq, UM_APPLY_PRESET, -1, 0);
    EXPECT_TRUE(SettleRecords().empty());
    EXPECT_EQ(m_rig->m_nFullScreenPosts, 0);
}

TEST_F(CEqualizerTest, DisconnectBlanksTheDisplaysAndDisablesTheSliders)
{
    // Gives the controls something to lose, so that the blanks and the released button below are
    // changes and not the state they started in.
    Feed(MSG_STREAM_FORMAT, 44, 128, [&] { return m_eq->GetBitRateDisplay()->GetText() == "128"; });
    Feed(MSG_EQ_VALUE, 1, EQ_ON, [&] { return m_eq->GetOnButton()->m_bDown; });
    Feed(MSG_EQ_VALUE, 12, 3, [&] { return m_eq->GetBand(3)->GetPos() == 12; });
    m_peer.Close();
    // The closed socket is noticed only while events are dispatched, so the loop has to run until
    // the document reports it.
    PumpUntil([&] { return !m_rig->m_pDoc->IsConnected(); }, 2000);
    ASSERT_FALSE(m_rig->m_pDoc->IsConnected());
    EXPECT_EQ(m_eq->GetBitRateDisplay()->GetText(), "   ");
    EXPECT_EQ(m_eq->GetSampleRateDisplay()->GetText(), "  ");
    EXPECT_FALSE(m_eq->GetOnButton()->m_bDown);
    EXPECT_FALSE(m_eq->GetBand(3)->IsSliderEnabled());
    EXPECT_EQ(m_eq->GetBand(3)->GetPos(), 63); // disabled bands show the bottom
}
