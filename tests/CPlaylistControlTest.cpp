// The current playlist in the real main frame, connected to a socket peer: filling from the
// server's lists, trimming, the current row and the title it gives, taps, keys and the long
// press, the edits sent to the server, and what a disconnected list ignores.
#include "base/CommandIds.h"
#include "link/MsgCodes.h"
#include "media/CXmlDocument.h"
#include "skin/CSkinnedButton.h"
#include "skin/CTitleMarquee.h"
#include "skin/MainControl.h"
#include "tests/support/ListFrameRig.h"
#include "tests/support/Pump.h"
#include "tests/support/UserInput.h"
#include "views/CPlaylistControl.h"
#include "views/ContextMenu.h"

#include "skin/CSkinFile.h"
#include "tests/support/ScreenPixel.h"

#include <gtest/gtest.h>


namespace {

// Each test plays the server: it feeds messages through the socket peer, acts on the list with
// simulated taps and keys, and compares the rows, the selection and the messages that reach the
// peer. The fixture's helpers build list messages and find points to tap. Calling ClearSent just
// before an action keeps earlier traffic out of the comparison. The server owns the contents, so
// an edit made here sends messages and may move the selection, while the rows change only when the
// server's own messages come in.
class PlaylistControlTest : public ListFrameTest
{
protected:
    void Fill(const std::string& xml)
    {
        const wxString text = wxString::FromUTF8(xml);
        Feed(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, text));
    }
    // Builds indexes 0 to n - 1, so n = 3 gives "Song 0" to "Song 2". Filling overwrites by index
    // and removes nothing: three rows filled over a list of five still leave five.
    void FillRows(int n, const std::string& stamp = "s1")
    {
        std::vector<std::pair<std::string, std::string>> items;
        for (int i = 0; i < n; ++i)
            items.emplace_back(std::to_string(i), "Song " + std::to_string(i));
        Fill(ListXml(stamp, items));
    }
    std::vector<wxString> Rows() const
    {
        std::vector<wxString> rows;
        for (int i = 0; i < Playlist().GetRowCount(); ++i)
            rows.push_back(Playlist().GetRowText(i));
        return rows;
    }
    // Clears first, so that exactly the given rows end up selected; the true argument lets each
    // row join those selected before it.
    void Select(std::initializer_list<int> rows)
    {
        Playlist().ClearSelection();
        for (int r : rows)
            Playlist().SelectRow(r, true);
    }
    // The frame only offers a toggle, so the state is checked first; a second call would otherwise
    // switch the tools off again.
    void ToolsOn()
    {
        if (!m_rig.frame->AreToolsShown())
            m_rig.frame->OnTogglePlaylistTools();
        PumpFor(30);
    }
    // The centre of row `row` in the list's row window.
    wxPoint RowPoint(int row) const
    {
        // Scrolling has to come before the rectangle is read, since it moves the rows within the
        // window.
        Playlist().EnsureVisible(row);
        PumpFor(20);
        const wxRect r = Playlist().GetRowRect(row);
        const wxPoint p(r.x + 20, r.y + r.height / 2);
        // A point outside the client area would make the tap miss the row, and the test would then
        // fail somewhere less telling.
        EXPECT_TRUE(wxRect(Playlist().GetRowWindow()->GetClientSize()).Contains(p)) << "row " << row;
        return p;
    }
    // Taps and row points belong to the inner row window, not to the control around it.
    wxWindow& Rows_() const { return *Playlist().GetRowWindow(); }
};

} // namespace

TEST_F(PlaylistControlTest, FillsInPlaceByIndexAndStoresTheStamp)
{
    Fill(ListXml("A1", {{"0", "a"}, {"1", "b"}, {"2", "c"}, {"3", "d"}, {"4", "e"}}));
    EXPECT_EQ(Rows(), (std::vector<wxString>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(m_rig.doc->m_strPlaylistStamp, "A1");
    // The scratch document no longer holds the list.
    EXPECT_EQ(m_rig.doc->GetScratch()->GetXml(), "<ZNuItems/>");

    // Only the changed entry; an index beyond the end appends; a non-numeric index is row 0.
    Fill(ListXml("A2", {{"2", "C"}, {"7", "f"}, {"x", "zero"}}));
    // Index 7 is not kept as a position: with five rows present, "f" becomes row 5 and no blank
    // rows are made in between.
    EXPECT_EQ(Rows(), (std::vector<wxString>{"zero", "b", "C", "d", "e", "f"}));
    EXPECT_EQ(m_rig.doc->m_strPlaylistStamp, "A2");
    // A disconnected list hides its titles with a column of width 0, so a positive width means
    // that the rows can be seen.
    EXPECT_GT(Playlist().GetColumnWidth(0), 0);

    // With the stamp stored, the server's unchanged stamps ask for nothing.
    ClearSent();
    // The second text is the playlist's stamp; it equals the stored "A2", so the list counts as
    // current.
    Feed(CMsg(MSG_STATE_STAMPS, 0, 0, "", "A2"));
    EXPECT_TRUE(Sent().empty());
    Feed(CMsg(MSG_STATE_STAMPS, 0, 0, "", "A3"));
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_GET_PLAYLIST, 0, 0}}));
    // A different stamp empties the list as soon as the new one is requested. Filling never
    // removes rows, so without this a shorter list would leave old rows at its end.
    EXPECT_EQ(Playlist().GetRowCount(), 0);
}

