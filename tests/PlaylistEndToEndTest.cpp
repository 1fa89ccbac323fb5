// The current playlist and the saved playlists against the in-process stand-in server, on the
// real main frame: the server's list appears, a tap plays a row and the marquee shows it, the
// tools move and remove entries and the server's echo shows the change, and a saved playlist
// loaded from the playlists screen replaces the list.
#include "app/CMainFrame.h"
#include "base/CommandIds.h"
#include "server/DemoLibrary.h"
#include "skin/CSkinnedButton.h"
#include "skin/CTitleMarquee.h"
#include "skin/MainControl.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/ServerRunner.h"
#include "tests/support/UserInput.h"
#include "views/CPlaylistControl.h"
#include "views/CPlaylistsView.h"
#include "views/CToolBarForm.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<zserver::CServerLogic> LogicWithSavedPlaylist()
{
    const zserver::CServerLibrary library = zserver::MakeDemoLibrary();
    std::vector<zserver::PlaylistItem> items;
    for (const zserver::PlaylistEntry& e : library.FirstTracks(9))
        items.push_back({e.title, e.artist, e.album});
    items.erase(items.begin(), items.begin() + 6); // three entries not in the current list
    zserver::CSavedPlaylists saved;
    saved.Save("Road Trip", items);
    auto logic = std::make_unique<zserver::CServerLogic>(library, std::move(saved), "t", false);
    logic->Player().SetPlaylist(library.FirstTracks(6));
    return logic;
}

wxPoint RowCentre(CPlaylistControl& list, int row)
{
    list.EnsureVisible(row);
    PumpFor(20);
    const wxRect r = list.GetRowRect(row);
    return wxPoint(r.x + 20, r.y + r.height / 2);
}

void TapButton(CSkinnedButton& b) { user::Click(b, wxPoint(b.GetSize().x / 2, b.GetSize().y / 2)); }

} // namespace

TEST(PlaylistEndToEnd, ShowsPlaysAndEditsTheServersPlaylist)
{
    MessageBoxRecorder boxes;
    ServerRunner server(LogicWithSavedPlaylist());
    ASSERT_TRUE(server.Listening());
    MainFrameRig rig;
    rig.app.m_strServer = "127.0.0.1";
    rig.app.m_nPort = server.Port();
    ASSERT_TRUE(rig.Build());
    auto& list = *dynamic_cast<CPlaylistControl*>(rig.frame->GetPlaylistControl());
    auto& transport = *dynamic_cast<MainControl*>(rig.frame->GetMainControl());
    rig.doc->OnConnect();
    ASSERT_TRUE(PumpUntil([&] { return list.GetRowCount() == 6; }));
    std::vector<wxString> original;
    for (int i = 0; i < 6; ++i)
        original.push_back(list.GetRowText(i));
    const wxString first = original[0], second = original[1];

    // A tap plays the row; the marquee shows its title.
    user::Click(*list.GetRowWindow(), RowCentre(list, 1));
    ASSERT_TRUE(PumpUntil([&] { return transport.GetPlayState() == 1 && list.GetCurrentRow() == 1; }));
    EXPECT_EQ(transport.GetMarquee()->GetTitle(), second);

    // A long press switches the tools on; Down moves the selected entry and the echo shows it.
    CSkinnedButton::SetHoldTimeMs(150);
    user::Hold(*list.GetRowWindow(), RowCentre(list, 0), 400);
    CSkinnedButton::SetHoldTimeMs(500);
    ASSERT_TRUE(PumpUntil([&] { return rig.frame->AreToolsShown(); }));
    auto& tools = *dynamic_cast<CToolBarForm*>(rig.frame->GetPlaylistToolBar());
    user::Click(*list.GetRowWindow(), RowCentre(list, 0));
    TapButton(*tools.GetButton(ToolBarIds::Down));
    ASSERT_TRUE(PumpUntil([&] { return list.GetRowText(1) == first; }));
    EXPECT_EQ(list.GetRowText(0), second);
    EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1});
    TapButton(*tools.GetButton(ToolBarIds::Remove));
    // The moved entry is gone: the others in their order.
    const std::vector<wxString> expected(original.begin() + 1, original.end());
    auto rows = [&] {
        std::vector<wxString> now;
        for (int i = 0; i < list.GetRowCount(); ++i)
            now.push_back(list.GetRowText(i));
        return now;
    };
    EXPECT_TRUE(PumpUntil([&] { return rows() == expected; }));

    // The playlists screen lists the saved playlist; Load replaces the current list.
    auto& playlists = *dynamic_cast<CPlaylistsView*>(rig.frame->GetPlaylistsView());
    ASSERT_TRUE(PumpUntil([&] { return playlists.GetRowCount() == 1; }));
    EXPECT_EQ(playlists.GetTitle(0), "Road Trip");
    rig.frame->OnShowPlaylists();
    PumpFor(40);
    playlists.SelectRow(0, true);
    wxCommandEvent load(wxEVT_MENU, ID_LOAD_INTO_PLAYLIST);
    rig.frame->ProcessWindowEvent(load);
    EXPECT_EQ(rig.frame->GetScreen(), Screen::Main);
    ASSERT_TRUE(PumpUntil([&] { return list.GetRowCount() == 3; }));
    EXPECT_TRUE(boxes.boxes.empty());
}
