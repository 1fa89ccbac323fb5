// Finding in the library: the folding and matching rules as a table, and the search field over
// the real frame's library tree: filtering as one types, the note of a lazy library, adding a
// found track to the editor, and the tree coming back as it was.
#include "app/CMainFrame.h"
#include "base/CommandIds.h"
#include "link/MsgCodes.h"
#include "tests/support/ListFrameRig.h"
#include "tests/support/Pump.h"
#include "tests/support/UserInput.h"
#include "views/CLibraryPane.h"
#include "views/CPlayMakerPane1.h"
#include "views/CPlayMakerPane2.h"
#include "views/LibrarySearch.h"

#include <gtest/gtest.h>
#include <wx/srchctrl.h>

namespace {

const char kMusic[] =
    "<Artist name=\"Bj\xC3\xB6rk\"><Album title=\"Homogenic\"><Track title=\"J\xC3\xB3ga\" trk=\"1\"/>"
    "<Track title=\"Bachelorette\" trk=\"2\"/></Album></Artist>"
    "<Artist name=\"\xC3\x85ngstr\xC3\xB6m Trio\"><Album title=\"Night Lights\"><Track title=\"Blue Night\" trk=\"1\"/>"
    "</Album><Album title=\"Later\"/></Artist>"
    "<Artist name=\"Night Crew\"><Album title=\"Day\"><Track title=\"Morning\" trk=\"1\"/></Album></Artist>";

std::string Describe(const LibraryIndex& index, const SearchResult& r)
{
    std::string out;
    for (const SearchHit& h : r.hits) {
        out += "[" + std::string(index.ArtistName(h.artist));
        if (h.album >= 0) {
            out += "/" + std::string(index.AlbumTitle(h.artist, h.album));
            if (h.track >= 0)
                out += "/" + std::string(index.TrackTitle(h.artist, h.album, h.track));
        }
        out += "]";
    }
    return out;
}

} // namespace

TEST(LibrarySearch, FoldsCaseAndAccents)
{
    EXPECT_EQ(FoldForSearch("Bj\xC3\xB6rk"), "bjork");
    EXPECT_EQ(FoldForSearch("ANGSTROM"), FoldForSearch("\xC3\x85ngstr\xC3\xB6m"));
    EXPECT_EQ(FoldForSearch("Stra\xC3\x9F" "e"), "strasse"); // case folding maps the sharp s
    EXPECT_EQ(SearchWords("  Night   BLUE "), (std::vector<std::string>{"night", "blue"}));
    EXPECT_TRUE(SearchWords("   ").empty());
}

TEST(LibrarySearch, MatchesEveryWordAcrossArtistAlbumAndTitle)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string((std::string("<Music>") + kMusic + "</Music>").c_str()));
    LibraryIndex index;
    index.Build(doc.first_child());
    EXPECT_TRUE(index.HasMissingTracks()); // "Later" has none
    struct Case
    {
        const char* query;
        std::string hits;
    };
    const std::vector<Case> cases = {
        {"bjork", "[Bj\xC3\xB6rk]"},
        {"BJÖRK", "[Bj\xC3\xB6rk]"},
        {"ANGSTROM", "[\xC3\x85ngstr\xC3\xB6m Trio]"},
        {"ache", "[Bj\xC3\xB6rk/Homogenic/Bachelorette]"},  // anywhere in a word
        {"night", "[\xC3\x85ngstr\xC3\xB6m Trio/Night Lights][\xC3\x85ngstr\xC3\xB6m Trio/Night Lights/Blue Night][Night Crew]"},
        {"night blue", "[\xC3\x85ngstr\xC3\xB6m Trio/Night Lights/Blue Night]"},
        {"trio blue", "[\xC3\x85ngstr\xC3\xB6m Trio/Night Lights/Blue Night]"}, // artist and title
        {"crew morning", "[Night Crew/Day/Morning]"},
        {"crew trio", ""},
        {"zzz", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(index, index.Find(SearchWords(c.query), 100)), c.hits) << c.query;
    const SearchResult few = index.Find(SearchWords("night"), 2);
    EXPECT_EQ(few.hits.size(), 2u);
    EXPECT_TRUE(few.truncated);
}

