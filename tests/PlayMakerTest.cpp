// The playlist maker in the real main frame, connected to a socket peer: the library tree (fill,
// opening and closing artists, requests for missing tracks, replies, updates, names that are
// data), the editor (adds at positions, removal, sorting, the playlist text, sending and
// saving, the requests of missing tracks) and the drags, with pointer events.
#include "app/CMainFrame.h"
#include "app/CRemSplitterWnd.h"
#include "base/CommandIds.h"
#include "link/MsgCodes.h"
#include "media/CXmlDocument.h"
#include "tests/support/ListFrameRig.h"
#include "tests/support/Pump.h"
#include "tests/support/UserInput.h"
#include "views/CLibraryPane.h"
#include "views/CPlayMakerPane1.h"
#include "views/CPlayMakerPane2.h"
#include "views/CPlaylistsView.h"
#include "views/CToolBarForm.h"
#include "skin/CSkinnedButton.h"
#include "views/ContextMenu.h"
#include "link/MsgCodes.h"

#include <gtest/gtest.h>
#include <wx/srchctrl.h>

#include <algorithm>
#include <cstdio>

namespace {

// One name with double quotes, brackets and a slash, used as both an artist and an album title, so
// that lookups at both levels meet characters that have a meaning in XML attributes or path-like
// queries.
const char kQuoted[] = "The \"Best\" [of] a/b";

// Titles and numbers go into the attributes as they are, so a caller must pass text already
// escaped for XML, such as "q&amp;1" for q&1. The number is plain text too, which lets a test pass
// "x" where digits are expected.
std::string Tracks(std::initializer_list<std::pair<const char*, const char*>> tracks)
{
    std::string xml;
    for (const auto& [title, trk] : tracks)
        xml += std::string("<Track title=\"") + title + "\" trk=\"" + trk + "\"/>";
    return xml;
}

// Tests drive the two panes from both ends: they feed messages as if the server had sent them, act
// on the tree or the editor, then read the items, the rows, the messages sent and the boxes shown.
// Feeding a new library refills the tree but leaves the editor's rows alone, and several helpers
// depend on that.
class PlayMakerTest : public ListFrameTest
{
protected:
    // The base set-up comes first because the frame is used right after it. The maker screen must
    // be showing and its events handled before a test asks for rectangles or sends pointer input.
    void SetUp() override
    {
        ListFrameTest::SetUp();
        m_rig.frame->OnShowLibrary();
        PumpFor(40);
    }
    CPlayMakerPane1& Tree() const { return *CLibraryPane::TreeIn(m_rig.frame->GetLibraryTree()); }
    CPlayMakerPane2& Editor() const { return *dynamic_cast<CPlayMakerPane2*>(m_rig.frame->GetEditor()); }
    // Wraps the artists in a complete library message with no saved playlists. The argument is
    // inserted as XML, so names in it must be escaped already.
    void Library(const std::string& music)
    {
        Feed(CMsg(MSG_LIBRARY, 0, 0, wxString::FromUTF8("<ZandrelMedia id=\"L\"><Playlists/><Music>" + music + "</Music></ZandrelMedia>")));
    }
    // The data is deliberately out of order and uneven: artists in mixed case, Apple's tracks
    // numbered 10, 9, 1, an album B2 without tracks, an artist without albums and one with the
    // quoted name. Expected orders in the tests only mean something against this document order.
    void StandardLibrary()
    {
        Library(std::string("<Artist name=\"banana\"><Album title=\"B1\">") + Tracks({{"zeta", "2"}, {"Alpha", "1"}}) +
                "</Album><Album title=\"B2\"/></Artist>" + "<Artist name=\"Apple\"><Album title=\"Z\">" +
                Tracks({{"t10", "10"}, {"t9", "9"}, {"t1", "1"}}) + "</Album><Album title=\"A\">" + Tracks({{"x", "1"}}) +
                "</Album></Artist>" + "<Artist name=\"cherry\"/>" + "<Artist name=\"" + Escaped(kQuoted) +
                "\"><Album title=\"" + Escaped(kQuoted) + "\">" + Tracks({{"q&amp;1", "1"}}) + "</Album></Artist>");
    }
    // Replaces just the double quote, which is all kQuoted needs: a "b" becomes a &quot;b&quot;.
    // An ampersand or a less-than sign would pass through unchanged and has to be escaped by the
    // caller.
    static std::string Escaped(const std::string& s)
    {
        std::string out;
        for (char c : s)
            out += c == '"' ? std::string("&quot;") : std::string(1, c);
        return out;
    }
    // Reads the direct children in the order shown, not deeper levels. The same cookie must go
    // through the whole walk, and an invalid item ends it, so a parent without children gives an
    // empty vector.
    std::vector<wxString> Children(const wxTreeItemId& parent) const
    {
        std::vector<wxString> texts;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = Tree().GetFirstChild(parent, cookie); c.IsOk(); c = Tree().GetNextChild(parent, cookie))
            texts.push_back(Tree().GetItemText(c));
        return texts;
    }
    wxTreeItemId Artist(const wxString& name) const { return Tree().FindArtist(name); }
    wxTreeItemId Album(const wxString& artist, const wxString& album) const { return Tree().FindChild(Artist(artist), album); }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const EditorRow& r : Editor().Rows())
            titles.push_back(r.title);
        return titles;
    }
    // Appends n rows titled r0 to r(n-1), numbered like their titles, through a library of its
    // own. That library replaces the one fed before, so a test that needs other artists must feed
    // them after this call.
    void AddTracks(int n)
    {
        std::string tracks;
        for (int i = 0; i < n; ++i)
            tracks += "<Track title=\"r" + std::to_string(i) + "\" trk=\"" + std::to_string(i) + "\"/>";
        Library("<Artist name=\"R\"><Album title=\"Rows\">" + tracks + "</Album></Artist>");
        pugi::xml_node album;
        // A pugi node is a handle into its document, so it is used straight away, before another
        // library is fed. A failed ASSERT here leaves just this helper; the calling test goes on
        // without the rows.
        ASSERT_EQ(m_rig.doc->SelectAlbum("R", "Rows", album), XML_OK);
        Editor().AddAlbum(album, -1);
    }
    // Room for the editor's rows and for space below them, as a user makes it with the bar.
    void MakeRoomBelowTheRows()
    {
        m_rig.frame->GetMakerSplitter()->SetRowInfo(0, 110);
        m_rig.frame->GetMakerSplitter()->RecalcLayout();
        // Lets the new layout take effect before a caller computes pointer positions from it.
        PumpFor(30);
    }
    // `rows` rows in the editor, and the track "dragged" shown in the opened tree to drag in.
    wxTreeItemId RowsAndATrackToDrag(int rows)
    {
        // The rows must come first, because AddTracks feeds its own library. The one fed next
        // brings in the track to drag, while the rows stay in the editor.
        AddTracks(rows);
        Library(std::string("<Artist name=\"R\"><Album title=\"Rows\">") + Tracks({{"r0", "0"}}) + "</Album></Artist>" +
                "<Artist name=\"S\"><Album title=\"One\">" + Tracks({{"dragged", "7"}}) + "</Album></Artist>");
        // The artist is opened before its album because opening the artist is what creates the
        // track items; opening the album then makes them visible, so that they have a rectangle to
        // press on.
        Tree().Expand(Artist("S"));
        Tree().Expand(Album("S", "One"));
        return Tree().FindChild(Album("S", "One"), "dragged");
    }
    // Gives a point in the coordinates of the row window, dy pixels from the row's middle: a
    // positive dy lands in the lower half, where a drop goes after the row instead of before it.
    // The row is scrolled into view first, since its rectangle depends on the scroll position.
    wxPoint RowPoint(int row, int dy = 0) const
    {
        Editor().EnsureVisible(row);
        PumpFor(20);
        const wxRect r = Editor().GetRowRect(row);
        return wxPoint(r.x + 30, r.y + r.height / 2 + dy);
    }
};

} // namespace