TEST_F(PlaylistControlTest, BadListsChangeNothingOrStopWhereTheyFail)
{
    struct Case
    {
        const char* name;
        std::string xml;
        std::vector<wxString> rows;
    };
    const std::string fiveRows = ListXml("S", {{"0", "a"}, {"1", "b"}, {"2", "c"}, {"3", "d"}, {"4", "e"}});
    // Children are applied one by one until the first that lacks an id or a title or is plain
    // text; what was applied before it stays. In "child without title", "x" reaches row 0 and "y"
    // never reaches row 2. A negative id only skips its own child, and both huge ids, even the one
    // too large for an int, append a row. Text that does not parse changes nothing, although its
    // first item looks complete.
    const std::vector<Case> cases = {
        {"does not parse", "<ZNuItems id=\"9\"><Item id=\"0\" title=\"x\">", {"a", "b", "c", "d", "e"}},
        {"no ZNuItems", "<Other id=\"9\"><Item id=\"0\" title=\"x\"/></Other>", {"a", "b", "c", "d", "e"}},
        {"child without title", "<ZNuItems id=\"9\"><I id=\"0\" title=\"x\"/><I id=\"1\"/><I id=\"2\" title=\"y\"/></ZNuItems>",
         {"x", "b", "c", "d", "e"}},
        {"child without id", "<ZNuItems id=\"9\"><I title=\"x\"/><I id=\"1\" title=\"y\"/></ZNuItems>", {"a", "b", "c", "d", "e"}},
        {"text child", "<ZNuItems id=\"9\"><I id=\"0\" title=\"x\"/>text<I id=\"1\" title=\"y\"/></ZNuItems>",
         {"x", "b", "c", "d", "e"}},
        {"negative id", "<ZNuItems id=\"9\"><I id=\"-5\" title=\"n\"/><I id=\"1\" title=\"y\"/></ZNuItems>",
         {"a", "y", "c", "d", "e"}},
        {"huge id", "<ZNuItems id=\"9\"><I id=\"2147483647\" title=\"h\"/><I id=\"99999999999999\" title=\"g\"/></ZNuItems>",
         {"a", "b", "c", "d", "e", "h", "g"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilling overwrites only rows 0 to 4, so rows appended by one case would otherwise
        // still be there in the next.
        m_rig.frame->PlaylistPane().RemoveAllRows();
        Fill(fiveRows);
        Fill(c.xml);
        EXPECT_EQ(Rows(), c.rows);
        // The scratch document is emptied after a failed list too, so nothing of it is left for
        // the next message.
        EXPECT_EQ(m_rig.doc->GetScratch()->GetXml(), "<ZNuItems/>");
    }
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(PlaylistControlTest, ManyChildrenMakeOneRowEach)
{
    std::string xml = "<ZNuItems id=\"big\">";
    // Every third child has an id far past the end and the others have their own position, which
    // equals the row count at that moment. Each child therefore appends one row, and the id
    // 1000000 never makes the list grow to that size.
    for (int i = 0; i < 100000; ++i)
        xml += "<I id=\"" + std::to_string(i % 3 == 0 ? 1000000 : i) + "\" title=\"t\"/>";
    xml += "</ZNuItems>";
    Playlist().LoadItemsXml(wxString::FromUTF8(xml));
    EXPECT_EQ(Playlist().GetRowCount(), 100000);
}

TEST_F(PlaylistControlTest, TrimsFromTheEnd)
{
    struct Case
    {
        int count;
        int left;
    };
    // Of five rows, removing 2 leaves 3 and removing 9 stops at an empty list; zero and negative
    // counts remove nothing.
    for (const Case& c : std::vector<Case>{{2, 3}, {9, 0}, {0, 5}, {-3, 5}, {5, 0}}) {
        SCOPED_TRACE(c.count);
        FillRows(5);
        // Coming from the server, the first value is a number of rows to drop from the end; in the
        // messages the client sends with this code it is a row index.
        Feed(CMsg(MSG_REMOVE_ITEM, c.count, 0));
        EXPECT_EQ(Playlist().GetRowCount(), c.left);
        if (c.left == 3) {
            EXPECT_EQ(Rows(), (std::vector<wxString>{"Song 0", "Song 1", "Song 2"}));
        }
        m_rig.frame->PlaylistPane().RemoveAllRows();
    }
}

TEST_F(PlaylistControlTest, CurrentRowGivesTheMarqueeItsTitle)
{
    FillRows(5);
    auto* transport = dynamic_cast<MainControl*>(m_rig.frame->GetMainControl());
    Feed(CMsg(MSG_CURRENT_INDEX, 3, 0));
    EXPECT_EQ(Playlist().GetCurrentRow(), 3);
    EXPECT_EQ(Playlist().GetSelectedRows(), std::vector<int>{3});
    EXPECT_EQ(transport->GetMarquee()->GetTitle(), "Song 3");
    // Past the end or negative: stored, nothing selected, no title.
    for (int index : {5, -1}) {
        // Five rows have the indexes 0 to 4, so 5 is the first one past the end. The earlier
        // selection of row 3 must go as well.
        Feed(CMsg(MSG_CURRENT_INDEX, index, 0));
        EXPECT_EQ(Playlist().GetCurrentRow(), index);
        EXPECT_TRUE(Playlist().GetSelectedRows().empty());
        EXPECT_EQ(Playlist().GetCurrentRowText(), "");
    }
}

TEST_F(PlaylistControlTest, TapPlaysTheRowOnlyWhileTheToolsAreOff)
{
    FillRows(6);
    ClearSent();
    user::Click(Rows_(), RowPoint(2));
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_PLAY_ITEM, 2, 0}}));
    EXPECT_EQ(Playlist().GetSelectedRows(), std::vector<int>{2});

    ToolsOn();
    ClearSent();
    user::Click(Rows_(), RowPoint(3));
    // There is no message to wait for here, so events run for a fixed time in which an unwanted
    // one could still show up.
    PumpFor(100);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Playlist().GetSelectedRows(), std::vector<int>{3});
}

