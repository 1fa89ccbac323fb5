// The real client's main frame as a remote for MPD: zandrel-server --mpd on a private MPD, the
// frame connected to it on a virtual display.
#include "skin/CSkinnedSlider.h"
#include "skin/ControlIds.h"
#include "skin/MainControl.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/MpdRunner.h"
#include "tests/support/Pump.h"

#include <gtest/gtest.h>

TEST(ServerMpdGui, TheClientRemoteControlsMpdAndFollowsIt)
{
    MpdRunner mpd;
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    mpd.Mpc({"add", "kovari"});
    MpdServerProcess server(mpd.Socket());
    ASSERT_TRUE(server.Running()) << server.Output();

    MessageBoxRecorder boxes;
    MainFrameRig rig;
    rig.app.m_strServer = "127.0.0.1";
    rig.app.m_nPort = server.Port();
    ASSERT_TRUE(rig.Build());
    auto* view = dynamic_cast<MainControl*>(rig.frame->GetMainControl());
    ASSERT_NE(view, nullptr);
    rig.doc->OnConnect();
    ASSERT_TRUE(rig.doc->IsConnected());

    // The library arrives on its own after the stamps.
    pugi::xml_node artist;
    ASSERT_TRUE(PumpUntil([&] { return XmlSucceeded(rig.doc->SelectArtist(wxString::FromUTF8("Zoë Kővári"), artist)); }, 5000));
    EXPECT_TRUE(artist.child("Album"));

    // A tap reaches MPD; MPD's own changes reach the view.
    view->HandleCommand(TransportIds::Play);
    ASSERT_TRUE(PumpUntil([&] { return view->GetPlayState() == 1; }, 5000));
    EXPECT_NE(mpd.Mpc({}).find("[playing]"), std::string::npos);
    mpd.Mpc({"pause"});
    ASSERT_TRUE(PumpUntil([&] { return view->GetPlayState() == 3; }, 2000));
    mpd.Mpc({"volume", "40"});
    ASSERT_TRUE(PumpUntil([&] { return view->GetVolumeSlider()->GetPos() == 102; }, 2000));
    EXPECT_TRUE(boxes.boxes.empty());
}