TEST_F(PlayMakerTest, TreeShowsArtistsSortedAndAlbumsInOrder)
{
    StandardLibrary();
    // Artists sort without regard to case: a plain byte comparison would put "The..." ahead of
    // "banana". Albums are not sorted, so Z stays before A as in the document.
    EXPECT_EQ(Children(Tree().GetRootItem()), (std::vector<wxString>{"Apple", "banana", "cherry", wxString::FromUTF8(kQuoted)}));
    EXPECT_EQ(Children(Artist("Apple")), (std::vector<wxString>{"Z", "A"}));
    EXPECT_TRUE(Children(Album("Apple", "Z")).empty()); // tracks come with the opening
    EXPECT_TRUE(m_boxes.boxes.empty());
}

// The library sent again (as after a save, under a new identifier): the open artists and
// albums, the selection and the first item shown stay; what the new library lacks is dropped.
TEST_F(PlayMakerTest, ReloadKeepsTheOpenItemsTheSelectionAndThePlace)
{
    StandardLibrary();
    Tree().Expand(Artist("Apple"));
    Tree().Expand(Album("Apple", "Z"));
    Tree().SelectItem(Tree().FindChild(Album("Apple", "Z"), "t9"));
    Tree().ScrollTo(Album("Apple", "Z"));
    const CPlayMakerPane1::ViewState before = Tree().GetViewState();
    StandardLibrary();
    const CPlayMakerPane1::ViewState after = Tree().GetViewState();
    EXPECT_EQ(after.open, before.open);
    EXPECT_EQ(after.selected, before.selected);
    EXPECT_EQ(after.top, before.top);
    EXPECT_FALSE(Tree().IsExpanded(Artist("banana")));
    // A library without the selected track: the rest stays.
    Library("<Artist name=\"Apple\"><Album title=\"Z\"/></Artist>");
    EXPECT_TRUE(Tree().IsExpanded(Artist("Apple")));
    EXPECT_FALSE(Tree().GetSelection().IsOk() && Tree().GetItemText(Tree().GetSelection()) == "t9");
    EXPECT_TRUE(m_boxes.boxes.empty());
}

