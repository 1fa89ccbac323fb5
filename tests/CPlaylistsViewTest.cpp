// The saved playlists in the real main frame, connected to a socket peer: filled from the
// library and by save confirmations, sorted, loaded and added through the frame, the cursor,
// and a disconnected view.
#include "app/CCommandBar.h"
#include "app/CMainFrame.h"
#include "base/CommandIds.h"
#include "link/MsgCodes.h"
#include "media/CXmlDocument.h"
#include "tests/support/ListFrameRig.h"
#include "tests/support/Pump.h"
#include "tests/support/UserInput.h"
#include "views/CPlaylistControl.h"
#include "views/CPlaylistsView.h"
#include "views/ContextMenu.h"

#include <gtest/gtest.h>

namespace {

class PlaylistsViewTest : public ListFrameTest
{
protected:
    void Library(const std::string& playlists)
    {
        const std::string xml = "<ZandrelMedia id=\"L1\"><Playlists>" + playlists +
                                "</Playlists><Music><Artist name=\"A\"><Album title=\"X\"/></Artist></Music></ZandrelMedia>";
        Feed(CMsg(MSG_LIBRARY, 0, 0, wxString::FromUTF8(xml)));
    }
    std::vector<wxString> Titles() const
    {
        std::vector<wxString> titles;
        for (int i = 0; i < Playlists().GetRowCount(); ++i)
            titles.push_back(Playlists().GetTitle(i));
        return titles;
    }
    void ShowScreen()
    {
        m_rig.frame->OnShowPlaylists();
        PumpFor(40);
    }
    wxPoint RowPoint(int row) const
    {
        const wxRect r = Playlists().GetRowRect(row);
        return wxPoint(r.x + 10, r.y + r.height / 2);
    }
};

} // namespace

TEST_F(PlaylistsViewTest, FillsSortedFromTheLibraryWhichForgetsThem)
{
    Library("<P title=\"beta\" id=\"2\"/><P title=\"Alpha\" id=\"07\"/><P title=\"gamma\" id=\"3\"/>");
    EXPECT_EQ(Titles(), (std::vector<wxString>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(Playlists().GetIdText(0), "07");
    EXPECT_EQ(Playlists().GetColumnWidth(1), 0);
    pugi::xml_node gone;
    EXPECT_NE(m_rig.doc->GetLibrary()->SelectPath({{"*"}, {"Playlists"}}, gone), XML_OK);

    // A confirmed save adds its row; a negative identifier is stored as 0.
    Feed(CMsg(MSG_PLAYLIST_SAVED, 0, -1, "Delta"));
    EXPECT_EQ(Titles(), (std::vector<wxString>{"Alpha", "beta", "Delta", "gamma"}));
    EXPECT_EQ(Playlists().GetIdText(2), "0");
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "The \"Delta\" playlist has been saved");

    // A library without saved playlists leaves the view empty, silently.
    m_boxes.boxes.clear();
    Feed(CMsg(MSG_LIBRARY, 0, 0, "<ZandrelMedia id=\"L2\"><Music/></ZandrelMedia>"));
    EXPECT_TRUE(Titles().empty());
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(PlaylistsViewTest, MalformedEntryShowsOneBoxAndKeepsWhatCameBefore)
{
    Library("<P title=\"b\" id=\"1\"/><P title=\"a\" id=\"2\"/><P id=\"3\"/><P title=\"c\" id=\"4\"/>");
    EXPECT_EQ(Titles(), (std::vector<wxString>{"a", "b"})); // inserted at the top, not sorted
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].style & wxICON_ERROR, wxICON_ERROR);
}

TEST_F(PlaylistsViewTest, LoadEmptiesThePlaylistThenAsksForTheSavedOne)
{
    Feed(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, wxString::FromUTF8(ListXml("s", {{"0", "one"}, {"1", "two"}}))));
    Library("<P title=\"Mix\" id=\"07\"/><P title=\"Other\" id=\"9\"/>");
    ShowScreen();
    ClearSent();
    // A double tap loads the row under the pointer: the main screen comes back, emptied.
    user::Click(*Playlists().GetRowWindow(), RowPoint(0));
    user::DoubleClick(*Playlists().GetRowWindow(), RowPoint(0));
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_LOAD_SAVED_PLAYLIST, 7, 0}}));
    EXPECT_EQ(m_rig.frame->GetScreen(), Screen::Main);
    EXPECT_EQ(Playlist().GetRowCount(), 0);

    // Add from the popup, on row 1: the current playlist is kept.
    Feed(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, wxString::FromUTF8(ListXml("t", {{"0", "one"}}))));
    ShowScreen();
    ClearSent();
    SetContextPopupHook([](wxWindow&, int popup, const wxPoint&) { return popup == 4 ? int(ID_ADD_TO_PLAYLIST) : 0; });
    user::RightClick(*Playlists().GetRowWindow(), RowPoint(1));
    SetContextPopupHook({});
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_LOAD_SAVED_PLAYLIST, 9, 1}}));
    EXPECT_EQ(Playlist().GetRowCount(), 1);
}

