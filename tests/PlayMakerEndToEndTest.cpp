// The playlist maker against the in-process stand-in server sending its library without tracks:
// opening an artist fetches its tracks, an album dragged into the editor adds its tracks there,
// sorting by Track orders numbers as numbers, Load puts the list into the player's playlist and
// Save As adds it to the saved playlists.
#include "app/CMainFrame.h"
#include "app/CRemSplitterWnd.h"
#include "base/CommandIds.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/ServerRunner.h"
#include "tests/support/UserInput.h"
#include "views/CLibraryPane.h"
#include "views/CPlayMakerPane1.h"
#include "views/CPlayMakerPane2.h"
#include "views/CPlaylistControl.h"
#include "views/CPlaylistsView.h"
#include "views/ListDecisions.h"

#include <gtest/gtest.h>

TEST(PlayMakerEndToEnd, BuildsSendsAndSavesAPlaylistFromALazyLibrary)
{
    MessageBoxRecorder boxes;
    ServerRunner server(6, true);
    ASSERT_TRUE(server.Listening());
    MainFrameRig rig;
    rig.app.m_strServer = "127.0.0.1";
    rig.app.m_nPort = server.Port();
    ASSERT_TRUE(rig.Build());
    auto& tree = *CLibraryPane::TreeIn(rig.frame->GetLibraryTree());
    auto& editor = *dynamic_cast<CPlayMakerPane2*>(rig.frame->GetEditor());
    auto& list = *dynamic_cast<CPlaylistControl*>(rig.frame->GetPlaylistControl());
    rig.doc->OnConnect();
    ASSERT_TRUE(PumpUntil([&] { return tree.GetChildrenCount(tree.GetRootItem(), false) > 3 && list.GetRowCount() == 6; }));
    rig.frame->OnShowLibrary();
    rig.frame->GetMakerSplitter()->SetRowInfo(0, 120);
    rig.frame->GetMakerSplitter()->RecalcLayout();
    PumpFor(40);

    // The library came without tracks: opening the first artist fetches them.
    wxTreeItemIdValue cookie;
    const wxTreeItemId artist = tree.GetFirstChild(tree.GetRootItem(), cookie);
    const wxTreeItemId album = tree.GetFirstChild(artist, cookie);
    EXPECT_FALSE(tree.ItemHasChildren(album));
    tree.Expand(artist);
    ASSERT_TRUE(PumpUntil([&] { return tree.ItemHasChildren(album); }));
    const std::size_t tracks = tree.GetChildrenCount(album, false);

    // The album dragged into the empty editor adds its tracks.
    tree.EnsureVisible(album);
    PumpFor(30);
    wxRect r;
    tree.GetBoundingRect(album, r, true);
    user::Drag(tree, wxPoint(r.x + 8, r.y + r.height / 2), *editor.GetRowWindow(), wxPoint(40, 20), 60);
    ASSERT_EQ(static_cast<std::size_t>(editor.GetRowCount()), tracks);
    EXPECT_EQ(editor.Rows()[0].album, tree.GetItemText(album).utf8_string());

    // The whole artist too; then by Track, numbers in order (9 before 10).
    tree.AddToEditor(artist, -1);
    ASSERT_GT(editor.GetRowCount(), 10);
    editor.SortByColumn(1);
    for (int i = 1; i < editor.GetRowCount(); ++i)
        EXPECT_LE(ParseDecimal(editor.Rows()[static_cast<std::size_t>(i - 1)].trk),
                  ParseDecimal(editor.Rows()[static_cast<std::size_t>(i)].trk));

    // Save As, then Load: the saved playlists list it, the player's playlist holds the rows.
    const int rows = editor.GetRowCount();
    editor.SaveAs("Evening");
    auto& saved = *dynamic_cast<CPlaylistsView*>(rig.frame->GetPlaylistsView());
    ASSERT_TRUE(PumpUntil([&] {
        for (int i = 0; i < saved.GetRowCount(); ++i)
            if (saved.GetTitle(i) == "Evening")
                return true;
        return false;
    }));
    wxCommandEvent load(wxEVT_MENU, ID_LOAD_INTO_PLAYLIST);
    rig.frame->ProcessWindowEvent(load);
    EXPECT_EQ(rig.frame->GetScreen(), Screen::Main);
    EXPECT_EQ(editor.GetRowCount(), 0);
    EXPECT_TRUE(PumpUntil([&] { return list.GetRowCount() == rows; }));
    ASSERT_GE(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The \"Evening\" playlist has been saved");
}