// A large library goes in by slices: the first artists show at once, the rest follow while the
// window answers; an artist's albums go in when it is first opened or looked up, in order.
TEST_F(PlayMakerTest, LargeLibraryGoesInBySlicesWithAlbumsOnOpening)
{
    std::string music;
    const int artists = 3000;
    for (int a = artists - 1; a >= 0; --a) {
        char name[32];
        std::snprintf(name, sizeof name, "artist %05d", a);
        music += std::string("<Artist name=\"") + name + "\">";
        if (a % 2 == 0)
            music += "<Album title=\"first\">" + Tracks({{"b", "2"}, {"a", "1"}}) + "</Album><Album title=\"second\"/>";
        music += "</Artist>";
    }
    Library(music);
    const wxTreeItemId root = Tree().GetRootItem();
    ASSERT_TRUE(PumpUntil([&] { return !Tree().IsFilling(); }));
    EXPECT_EQ(Tree().GetChildrenCount(root, false), static_cast<std::size_t>(artists));
    std::vector<wxString> names = Children(root);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // albums in document order when the artist opens; an artist without albums has no button
    const wxTreeItemId even = Artist("artist 00010");
    EXPECT_TRUE(Tree().ItemHasChildren(even));
    EXPECT_FALSE(Tree().ItemHasChildren(Artist("artist 00011")));
    Tree().Expand(even);
    EXPECT_EQ(Children(even), (std::vector<wxString>{"first", "second"}));
    EXPECT_EQ(Children(Album("artist 00010", "first")), (std::vector<wxString>{"a", "b"}));
    // an update (while the slices run, or after): every artist once, sorted, the new album
    // after the others
    Library(music);
    Feed(CMsg(MSG_LIBRARY_UPDATE, 0, 0,
              "<ZandrelMedia><Music><Artist name=\"artist 02998\"><Album title=\"new\"/></Artist>"
              "<Artist name=\"aaa\"/></Music><Playlists/></ZandrelMedia>",
              "L2"));
    EXPECT_FALSE(Tree().IsFilling());
    names = Children(Tree().GetRootItem()); // the items are new, the root too
    ASSERT_EQ(names.size(), static_cast<std::size_t>(artists + 1));
    EXPECT_EQ(names.front(), "aaa");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(Children(Album("artist 02998", "first")), std::vector<wxString>{});
    Tree().Expand(Artist("artist 02998"));
    EXPECT_EQ(Children(Artist("artist 02998")), (std::vector<wxString>{"first", "second", "new"}));
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(PlayMakerTest, OpeningAnArtistLoadsTracksOrAsksOnce)
{
    StandardLibrary();
    ClearSent();
    Tree().Expand(Artist("Apple"));
    // Opening the artist fills its albums although they are still closed themselves. Tracks sort
    // by title as text, not by number: "t10" comes before "t9" because '1' is less than '9'.
    EXPECT_EQ(Children(Album("Apple", "Z")), (std::vector<wxString>{"t1", "t10", "t9"}));
    // Both of Apple's albums came with tracks, so opening it has nothing to ask for.
    EXPECT_TRUE(Sent().empty());

    // banana's second album has no tracks: the first is filled and one request goes out.
    Tree().Expand(Artist("banana"));
    EXPECT_EQ(Children(Album("banana", "B1")), (std::vector<wxString>{"Alpha", "zeta"}));
    const auto sent = WaitSent(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_nCode, MSG_GET_ARTIST);
    EXPECT_EQ(sent[0].m_strText1, "banana");

    // The reply refreshes every album; closing and opening again asks for nothing.
    Feed(CMsg(MSG_ARTIST_DATA, 0, 0, "banana",
              wxString::FromUTF8("<Artist name=\"banana\"><Album title=\"B1\">" + Tracks({{"one", "1"}}) +
                                 "</Album><Album title=\"B2\">" + Tracks({{"two", "2"}}) + "</Album></Artist>")));
    EXPECT_EQ(Children(Album("banana", "B2")), (std::vector<wxString>{"two"}));
    Tree().Collapse(Artist("banana"));
    // Closing an artist takes its track items out of the tree; opening it again builds them from
    // the stored library, which by then holds the reply's "one" in place of the earlier titles.
    EXPECT_TRUE(Children(Album("banana", "B1")).empty());
    ClearSent();
    Tree().Expand(Artist("banana"));
    EXPECT_EQ(Children(Album("banana", "B1")), (std::vector<wxString>{"one"}));
    // Gives a wrongly sent request time to reach the peer; without the wait, the check for an
    // empty list could pass too early.
    PumpFor(60);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(PlayMakerTest, NamesWithQuotesAndSlashesAreData)
{
    StandardLibrary();
    const wxString name = wxString::FromUTF8(kQuoted);
    Tree().Expand(Artist(name));
    EXPECT_EQ(Children(Album(name, name)), (std::vector<wxString>{"q&1"}));
    Tree().AddToEditor(Artist(name), -1);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"q&1"}));
    Feed(CMsg(MSG_ARTIST_DATA, 0, 0, name,
              wxString::FromUTF8("<Artist name=\"" + Escaped(kQuoted) + "\"><Album title=\"" + Escaped(kQuoted) + "\">" +
                                 Tracks({{"new", "1"}}) + "</Album></Artist>")));
    // The reply replaces the tracks of the open album, but the editor row added before it keeps
    // its own title. That is why the playlist text below still has q&1 and not "new".
    EXPECT_EQ(Children(Album(name, name)), (std::vector<wxString>{"new"}));
    // The playlist text carries it escaped.
    EXPECT_EQ(Editor().BuildPlaylistXml(),
              wxString::FromUTF8("<Playlist><Item title=\"q&amp;1\" artist=\"" + Escaped(kQuoted) + "\" album=\"" +
                                 Escaped(kQuoted) + "\"/></Playlist>"));
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(PlayMakerTest, DoubleTapAddsATrackOrTogglesAnAlbum)
{
    StandardLibrary();
    Tree().Expand(Artist("Apple"));
    Tree().SelectItem(Album("Apple", "Z"));
    // The album must be on screen and its scrolling handled before its rectangle is read,
    // otherwise the double click could land elsewhere.
    Tree().EnsureVisible(Album("Apple", "Z"));
    PumpFor(30);
    wxRect r;
    Tree().GetBoundingRect(Album("Apple", "Z"), r, true);
    user::DoubleClick(Tree(), wxPoint(r.x + 5, r.y + r.height / 2));
    EXPECT_TRUE(Tree().IsExpanded(Album("Apple", "Z")));
    const wxTreeItemId t9 = Tree().FindChild(Album("Apple", "Z"), "t9");
    Tree().GetBoundingRect(t9, r, true);
    user::DoubleClick(Tree(), wxPoint(r.x + 5, r.y + r.height / 2));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"t9"}));
    EXPECT_EQ(Editor().Rows()[0].trk, "9");
    EXPECT_EQ(Editor().Rows()[0].artist, "Apple");
    EXPECT_EQ(Editor().Rows()[0].album, "Z");
}