TEST_F(PlaylistControlTest, TheWholeLineOfARowAnswersATap)
{
    // Short titles: far right of the text is still the row's line.
    Fill(ListXml("s1", {{"0", "a"}, {"1", "b"}, {"2", "c"}}));
    // Computed anew at each call, because showing the tools may change the layout between the
    // taps.
    const auto beside = [this](int row) { return wxPoint(Rows_().GetClientSize().x - 4, RowPoint(row).y); };
    // If the point lay on the columns, the taps below would say nothing about the rest of the
    // line.
    ASSERT_FALSE(Playlist().IsOnColumns(beside(1)));
    ClearSent();
    user::Click(Rows_(), beside(1));
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_PLAY_ITEM, 1, 0}}));
    EXPECT_EQ(Playlist().GetSelectedRows(), std::vector<int>{1});
    // With the tools on (several rows may be selected) a plain tap there selects it alone.
    ToolsOn();
    // Starting from two other rows shows that the tap replaces the selection instead of adding to
    // it.
    Select({0, 2});
    user::Click(Rows_(), beside(1));
    EXPECT_EQ(Playlist().GetSelectedRows(), std::vector<int>{1});
}

TEST_F(PlaylistControlTest, KeysMoveTheFocusAndEnterPlays)
{
    FillRows(4);
    Playlist().ClearSelection();
    // With neither a selection nor a focused row left over, the first Up has to choose its own
    // starting point.
    Playlist().SetFocusedRow(-1);
    ClearSent();
    Playlist().GetRowWindow()->SetFocus();
    PumpFor(30);
    // Up with nothing selected selects the last row and focuses it; then the focus wraps.
    user::Key(WXK_UP);
    EXPECT_EQ(Playlist().GetSelectedRows(), std::vector<int>{3});
    EXPECT_EQ(Playlist().GetFocusedRow(), 3);
    user::Key(WXK_DOWN);
    EXPECT_EQ(Playlist().GetFocusedRow(), 0);
    EXPECT_EQ(Playlist().GetSelectedRows(), std::vector<int>{3}); // the selection stays
    user::Key(WXK_UP);
    user::Key(WXK_UP);
    // The first Up wraps from row 0 to row 3, the second goes on to row 2; the selection is still
    // on row 3 until Enter.
    EXPECT_EQ(Playlist().GetFocusedRow(), 2);
    user::Key(WXK_RETURN);
    EXPECT_EQ(Playlist().GetSelectedRows(), std::vector<int>{2});
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_PLAY_ITEM, 2, 0}}));
}