TEST_F(PlaylistsViewTest, LoadOrAddWithNoPlaylistChosenChangesNothing)
{
    // Nothing chosen would send nothing: the player goes on with its list, so the current
    // playlist must not be emptied and the playlists screen stays.
    struct Case
    {
        const char* what;
        const char* playlists; // the library's saved playlists
        bool deselect;         // the user took the selection off the only row
        std::function<void(ListFrameTest&)> act;
    };
    // The command bar's buttons, tapped.
    auto tap = [this](int command) {
        return [this, command](ListFrameTest&) {
            CCommandBar& bar = *m_rig.frame->GetCommandBar();
            ASSERT_TRUE(bar.IsButtonShown(command));
            bar.Tap(bar.PositionOf(command));
        };
    };
    const Case cases[] = {
        {"Return, no saved playlists", "", false, [](ListFrameTest&) { user::Key(WXK_RETURN); }},
        {"Load, no saved playlists", "", false, tap(ID_LOAD_INTO_PLAYLIST)},
        {"Add, no saved playlists", "", false, tap(ID_ADD_TO_PLAYLIST)},
        {"Load, none selected", "<P title=\"Mix\" id=\"7\"/>", true, tap(ID_LOAD_INTO_PLAYLIST)},
        {"Add, none selected", "<P title=\"Mix\" id=\"7\"/>", true, tap(ID_ADD_TO_PLAYLIST)},
        // A double tap chooses the row under it; below the rows it chooses none.
        {"double tap below the rows", "<P title=\"Mix\" id=\"7\"/>", false,
         [this](ListFrameTest&) {
             const wxRect last = Playlists().GetRowRect(Playlists().GetRowCount() - 1);
             user::DoubleClick(*Playlists().GetRowWindow(), wxPoint(last.x + 10, last.GetBottom() + 40));
         }},
    };
    int stamp = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_rig.frame->OnViewMainControl();
        Feed(CMsg(MSG_PLAYLIST_CONTENT, 0, 0,
                  wxString::FromUTF8(ListXml("s" + std::to_string(++stamp), {{"0", "one"}, {"1", "two"}}))));
        Library(c.playlists);
        ShowScreen();
        if (c.deselect)
            Playlists().ClearSelection();
        ClearSent();
        c.act(*this);
        PumpFor(60);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(m_rig.frame->GetScreen(), Screen::Playlists);
        EXPECT_EQ(Playlist().GetRowCount(), 2);
    }
}

TEST_F(PlaylistsViewTest, CursorMovesTheSelectionAndWraps)
{
    Library("<P title=\"a\" id=\"1\"/><P title=\"b\" id=\"2\"/><P title=\"c\" id=\"3\"/>");
    ShowScreen();
    EXPECT_EQ(Playlists().GetSelectedRows(), std::vector<int>{0}); // row 0 selected on connect
    user::Key(WXK_UP);
    EXPECT_EQ(Playlists().GetSelectedRows(), std::vector<int>{2});
    user::Key(WXK_DOWN);
    EXPECT_EQ(Playlists().GetSelectedRows(), std::vector<int>{0});
    m_rig.frame->PlaylistsPane().SelectNext();
    EXPECT_EQ(Playlists().GetSelectedRows(), std::vector<int>{1});
    EXPECT_EQ(Playlists().GetFocusedRow(), 1);
    // Enter selects on press and loads on release.
    ClearSent();
    user::Key(WXK_RETURN);
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_LOAD_SAVED_PLAYLIST, 2, 0}}));
}

TEST_F(PlaylistsViewTest, DisconnectedTitlesAreInvisibleAndNothingLoads)
{
    Library("<P title=\"a\" id=\"1\"/>");
    ShowScreen();
    m_peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return !m_rig.doc->IsConnected(); }, 2000));
    EXPECT_FALSE(Playlists().IsListEnabled());
    EXPECT_EQ(Playlists().GetTextColour(), Playlists().GetColours().back);
    EXPECT_EQ(Playlists().GetRowCount(), 1); // the rows survive
    m_peer.ClearReceived();
    user::DoubleClick(*Playlists().GetRowWindow(), RowPoint(0));
    m_rig.frame->PlaylistsPane().SendSelected(0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(m_rig.frame->GetScreen(), Screen::Playlists);
}

TEST_F(PlaylistsViewTest, AListEmptiedForALoadThatGetsNoAnswerIsAskedForAgain)
{
    // The client emptied the list itself; the server answered nothing (an unknown saved
    // playlist, a rejected list), so the player still has its entries. Equal stamps on the
    // next connection must not leave the view empty for good.
    Feed(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, wxString::FromUTF8(ListXml("s", {{"0", "one"}, {"1", "two"}}))));
    Library("<P title=\"Gone\" id=\"404\"/>");
    ShowScreen();
    ClearSent();
    m_rig.frame->OnLoadList();
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_LOAD_SAVED_PLAYLIST, 404, 0}}));
    EXPECT_EQ(Playlist().GetRowCount(), 0);

    m_rig.doc->OnDisconnect();
    PumpFor(30);
    m_rig.doc->OnConnect();
    ASSERT_TRUE(m_peer.WaitForClient());
    PumpFor(30);
    ClearSent();
    Feed(CMsg(MSG_STATE_STAMPS, 0, 0, "L1", "s"));
    const std::vector<CMsg> sent = WaitSent(1);
    EXPECT_EQ(CodesAndValues(sent), (Sent3{{MSG_GET_PLAYLIST, 0, 0}}));
    Feed(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, wxString::FromUTF8(ListXml("s", {{"0", "one"}, {"1", "two"}}))));
    EXPECT_EQ(Playlist().GetRowCount(), 2);

    // The list is whole again: equal stamps ask for nothing.
    ClearSent();
    Feed(CMsg(MSG_STATE_STAMPS, 0, 0, "L1", "s"));
    PumpFor(60);
    EXPECT_TRUE(Sent().empty());
}