TEST_F(PlayMakerTest, LongPressAddsThroughItsPopup)
{
    StandardLibrary();
    std::vector<int> popups;
    // The hook answers in place of the popup menu by returning the chosen command. It captures a
    // local vector by reference, so it is taken out again before the checks instead of being left
    // for later tests.
    SetContextPopupHook([&](wxWindow&, int popup, const wxPoint&) {
        popups.push_back(popup);
        return int(ID_ADD_TO_EDITOR);
    });
    wxRect r;
    Tree().GetBoundingRect(Artist("Apple"), r, true);
    user::RightClick(Tree(), wxPoint(r.x + 5, r.y + r.height / 2));
    SetContextPopupHook({});
    EXPECT_EQ(popups, std::vector<int>{0});
    // The artist was never opened here, so the tracks come from the library and not from tree
    // items. They keep document order, 10, 9, 1 and then the next album's x, where the opened tree
    // would show them sorted.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"t10", "t9", "t1", "x"})); // document order
    EXPECT_EQ(Editor().GetSelectedRows(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(PlayMakerTest, AlbumStillRequestedAddsNothing)
{
    StandardLibrary();
    // Opening the artist sends a request because B2 has no tracks. While that answer is
    // outstanding, adding B2 leaves the editor empty and shows no box.
    Tree().Expand(Artist("banana")); // B2 is being requested
    Tree().AddToEditor(Album("banana", "B2"), -1);
    EXPECT_TRUE(Editor().Rows().empty());
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(PlayMakerTest, EditorAsksOnceForMissingTracksAndTakesOnlyItsAnswer)
{
    StandardLibrary();
    AddTracks(2);
    Library(std::string("<Artist name=\"banana\"><Album title=\"B1\">") + Tracks({{"a", "1"}}) +
            "</Album><Album title=\"B2\"/></Artist>");
    ClearSent();
    // B1 goes in, then B2 has no tracks: a request with the advanced position.
    Tree().AddToEditor(Artist("banana"), -1);
    Tree().AddToEditor(Artist("banana"), 1);
    const auto sent = WaitSent(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(CodesAndValues(sent), (Sent3{{MSG_GET_ARTIST_FOR_EDITOR, 3, 0}, {MSG_GET_ARTIST_FOR_EDITOR, 2, 0}}));
    EXPECT_EQ(sent[0].m_strText1, "banana");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r0", "a", "r1", "a"}));
    // The same artist at the same place again: asked already, not again.
    ClearSent();
    Tree().AddToEditor(Artist("banana"), 1);
    PumpFor(60);
    EXPECT_TRUE(Sent().empty());
    Editor().ClearSelection();
    Editor().SelectRow(1, true);
    Editor().RemoveSelected();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r0", "a", "r1", "a"}));

    // The answer: B1 went in before the request, so only B2's tracks are added there, once;
    // nothing is asked again.
    ClearSent();
    const wxString reply = wxString::FromUTF8(std::string("<Artist name=\"banana\"><Album title=\"B1\">") +
                                              Tracks({{"b", "1"}}) + "</Album><Album title=\"B2\">" +
                                              Tracks({{"c", "1"}, {"d", "2"}}) + "</Album></Artist>");
    Feed(CMsg(MSG_ARTIST_FOR_EDITOR, 2, 0, "banana", reply));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r0", "a", "c", "d", "r1", "a"}));
    PumpFor(60);
    EXPECT_TRUE(Sent().empty());
    // The same answer again, or one for a position never asked: nothing.
    Feed(CMsg(MSG_ARTIST_FOR_EDITOR, 2, 0, "banana", reply));
    Feed(CMsg(MSG_ARTIST_FOR_EDITOR, -4, 0, "banana", reply));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r0", "a", "c", "d", "r1", "a"}));
    // The other answer, at a position now beyond the end, appends.
    Editor().SelectAllRows();
    Editor().RemoveSelected();
    Feed(CMsg(MSG_ARTIST_FOR_EDITOR, 3, 0, "banana", reply));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"c", "d"}));
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(PlayMakerTest, TheArtistReplyAddsEachTrackOnceInAlbumOrder)
{
    // X has two tracks, Y none yet: Add to Editor gives x1 x2 and asks; the reply brings Y's
    // tracks after them, not the whole artist again.
    const std::string xml = std::string("<Artist name=\"A\"><Album title=\"X\">") + Tracks({{"x1", "1"}, {"x2", "2"}}) +
                            "</Album><Album title=\"Y\"/><Album title=\"Z\">" + Tracks({{"z1", "1"}}) +
                            "</Album></Artist>";
    Library(xml);
    ClearSent();
    Tree().AddToEditor(Artist("A"), -1);
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_GET_ARTIST_FOR_EDITOR, 2, 0}}));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"x1", "x2"}));
    const std::string full = std::string("<Artist name=\"A\"><Album title=\"X\">") + Tracks({{"x1", "1"}, {"x2", "2"}}) +
                             "</Album><Album title=\"Y\">" + Tracks({{"y1", "1"}, {"y2", "2"}}) +
                             "</Album><Album title=\"Z\">" + Tracks({{"z1", "1"}}) + "</Album></Artist>";
    Feed(CMsg(MSG_ARTIST_FOR_EDITOR, 2, 0, "A", wxString::FromUTF8(full)));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"x1", "x2", "y1", "y2", "z1"}));
    EXPECT_TRUE(m_boxes.boxes.empty());

    // The server never sends Y's tracks: Z goes in, and the user is told once about Y.
    Editor().SelectAllRows();
    Editor().RemoveSelected();
    Library(xml);
    ClearSent();
    Tree().AddToEditor(Artist("A"), -1);
    ASSERT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_GET_ARTIST_FOR_EDITOR, 2, 0}}));
    Feed(CMsg(MSG_ARTIST_FOR_EDITOR, 2, 0, "A", wxString::FromUTF8(xml)));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"x1", "x2", "z1"}));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "The server sent no tracks for \"Y\" by \"A\"; it was not added.");
    PumpFor(60);
    EXPECT_EQ(CodesAndValues(Sent()), (Sent3{{MSG_GET_ARTIST_FOR_EDITOR, 2, 0}})); // asked nothing more
}

TEST_F(PlayMakerTest, EditorAddsAtPositionsAndRemoves)
{
    AddTracks(5);
    pugi::xml_node track;
    ASSERT_EQ(m_rig.doc->SelectTrack("R", "Rows", "r4", track), XML_OK);
    // Inserting at 2 pushes r2 and those after it down one row. The same track may stand in the
    // list twice, and the new row takes over both the selection and the focus.
    Editor().AddTrack(track, 2);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r0", "r1", "r4", "r2", "r3", "r4"}));
    EXPECT_EQ(Editor().GetSelectedRows(), std::vector<int>{2});
    EXPECT_EQ(Editor().GetFocusedRow(), 2);

    Editor().ClearSelection();
    Editor().SelectRow(3, true);
    Editor().SelectRow(4, true);
    Editor().RemoveSelected();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r0", "r1", "r4", "r4"}));
    // Rows 3 and 4 are gone, and the selection moves to the row before the first one removed, 3 -
    // 1 = 2. When row 0 is removed, as below, there is no row before it, so the new row 0 is
    // selected.
    EXPECT_EQ(Editor().GetSelectedRows(), std::vector<int>{2});
    Editor().ClearSelection();
    Editor().SelectRow(0, true);
    Editor().RemoveSelected();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r1", "r4", "r4"}));
    EXPECT_EQ(Editor().GetSelectedRows(), std::vector<int>{0});
}

