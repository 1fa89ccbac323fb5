// The transport view and the equalizer in the real main frame: the connection reaches them,
// their commands reach the socket, the Refresh they post goes through the frame to the document,
// ticks reach the clock, and full-screen mode is suspended around the presets dialog.
#include "app/CMainFrame.h"
#include "app/CSettingsStore.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/WindowMessage.h"
#include "skin/CEqPresetsDlg.h"
#include "skin/CEqualizer.h"
#include "skin/CSkinnedSlider.h"
#include "skin/CTitleMarquee.h"
#include "skin/ControlIds.h"
#include "skin/MainControl.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"
#include "tests/support/ViewRig.h"

#include <wx/testing.h>

#include <gtest/gtest.h>

namespace {

// Closes the presets dialog at once, noting the frame's full-screen flag while it was open.
class PresetsWhileOpen : public wxExpectModalBase<CEqPresetsDlg, PresetsWhileOpen>
{
public:
    explicit PresetsWhileOpen(const CMainFrame& frame, bool& fullScreen) : m_frame(frame), m_fullScreen(fullScreen) {}

protected:
    int OnInvoked(CEqPresetsDlg*) const override
    {
        m_fullScreen = m_frame.IsFullScreenMode();
        return wxID_CANCEL;
    }

private:
    const CMainFrame& m_frame;
    bool& m_fullScreen;
};

} // namespace

TEST(TransportInFrame, ViewsWorkThroughTheMainFrame)
{
    MessageBoxRecorder boxes;
    TestPeer peer;
    MainFrameRig rig;
    rig.app.m_strServer = "127.0.0.1";
    rig.app.m_nPort = peer.Port();
    ASSERT_TRUE(rig.Build());
    CMainFrame* frame = rig.frame;
    CZandrelDoc& doc = *rig.doc;
    auto* view = dynamic_cast<MainControl*>(frame->GetMainControl());
    auto* eq = dynamic_cast<CEqualizer*>(frame->GetEqualizer());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(eq, nullptr);
    EXPECT_FALSE(view->GetVolumeSlider()->IsSliderEnabled());

    doc.OnConnect();
    ASSERT_TRUE(doc.IsConnected());
    ASSERT_TRUE(peer.WaitForClient());
    EXPECT_TRUE(view->GetVolumeSlider()->IsSliderEnabled());
    EXPECT_TRUE(eq->GetBand(0)->IsSliderEnabled());
    EXPECT_TRUE(view->GetMarquee()->IsConnected());

    // A command, and the Refresh the clock posts on its fifth tick without a length.
    view->HandleCommand(TransportIds::Play);
    view->SetTrackLength(-1);
    for (int i = 0; i < 5; ++i)
        PostWindowMessage(frame, UM_PLAY_TICK);
    ASSERT_TRUE(PumpUntil([&] { return PeerRecords(peer).size() >= 2; }, 2000));
    const std::vector<CMsg> got = PeerRecords(peer);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].m_nCode, MSG_PLAYER_COMMAND);
    EXPECT_EQ(got[0].m_nValue1, 40045);
    EXPECT_EQ(got[1].m_nCode, MSG_REFRESH);
    EXPECT_EQ(view->GetElapsed(), 5);

    // Full-screen mode is off while the presets dialog is open and comes back afterwards.
    frame->OnFullScreen();
    ASSERT_TRUE(frame->IsFullScreenMode());
    bool fullScreenWhileOpen = true;
    wxTEST_DIALOG(eq->ShowPresets(), PresetsWhileOpen(*frame, fullScreenWhileOpen));
    EXPECT_FALSE(fullScreenWhileOpen);
    EXPECT_TRUE(PumpUntil([&] { return frame->IsFullScreenMode(); }, 1000));
    frame->OnFullScreen();

    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsConnected(); }, 2000));
    EXPECT_FALSE(view->GetVolumeSlider()->IsSliderEnabled());
    EXPECT_FALSE(eq->GetBand(0)->IsSliderEnabled());
    EXPECT_FALSE(view->GetMarquee()->IsConnected());
    EXPECT_TRUE(boxes.boxes.empty());
}