namespace {

class LibrarySearchFrameTest : public ListFrameTest
{
protected:
    void SetUp() override
    {
        ListFrameTest::SetUp();
        Feed(CMsg(MSG_LIBRARY, 0, 0,
                  wxString::FromUTF8(std::string("<ZandrelMedia id=\"L\"><Playlists/><Music>") + kMusic + "</Music></ZandrelMedia>")));
        m_rig.frame->OnShowLibrary();
        PumpFor(40);
    }
    CLibraryPane& Pane() const { return *dynamic_cast<CLibraryPane*>(m_rig.frame->GetLibraryTree()); }
    CPlayMakerPane1& Tree() const { return *Pane().GetTree(); }
    std::vector<wxString> Top() const
    {
        std::vector<wxString> texts;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = Tree().GetFirstChild(Tree().GetRootItem(), cookie); c.IsOk();
             c = Tree().GetNextChild(Tree().GetRootItem(), cookie))
            texts.push_back(Tree().GetItemText(c));
        return texts;
    }
    void Type(const wxString& text)
    {
        Pane().GetSearchField()->SetValue(text);
        PumpUntil([&] { return false; }, 150); // the search runs when the keys pause
    }
};

} // namespace

TEST_F(LibrarySearchFrameTest, TypingFiltersAndClearingRestores)
{
    const wxString trio = wxString::FromUTF8("\xC3\x85ngstr\xC3\xB6m Trio");
    Tree().Expand(Tree().FindArtist("Night Crew"));
    const std::vector<wxString> before = Top();

    // Ctrl+F on the maker screen reaches the field; typing filters as one types.
    Tree().SetFocus();
    PumpFor(30);
    user::Key('F', wxMOD_CONTROL);
    for (char c : std::string("blue")) // typed into the field (in the tree they would only move)
        user::Key(c);
    // (After "bl" the tree already looks the same; the note comes with the third letter.)
    EXPECT_TRUE(PumpUntil([&] { return Top() == std::vector<wxString>{trio} && !Pane().GetNote().empty(); }, 1000));
    const wxTreeItemId album = Tree().FindChild(Tree().FindArtist(trio), "Night Lights");
    ASSERT_TRUE(album.IsOk());
    EXPECT_TRUE(Tree().IsExpanded(album));
    const wxTreeItemId track = Tree().FindChild(album, "Blue Night");
    ASSERT_TRUE(track.IsOk());
    EXPECT_TRUE(Tree().IsBold(track));
    EXPECT_EQ(Pane().GetNote(), CLibraryPane::kMissingTracksNote); // the lazy album "Later"

    // A found track goes to the editor like any other.
    Tree().SelectItem(track);
    wxTreeEvent activate(wxEVT_TREE_ITEM_ACTIVATED, &Tree(), track);
    Tree().ProcessWindowEvent(activate);
    auto& editor = *dynamic_cast<CPlayMakerPane2*>(m_rig.frame->GetEditor());
    ASSERT_EQ(editor.GetRowCount(), 1);
    EXPECT_EQ(editor.Rows()[0].title, "Blue Night");
    EXPECT_EQ(editor.Rows()[0].artist, trio.utf8_string());

    // Escape clears: the tree as it was, the same artist open, no note.
    Pane().GetSearchField()->SetFocus();
    PumpFor(30);
    user::Key(WXK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return Top() == before; }, 1000));
    EXPECT_TRUE(Tree().IsExpanded(Tree().FindArtist("Night Crew")));
    EXPECT_EQ(Pane().GetNote(), "");
    EXPECT_FALSE(Pane().IsFiltering());
}

TEST_F(LibrarySearchFrameTest, ShortQueriesSayNothingAndNoMatchShowsNothing)
{
    Type("bj");
    EXPECT_EQ(Top(), std::vector<wxString>{wxString::FromUTF8("Bj\xC3\xB6rk")});
    EXPECT_EQ(Pane().GetNote(), "");
    Type("nothing like it");
    EXPECT_TRUE(Top().empty());
    ClearSent();
    // Opening results asked for nothing.
    Type("night");
    PumpFor(60);
    EXPECT_TRUE(Sent().empty());
    Type("");
    EXPECT_EQ(Top().size(), 3u);
}

TEST_F(LibrarySearchFrameTest, KeysInTheFieldStayInTheField)
{
    // The arrows and Enter are hardware keys elsewhere (volume, moving rows, selecting).
    auto& editor = *dynamic_cast<CPlayMakerPane2*>(m_rig.frame->GetEditor());
    Tree().AddToEditor(Tree().FindArtist(wxString::FromUTF8("Bj\xC3\xB6rk")), -1);
    ASSERT_EQ(editor.GetRowCount(), 2);
    editor.ClearSelection();
    editor.SelectRow(0, true);
    Pane().FocusSearch();
    PumpFor(30);
    ClearSent();
    for (char c : std::string("bach"))
        user::Key(c);
    user::Key(WXK_LEFT);
    user::Key(WXK_DOWN);
    user::Key(WXK_RETURN);
    PumpFor(100);
    EXPECT_EQ(editor.Rows()[0].title, "J\xC3\xB3ga"); // not moved down
    EXPECT_EQ(Pane().GetSearchField()->GetValue(), "bach");
    EXPECT_TRUE(Sent().empty()); // no volume step, nothing played
}