TEST_F(PlayMakerTest, ColumnClickSortsAndTheToolBarMoves)
{
    Library(std::string("<Artist name=\"A\"><Album title=\"X\">") + Tracks({{"abc", "10"}, {"ABD", "9"}, {"Abb", "x"}}) +
            "</Album></Artist>");
    pugi::xml_node album;
    ASSERT_EQ(m_rig.doc->SelectAlbum("A", "X", album), XML_OK);
    Editor().AddAlbum(album, -1);
    wxListEvent click(wxEVT_LIST_COL_CLICK, Editor().GetId());
    click.m_col = 1;
    Editor().ProcessWindowEvent(click);
    // Numbers compare as numbers, 9 before 10, and text that is no number comes ahead of both.
    // Comparing as text would give exactly the reverse, "10", "9", "x".
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Abb", "ABD", "abc"}));
    Editor().SortByColumn(0);
    // Titles sort without regard to case, so abb, abc, abd. By byte value ABD would come first, as
    // capitals precede small letters.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Abb", "abc", "ABD"}));

    // Down from the editor's tool bar, as the hardware keys post it.
    Editor().ClearSelection();
    Editor().SelectRow(0, true);
    // wxQueueEvent takes ownership of the event, which is why it is created with new and not
    // deleted here. The row moves when the event loop next runs, so the pump has to come before
    // the checks.
    wxQueueEvent(&EditorTools(), new wxCommandEvent(wxEVT_MENU, 1049));
    PumpFor(40);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"abc", "Abb", "ABD"}));
    EXPECT_EQ(Editor().GetSelectedRows(), std::vector<int>{1});
}

TEST_F(PlayMakerTest, SendsLoadsAndSavesTheList)
{
    // Empty: the box, nothing sent, the player's list untouched.
    ClearSent();
    wxCommandEvent load(wxEVT_MENU, ID_LOAD_INTO_PLAYLIST);
    m_rig.frame->ProcessWindowEvent(load);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "There are no items in the list");
    EXPECT_EQ(m_rig.frame->GetScreen(), Screen::Maker);
    PumpFor(50);
    EXPECT_TRUE(Sent().empty());
    m_boxes.boxes.clear();

    AddTracks(2);
    Editor().SaveAs("Mine");
    auto sent = WaitSent(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_nCode, MSG_SAVE_PLAYLIST);
    EXPECT_EQ(sent[0].m_strText2, "Mine");
    EXPECT_EQ(sent[0].m_strText1,
              "<Playlist><Item title=\"r0\" artist=\"R\" album=\"Rows\"/><Item title=\"r1\" artist=\"R\" album=\"Rows\"/></Playlist>");
    // Saving leaves the rows in the editor, whereas adding them to the player's playlist further
    // down empties it and returns to the main screen.
    EXPECT_EQ(Editor().GetRowCount(), 2);
    // The confirmation brings the new playlist's id in its second value and its name as text; from
    // these the saved playlists get their entry.
    Feed(CMsg(MSG_PLAYLIST_SAVED, 0, 12, "Mine"));
    auto& saved = *dynamic_cast<CPlaylistsView*>(m_rig.frame->GetPlaylistsView());
    ASSERT_EQ(saved.GetRowCount(), 1);
    EXPECT_EQ(saved.GetIdText(0), "12");

    ClearSent();
    wxCommandEvent add(wxEVT_MENU, ID_ADD_TO_PLAYLIST);
    m_rig.frame->ProcessWindowEvent(add);
    sent = WaitSent(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_nCode, MSG_PLAY_LIST);
    EXPECT_EQ(sent[0].m_nValue2, 1);
    EXPECT_EQ(Editor().GetRowCount(), 0);
    EXPECT_EQ(m_rig.frame->GetScreen(), Screen::Main);
}