TEST_F(PlaylistControlTest, EditsGoToTheServerInTheirOrder)
{
    FillRows(6);
    ToolsOn();
    struct Case
    {
        const char* name;
        int command;
        std::vector<int> selected;
        Sent3 sent;
        std::vector<int> after;
    };
    // The order keeps each index valid while the server applies the messages one by one. Moving 2
    // and 3 down starts with 3: were 2 moved first, the item would land on 3 and be moved again.
    // Removal runs from 5 down to 1, so no removal shifts a row still to be removed. Rows at the
    // edge, and a block resting against it, stay put and send nothing. A move up names the upper
    // row first: row 3 going up is sent as 2, 3.
    const std::vector<Case> cases = {
        {"down a block", ID_MOVE_DOWN, {2, 3}, {{MSG_MOVE_ITEM, 3, 4}, {MSG_MOVE_ITEM, 2, 3}}, {3, 4}},
        {"down at the end", ID_MOVE_DOWN, {4, 5}, {}, {4, 5}},
        {"up", ID_MOVE_UP, {0, 3}, {{MSG_MOVE_ITEM, 2, 3}}, {0, 2}},
        {"remove", ID_REMOVE_ITEM, {1, 4, 5}, {{MSG_REMOVE_ITEM, 5, 0}, {MSG_REMOVE_ITEM, 4, 0}, {MSG_REMOVE_ITEM, 1, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playlist().ClearSelection();
        for (int r : c.selected)
            Playlist().SelectRow(r, true);
        ClearSent();
        // As the tool bar sends them.
        wxCommandEvent event(wxEVT_MENU, c.command);
        Playlist().ProcessWindowEvent(event);
        EXPECT_EQ(CodesAndValues(WaitSent(c.sent.size())), c.sent);
        // The selection moves ahead of the rows, to where the items will be once the server has
        // moved them.
        EXPECT_EQ(Playlist().GetSelectedRows(), c.after);
        EXPECT_EQ(Playlist().GetRowCount(), 6); // the rows wait for the server's word
    }
}

TEST_F(PlaylistControlTest, LongPressTogglesTheToolsOrShowsItsPopups)
{
    FillRows(3);
    std::vector<int> popups;
    // Stands in for the menu: it records which popup was asked for and returns the chosen command,
    // with 0 for no choice.
    SetContextPopupHook([&](wxWindow&, int popup, const wxPoint&) {
        popups.push_back(popup);
        return popup == 1 ? int(ID_SELECT_ALL) : 0;
    });
    // Shorter than the 400 ms hold below, so that the hold counts as a long press.
    CSkinnedButton::SetHoldTimeMs(150);
    // Tools off: a long press switches them on and shows no menu.
    user::RightClick(Rows_(), RowPoint(1));
    EXPECT_TRUE(PumpUntil([&] { return m_rig.frame->AreToolsShown(); }, 1000));
    EXPECT_TRUE(popups.empty());
    // On a row: that row selected, popup 1 (here answered "Select All"); by holding the pen too.
    user::Hold(Rows_(), RowPoint(1), 400);
    EXPECT_EQ(popups, std::vector<int>{1});
    // The answered command is carried out too, which is why all three rows are selected and not
    // just the pressed one.
    EXPECT_EQ(Playlist().GetSelectedRows(), (std::vector<int>{0, 1, 2}));
    // On empty space below the rows: popup 2.
    const wxSize size = Rows_().GetClientSize();
    user::RightClick(Rows_(), wxPoint(10, size.y - 5));
    EXPECT_EQ(popups, (std::vector<int>{1, 2}));
    // The hook refers to the local vector, so it has to be removed before the test returns.
    SetContextPopupHook({});
    CSkinnedButton::SetHoldTimeMs(500);
}

TEST_F(PlaylistControlTest, LatchedCtrlMakesTapsExtendTheSelection)
{
    FillRows(5);
    ToolsOn();
    user::Click(Rows_(), RowPoint(1));
    m_rig.frame->SetCtrlLatched(true);
    user::Click(Rows_(), RowPoint(2));
    user::Click(Rows_(), RowPoint(3));
    // Each tap toggles its row: the selection goes from 1 to 1, 2 and then 1, 2, 3, and the second
    // tap on row 2 takes it out again.
    user::Click(Rows_(), RowPoint(2));
    EXPECT_EQ(Playlist().GetSelectedRows(), (std::vector<int>{1, 3}));
    m_rig.frame->ReleaseCtrl();
}

TEST_F(PlaylistControlTest, DisconnectedListIsInvisibleAndInert)
{
    FillRows(4);
    m_peer.Close();
    // The client learns of the closed socket through its event loop, so the checks must wait until
    // the document reports it.
    ASSERT_TRUE(PumpUntil([&] { return !m_rig.doc->IsConnected(); }, 2000));
    EXPECT_FALSE(Playlist().IsListEnabled());
    EXPECT_EQ(Playlist().GetColumnWidth(0), 0);
    EXPECT_EQ(Playlist().GetRowCount(), 4); // the rows stay
    const std::vector<int> before = Playlist().GetSelectedRows();
    user::Click(Rows_(), RowPoint(2));
    Playlist().GetRowWindow()->SetFocus();
    user::Key(WXK_DOWN);
    // The pane's methods are called directly as well, since they can be reached without any mouse
    // or key event.
    m_rig.frame->PlaylistPane().SelectNext();
    m_rig.frame->PlaylistPane().ActivateFocused();
    EXPECT_EQ(Playlist().GetSelectedRows(), before);
    EXPECT_TRUE(Sent().empty() || Sent().back().m_nCode != MSG_PLAY_ITEM);
}

TEST_F(PlaylistControlTest, DeleteRemovesTheSelectedRowsOnlyWhileTheToolsAreOn)
{
    FillRows(4);
    user::Click(Rows_(), RowPoint(1)); // plays it; the tools are off
    // Drops the play message of the tap, so that anything found afterwards comes from the Delete
    // key.
    ClearSent();
    user::Key(WXK_DELETE);
    PumpFor(60);
    EXPECT_TRUE(Sent().empty());
    ToolsOn();
    Select({1, 3});
    Playlist().SetFocus();
    user::Key(WXK_DELETE);
    EXPECT_EQ(CodesAndValues(WaitSent(2)), (Sent3{{MSG_REMOVE_ITEM, 3, 0}, {MSG_REMOVE_ITEM, 1, 0}}));
}

TEST_F(PlaylistControlTest, SelectedRowsTakeTheSkinsSelectionColour)
{
    // The shipped skin gives no color_sel: the colour is derived from its list colours.
    FillRows(3);
    m_rig.frame->Raise(); // over whatever an earlier test left on the display
    PumpFor(40);
    user::Click(Rows_(), RowPoint(1));
    Playlist().Refresh();
    // Update paints at once what Refresh only marked, so the screen shows the new selection before
    // the pixel is read.
    Playlist().Update();
    PumpFor(60);
    const ListColours colours = Playlist().GetColours();
    EXPECT_EQ(colours.select, DeriveSelectionColour(colours.back, colours.text));
    wxWindow& rows = Rows_();
    const wxRect r = Playlist().GetRowRect(1);
    // Screen coordinates of a point at the row's upper left edge, to meet the background rather
    // than the title's letters.
    const wxPoint at = rows.GetScreenPosition() + wxPoint(3, r.y + 1);
    const wxColour shown = ScreenPixel(at);
    EXPECT_EQ(shown, colours.select) << shown.GetAsString(wxC2S_HTML_SYNTAX) << " for "
                                     << colours.select.GetAsString(wxC2S_HTML_SYNTAX);
}

TEST(ListLook, TheSelectionColourIsTheSkinsOrOneDerivedFromItsListColours)
{
    // Half way, no lighter than a mid grey, so that the light text on it reads.
    EXPECT_EQ(DeriveSelectionColour(wxColour(0, 0, 0), wxColour(200, 100, 0)), wxColour(110, 55, 0));
    const wxColour light = DeriveSelectionColour(wxColour(255, 255, 255), wxColour(250, 250, 250));
    // The weights add up to 1000, so the result is a brightness from 0 to 255. Mixing two
    // near-whites would give about 250, which has to be brought down to 110 or less.
    EXPECT_LE((light.Red() * 299 + light.Green() * 587 + light.Blue() * 114) / 1000, 110);
    CSkinFile skin;
    skin.LoadSkinText("/nowhere", "<Skin><Playlist_BackGrnd color_back='10,20,30' color_txt='200,210,220' "
                                  "color_sel='1,2,3'/><Playlists_View color_back='10,20,30' color_txt='200,210,220'/></Skin>");
    EXPECT_EQ(FindListColours(&skin, "Playlist_BackGrnd").select, wxColour(1, 2, 3));
    // The same two colours without a color_sel of its own: the value given for the other element
    // must not carry over.
    EXPECT_EQ(FindListColours(&skin, "Playlists_View").select,
              DeriveSelectionColour(wxColour(10, 20, 30), wxColour(200, 210, 220)));
}