TEST_F(PlayMakerTest, BadLibrariesShowWhatTheyCanWithOneBoxEach)
{
    const std::string longName(10000, 'n');
    // The artists are listed in the order the tree should show them, and boxes is the exact number
    // of message boxes for that library.
    struct Case
    {
        const char* name;
        std::string music;
        std::vector<wxString> artists;
        std::size_t boxes;
    };
    // A missing attribute stops the filling with one box, before the sort: the first case keeps b
    // ahead of a, and the second never reaches a. An empty name is different from a missing one
    // and is accepted, as are repeated and very long names, so the third case ends sorted with no
    // box.
    const std::vector<Case> cases = {
        {"album without title", "<Artist name=\"b\"/><Artist name=\"a\"><Album/><Album title=\"t\"/></Artist>", {"b", "a"}, 1},
        {"artist without name", "<Artist name=\"b\"/><Artist/><Artist name=\"a\"/>", {"b"}, 1},
        {"twice and long", "<Artist name=\"d\"/><Artist name=\"d\"/><Artist name=\"\"/><Artist name=\"" + longName + "\"/>",
         {"", "d", "d", wxString(longName)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.boxes.clear();
        Library(c.music);
        EXPECT_EQ(Children(Tree().GetRootItem()), c.artists);
        EXPECT_EQ(m_boxes.boxes.size(), c.boxes);
    }
    // Tracks without a title or a number: the tree shows those before; the editor adds nothing.
    m_boxes.boxes.clear();
    Library("<Artist name=\"a\"><Album title=\"t\"><Track title=\"ok\" trk=\"1\"/><Track trk=\"2\"/></Album>"
            "<Album title=\"u\"><Track title=\"n\" trk=\"x\"/><Track title=\"m\"/></Album></Artist>");
    Tree().Expand(Artist("a"));
    EXPECT_EQ(Children(Album("a", "t")), (std::vector<wxString>{"ok"}));
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
    Tree().AddToEditor(Album("a", "u"), -1);
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
    // A reply for an unknown artist, and one whose album the tree lacks: one box each.
    m_boxes.boxes.clear();
    Feed(CMsg(MSG_ARTIST_DATA, 0, 0, "nobody", "<Artist name=\"nobody\"/>"));
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
    // The artist is known here, but the album "new" is not in the tree, and that alone raises the
    // second box.
    Feed(CMsg(MSG_ARTIST_DATA, 0, 0, "a", "<Artist name=\"a\"><Album title=\"new\"/><Album title=\"t\"/></Artist>"));
    EXPECT_EQ(m_boxes.boxes.size(), 2u);
}

TEST_F(PlayMakerTest, UpdateAddsAlbumsAndAsksForAnOpenArtist)
{
    StandardLibrary();
    Tree().Expand(Artist("Apple"));
    ClearSent();
    Feed(CMsg(MSG_LIBRARY_UPDATE, 0, 0,
              "<ZandrelMedia><Music><Artist name=\"Apple\"><Album title=\"New\"/><Album title=\"A\"/></Artist>"
              "<Artist name=\"aardvark\"/></Music><Playlists/></ZandrelMedia>",
              "L2"));
    // The update is merged, not substituted: Z stays although the update lacks it, A is not
    // doubled, and New goes to the end even though the update names it before A. A new artist is
    // sorted into place instead.
    EXPECT_EQ(Children(Artist("Apple")), (std::vector<wxString>{"Z", "A", "New"}));
    EXPECT_EQ(Children(Tree().GetRootItem()).front(), "aardvark");
    // One request per album element of the open artist (now three).
    EXPECT_EQ(CodesAndValues(WaitSent(3)), (Sent3{{MSG_GET_ARTIST, 0, 0}, {MSG_GET_ARTIST, 0, 0}, {MSG_GET_ARTIST, 0, 0}}));
}

TEST_F(PlayMakerTest, DraggingATrackLandsAtTheRowUnderThePointer)
{
    MakeRoomBelowTheRows();
    const wxTreeItemId item = RowsAndATrackToDrag(2);
    PumpFor(30);
    Tree().EnsureVisible(item);
    PumpFor(20);
    wxRect r;
    Tree().GetBoundingRect(item, r, true);
    const wxPoint from(r.x + 8, r.y + r.height / 2);
    Editor().EnsureVisible(0);
    // Dropping on the middle of row 1 inserts before it, giving r0, dragged, r1.
    user::Drag(Tree(), from, *Editor().GetRowWindow(), RowPoint(1), 100);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r0", "dragged", "r1"}));
    EXPECT_FALSE(Tree().IsDragging());

    // Below the last row: appended. Released over the tree: nothing.
    const wxSize size = Editor().GetRowWindow()->GetClientSize();
    user::Drag(Tree(), from, *Editor().GetRowWindow(), wxPoint(30, size.y - 3), 100);
    Tree().EnsureVisible(item);
    PumpFor(20);
    Tree().GetBoundingRect(item, r, true);
    const wxPoint again(r.x + 8, r.y + r.height / 2);
    // Two rows and two drops make four. This is an ASSERT so that back() is not called on an empty
    // list.
    ASSERT_EQ(Titles().size(), 4u);
    EXPECT_EQ(Titles().back(), "dragged");
    user::Drag(Tree(), again, Tree(), wxPoint(again.x, again.y + 30), 100);
    EXPECT_EQ(Titles().size(), 4u);
}

TEST_F(PlayMakerTest, DraggingRowsInsideTheEditorMovesThem)
{
    m_rig.frame->OnPlaylistToggle(); // the editor over the whole maker, so that eight rows show
    PumpFor(40);
    AddTracks(8);
    Editor().ClearSelection();
    Editor().SelectRow(0, true);
    Editor().SelectRow(1, true);
    // Lower half of row 5: before row 6.
    user::Drag(*Editor().GetRowWindow(), RowPoint(1), *Editor().GetRowWindow(), RowPoint(5, 4), 100);
    // The drop place, before row 6, counts rows in the old list. Two of the rows above it are the
    // ones being moved, so they end up at 6 - 2 = 4 and at 5, and both stay selected.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r2", "r3", "r4", "r5", "r0", "r1", "r6", "r7"}));
    EXPECT_EQ(Editor().GetSelectedRows(), (std::vector<int>{4, 5}));
    EXPECT_FALSE(Editor().IsDragging());
}

TEST_F(PlayMakerTest, EscapeEndsADragWithoutAChange)
{
    MakeRoomBelowTheRows();
    const wxTreeItemId item = RowsAndATrackToDrag(3);
    Tree().EnsureVisible(item);
    PumpFor(30);
    wxRect r;
    Tree().GetBoundingRect(item, r, true);
    const wxPoint from(r.x + 8, r.y + r.height / 2);
    const std::vector<std::string> before = Titles();

    // From the tree: Escape over the editor, then the release there adds nothing.
    user::LeftDown(Tree(), from);
    // Moves in small steps, as a hand would, so that the drag has begun before the pointer leaves
    // the tree.
    for (int dy = 4; dy <= 28; dy += 6)
        user::MoveTo(Tree(), from + wxPoint(0, dy));
    ASSERT_TRUE(Tree().IsDragging());
    user::MoveTo(*Editor().GetRowWindow(), RowPoint(1));
    user::Key(WXK_ESCAPE);
    EXPECT_FALSE(Tree().IsDragging());
    // A further move after Escape checks that the cancelled drag does not start again before the
    // button is released.
    user::MoveTo(*Editor().GetRowWindow(), RowPoint(1, 2));
    user::LeftUp();
    EXPECT_EQ(Titles(), before);
    EXPECT_EQ(Editor().GetFocusedRow(), -1); // no drop row left shown

    // Inside the editor: Escape, then the release over another row moves nothing.
    Editor().ClearSelection();
    Editor().SelectRow(0, true);
    user::LeftDown(*Editor().GetRowWindow(), RowPoint(0));
    for (int dy = 3; dy <= 15; dy += 3)
        user::MoveTo(*Editor().GetRowWindow(), RowPoint(0, dy));
    ASSERT_TRUE(Editor().IsDragging());
    user::Key(WXK_ESCAPE);
    EXPECT_FALSE(Editor().IsDragging());
    user::MoveTo(*Editor().GetRowWindow(), RowPoint(2, 4));
    user::LeftUp();
    EXPECT_EQ(Titles(), before);
}

TEST_F(PlayMakerTest, HoldingADragOverTheEditorsEdgeRowsScrollsIt)
{
    // More rows than the editor shows at once, so that there is something to scroll to.
    const wxTreeItemId item = RowsAndATrackToDrag(14);
    Tree().EnsureVisible(item);
    Editor().EnsureVisible(0);
    PumpFor(30);
    wxRect r;
    Tree().GetBoundingRect(item, r, true);
    wxWindow& rows = *Editor().GetRowWindow();
    const int page = Editor().GetRowsPerPage();
    ASSERT_GE(page, 1);
    user::LeftDown(Tree(), wxPoint(r.x + 8, r.y + r.height / 2));
    for (int dy = 4; dy <= 40; dy += 6)
        user::MoveTo(Tree(), wxPoint(r.x + 8, r.y + r.height / 2 + dy));
    ASSERT_TRUE(Tree().IsDragging());
    // Over the row below the fully visible ones: one line down every 150 ms.
    const wxRect below = Editor().GetRowRect(Editor().GetTopRow() + page);
    const int bottom = rows.GetClientSize().y;
    // The row under the last full one has to show at least a little, since the pointer is put
    // halfway between its top and the window's bottom.
    ASSERT_LT(below.y, bottom - 1);
    user::MoveTo(rows, wxPoint(30, (below.y + bottom) / 2));
    // The pointer stays still from here on, so the scrolling has to come from a timer. In 520 ms
    // three steps of 150 ms fit; the limit of 4 leaves room for one more.
    PumpFor(520);
    EXPECT_LE(Editor().GetTopRow(), 4); // not faster than a line per 150 ms
    // Only the lower bound gets a long wait, so that a slow machine does not fail the test.
    EXPECT_TRUE(PumpUntil([&] { return Editor().GetTopRow() >= 2; }, 2000));
    int scrolled = Editor().GetTopRow();
    // Over a middle row nothing scrolls; over the top row it goes back up.
    if (page >= 3) {
        const wxRect middle = Editor().GetRowRect(scrolled + 1);
        user::MoveTo(rows, wxPoint(30, middle.y + middle.height / 2));
        // Waiting longer than one 150 ms step lets any step already under way finish before the
        // top row is noted. The 400 ms after that would show two more if scrolling had not
        // stopped.
        PumpFor(200);
        scrolled = Editor().GetTopRow();
        PumpFor(400);
        EXPECT_EQ(Editor().GetTopRow(), scrolled);
    }
    const wxRect top = Editor().GetRowRect(Editor().GetTopRow());
    user::MoveTo(rows, wxPoint(30, top.y + top.height / 2));
    EXPECT_TRUE(PumpUntil([&] { return Editor().GetTopRow() < scrolled; }, 2000));
    user::LeftUp();
    EXPECT_FALSE(Tree().IsDragging());
    // The 14 rows and the one dropped: scrolling during the drag neither lost the track nor added
    // it twice.
    EXPECT_EQ(Editor().GetRowCount(), 15); // dropped where it was released
}

TEST_F(PlayMakerTest, ATreeDragTakenBackLeavesTheEditorsTapsAlone)
{
    // A drag from the tree over the editor and back, released over the tree: a later tap on
    // an editor row selects that row alone, so that Remove takes only what the user sees.
    MakeRoomBelowTheRows();
    const wxTreeItemId item = RowsAndATrackToDrag(3);
    PumpFor(30);
    wxWindow& rows = *Editor().GetRowWindow();
    user::Click(rows, RowPoint(0));
    ASSERT_EQ(Editor().GetSelectedRows(), std::vector<int>{0});
    Tree().EnsureVisible(item);
    PumpFor(20);
    wxRect r;
    Tree().GetBoundingRect(item, r, true);
    const wxPoint from(r.x + 8, r.y + r.height / 2);
    user::LeftDown(Tree(), from);
    for (int dy = 4; dy <= 28; dy += 6)
        user::MoveTo(Tree(), from + wxPoint(0, dy));
    ASSERT_TRUE(Tree().IsDragging());
    user::MoveTo(rows, RowPoint(1));
    user::MoveTo(rows, RowPoint(2));
    user::MoveTo(Tree(), from);
    user::LeftUp();
    PumpFor(60);
    EXPECT_FALSE(Tree().IsDragging());
    EXPECT_EQ(Titles().size(), 3u);
    user::Click(rows, RowPoint(2));
    EXPECT_EQ(Editor().GetSelectedRows(), std::vector<int>{2});
    Editor().RemoveSelected();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r0", "r1"}));
    // After an add (which takes the focus state off every row) a tap selects its row alone too.
    Tree().AddToEditor(item, -1);
    ASSERT_EQ(Editor().GetSelectedRows(), std::vector<int>{2});
    user::Click(rows, RowPoint(0));
    EXPECT_EQ(Editor().GetSelectedRows(), std::vector<int>{0});
}

TEST_F(PlayMakerTest, DesktopKeysWorkWhereNoTextFieldHasTheFocus)
{
    // Delete removes the editor's selected rows; Space plays; F11 and Escape enter and leave
    // full screen; in the search field each key is typed.
    AddTracks(4);
    wxWindow& rows = *Editor().GetRowWindow();
    user::Click(rows, RowPoint(1));
    user::Key(WXK_DELETE);
    PumpFor(40);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r0", "r2", "r3"}));

    ClearSent();
    user::Key(WXK_SPACE);
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_PLAYER_COMMAND, PLAYER_PLAY, 0}}));

    user::Key(WXK_F11);
    EXPECT_TRUE(PumpUntil([&] { return m_rig.frame->IsFullScreenMode(); }, 1000));
    user::Key(WXK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !m_rig.frame->IsFullScreenMode(); }, 1000));

    CLibraryPane& library = *dynamic_cast<CLibraryPane*>(m_rig.frame->GetLibraryTree());
    library.FocusSearch();
    PumpFor(40);
    ClearSent();
    user::Click(rows, RowPoint(0));
    library.FocusSearch();
    PumpFor(40);
    user::Key('a');
    user::Key(WXK_SPACE);
    user::Key(WXK_DELETE);
    user::Key(WXK_F11);
    PumpFor(60);
    EXPECT_EQ(library.GetSearchField()->GetValue(), "a ");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Titles().size(), 3u);
    // F11 is no text field's key: the mode goes on.
    EXPECT_TRUE(m_rig.frame->IsFullScreenMode());
    user::Key(WXK_F11);
    EXPECT_TRUE(PumpUntil([&] { return !m_rig.frame->IsFullScreenMode(); }, 1000));
}

TEST_F(PlayMakerTest, AfterALongPressTheHighlightGoesBackToTheItemSelectedBefore)
{
    StandardLibrary();
    wxTreeItemId shown; // the selected item while the popup is open
    SetContextPopupHook([&](wxWindow&, int, const wxPoint&) {
        shown = Tree().GetSelection();
        return 0; // closed without a choice
    });
    CSkinnedButton::SetHoldTimeMs(150);
    const auto point = [this](const wxTreeItemId& item) {
        wxRect r;
        Tree().GetBoundingRect(item, r, true);
        return wxPoint(r.x + 5, r.y + r.height / 2);
    };
    // By the right button and by holding the left one; before it, an item selected or none.
    for (bool hold : {false, true}) {
        for (bool before : {true, false}) {
            SCOPED_TRACE(std::string(hold ? "held" : "right button") + (before ? ", one selected" : ", none"));
            if (before)
                Tree().SelectItem(Artist("banana"));
            else
                Tree().UnselectAll();
            PumpFor(20);
            if (hold)
                user::Hold(Tree(), point(Artist("cherry")), 400);
            else
                user::RightClick(Tree(), point(Artist("cherry")));
            PumpFor(60);
            EXPECT_EQ(shown, Artist("cherry"));
            EXPECT_FALSE(Tree().IsSelected(Artist("cherry")));
            if (before) {
                EXPECT_TRUE(Tree().IsSelected(Artist("banana")));
            }
        }
    }
    // Beside the short label, far right on its line, the item answers too.
    shown = wxTreeItemId();
    user::RightClick(Tree(), wxPoint(Tree().GetClientSize().x - 6, point(Artist("cherry")).y));
    EXPECT_EQ(shown, Artist("cherry"));
    SetContextPopupHook({});
    CSkinnedButton::SetHoldTimeMs(500);
}

TEST_F(PlayMakerTest, AnInsertionLineShowsWhereADropGoesIn)
{
    MakeRoomBelowTheRows();
    const wxTreeItemId item = RowsAndATrackToDrag(3);
    PumpFor(30);
    wxWindow& rows = *Editor().GetRowWindow();
    user::Click(rows, RowPoint(1)); // a selected row shows the line as well as any other
    Tree().EnsureVisible(item);
    PumpFor(20);
    wxRect r;
    Tree().GetBoundingRect(item, r, true);
    const wxPoint from(r.x + 8, r.y + r.height / 2);
    const auto nearTopOf = [this](int row) {
        const wxRect line = Editor().GetDropLineRect(), target = Editor().GetRowRect(row);
        return !line.IsEmpty() && std::abs(line.y + line.height / 2 - target.y) <= line.height;
    };
    user::LeftDown(Tree(), from);
    for (int dy = 4; dy <= 28; dy += 6)
        user::MoveTo(Tree(), from + wxPoint(0, dy));
    ASSERT_TRUE(Tree().IsDragging());
    user::MoveTo(rows, RowPoint(1));
    EXPECT_TRUE(nearTopOf(1));
    EXPECT_EQ(Editor().GetFocusedRow(), 1); // the tap's, not the drag's
    // Below the last row: the line under it, where the tracks would be appended.
    const wxRect last = Editor().GetRowRect(2);
    user::MoveTo(rows, wxPoint(30, last.GetBottom() + 20));
    const wxRect line = Editor().GetDropLineRect();
    EXPECT_FALSE(line.IsEmpty());
    EXPECT_LE(std::abs(line.y + line.height / 2 - (last.y + last.height)), line.height);
    // Back over the tree: no line.
    user::MoveTo(Tree(), from);
    EXPECT_TRUE(Editor().GetDropLineRect().IsEmpty());
    user::LeftUp();
    PumpFor(40);
    EXPECT_TRUE(Editor().GetDropLineRect().IsEmpty());

    // A drag of rows: rows 0 and 1 over the lower half of row 2 go in before row 3 (the end).
    Editor().ClearSelection();
    Editor().SelectRow(0, true);
    Editor().SelectRow(1, true);
    user::LeftDown(rows, RowPoint(0));
    for (int dy = 3; dy <= 15; dy += 3)
        user::MoveTo(rows, RowPoint(0, dy));
    ASSERT_TRUE(Editor().IsDragging());
    user::MoveTo(rows, RowPoint(2, -3));
    EXPECT_TRUE(nearTopOf(2));
    user::MoveTo(rows, RowPoint(2, 4));
    const wxRect end = Editor().GetDropLineRect();
    EXPECT_FALSE(end.IsEmpty());
    EXPECT_LE(std::abs(end.y + end.height / 2 - (last.y + last.height)), end.height);
    user::LeftUp();
    PumpFor(40);
    EXPECT_TRUE(Editor().GetDropLineRect().IsEmpty());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"r2", "r0", "r1"}));
}
