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
#include "views/ContextMenu.h"
#include "media/LibrarySearch.h"

#include "link/IFrame.h"
#include "media/CMediaLibrary.h"

#include <gtest/gtest.h>
#include <wx/srchctrl.h>

#include <functional>
#include <thread>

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
        // In library order, though the first word is found in the last hit's artist only.
        {"o night",
         "[\xC3\x85ngstr\xC3\xB6m Trio/Night Lights][\xC3\x85ngstr\xC3\xB6m Trio/Night Lights/Blue Night][Night Crew/Day/Morning]"},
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

// The library's index follows every change the library makes: an update's new artist and
// album, an artist's tracks arriving (the note about missing tracks goes), dropped tracks, and
// never the names the library no longer holds.
TEST(LibrarySearch, TheLibrarysIndexFollowsItsChanges)
{
    CMediaLibrary lib;
    ILibraryTreeView tree;
    ISavedPlaylistsView playlists;
    ASSERT_EQ(XML_OK, lib.LoadLibraryXml(wxString::FromUTF8(std::string("<L><Playlists/><Music>") + kMusic + "</Music></L>")));
    auto find = [&](const char* query) { return Describe(lib.SearchIndex(), lib.SearchIndex().Find(SearchWords(query), 100)); };
    EXPECT_EQ(find("homogenic"), "[Bj\xC3\xB6rk/Homogenic]");
    ASSERT_EQ(XML_OK, lib.MergeUpdate(L"<U><Music><Artist name=\"Bj\u00f6rk\"><Album title=\"Post\"><Track title=\"Army\"/>"
                                      L"</Album></Artist><Artist name=\"Zed\"/></Music><Playlists/></U>",
                                      tree, playlists));
    EXPECT_EQ(find("army"), "[Bj\xC3\xB6rk/Post/Army]");
    EXPECT_EQ(find("homogenic"), "[Bj\xC3\xB6rk/Homogenic]"); // the artist's other albums stay
    // The same update again and again: the same names, and the index does not grow with it.
    const std::size_t names = lib.SearchIndex().NameCount();
    for (int again = 0; again < 20; ++again) {
        ASSERT_EQ(XML_OK, lib.MergeUpdate(L"<U><Music><Artist name=\"Bj\u00f6rk\"><Album title=\"Post\"><Track title=\"Army\"/>"
                                          L"</Album></Artist></Music><Playlists/></U>",
                                          tree, playlists));
        EXPECT_EQ(find("army"), "[Bj\xC3\xB6rk/Post/Army]");
    }
    EXPECT_LE(lib.SearchIndex().NameCount(), 2 * names);
    EXPECT_EQ(find("zed"), "[Zed]");
    EXPECT_TRUE(lib.SearchIndex().HasMissingTracks());
    pugi::xml_node placed;
    ASSERT_EQ(XML_OK, lib.ReplaceArtist(wxString::FromUTF8("\xC3\x85ngstr\xC3\xB6m Trio"),
                                        wxString::FromUTF8("<Artist name=\"\xC3\x85ngstr\xC3\xB6m Trio\"><Album title=\"Later\">"
                                                           "<Track title=\"Dusk\"/></Album></Artist>"),
                                        placed));
    EXPECT_EQ(find("dusk"), "[\xC3\x85ngstr\xC3\xB6m Trio/Later/Dusk]");
    EXPECT_EQ(find("night blue"), ""); // its old album is gone
    EXPECT_FALSE(lib.SearchIndex().HasMissingTracks());
    ASSERT_EQ(XML_OK, lib.DropTracks());
    EXPECT_EQ(find("dusk"), "");
    EXPECT_EQ(find("zed"), "[Zed]");
}

// Each single word finds exactly the names a plain scan of the folded names finds, wherever the
// word lies: at a name's start or end, in names of every length around the search's blocks, in
// the last name of the library, and never across two names.
TEST(LibrarySearch, OneWordFindsWhatAPlainScanFinds)
{
    std::string music = "<Music>";
    std::vector<std::string> names; // in library order
    for (int a = 0; a < 6; ++a) {
        names.push_back("ab" + std::string(static_cast<std::size_t>(a * 7), 'x') + "cd");
        music += "<Artist name=\"" + names.back() + "\"><Album title=\"";
        names.push_back(std::string(static_cast<std::size_t>(a * 5 + 1), 'y') + "ab");
        music += names.back() + "\">";
        for (int t = 0; t < 12; ++t) {
            names.push_back(std::string(static_cast<std::size_t>(t * 3), t % 2 ? 'c' : 'x') + "dab" +
                            std::string(static_cast<std::size_t>(t), 'y'));
            music += "<Track title=\"" + names.back() + "\" trk=\"1\"/>";
        }
        music += "</Album></Artist>";
    }
    music += "</Music>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(music.c_str()));
    LibraryIndex index;
    index.Build(doc.first_child());
    ASSERT_EQ(index.NameCount(), names.size());
    for (const char* word : {"a", "ab", "cd", "dab", "bc", "dx", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "yab", "y", "dabyyyyyyyyyyy", "zz"}) {
        // The plain scan, in the index's order of hits (an artist, its album, the album's tracks).
        std::string expected;
        std::size_t i = 0;
        for (int a = 0; a < 6; ++a) {
            const std::string artist = names[i++];
            if (artist.find(word) != std::string::npos)
                expected += "[" + artist + "]";
            const std::string album = names[i++];
            if (album.find(word) != std::string::npos)
                expected += "[" + artist + "/" + album + "]";
            for (int t = 0; t < 12; ++t, ++i)
                if (names[i].find(word) != std::string::npos)
                    expected += "[" + artist + "/" + album + "/" + names[i] + "]";
        }
        // A matching artist or album also stands for all under it; only own matches count here.
        std::string found;
        for (const SearchHit& h : index.Find(SearchWords(word), 1000).hits) {
            std::string one = "[" + std::string(index.ArtistName(h.artist));
            if (h.album >= 0)
                one += "/" + std::string(index.AlbumTitle(h.artist, h.album));
            if (h.track >= 0)
                one += "/" + std::string(index.TrackTitle(h.artist, h.album, h.track));
            found += one + "]";
        }
        EXPECT_EQ(found, expected) << word;
    }
}

// A library of some megabytes is searched piece by piece: the hits are the same as in one pass,
// an artist's words count for its tracks in a later piece, and a search cut short by the most
// hits gives the first ones and says so.
TEST(LibrarySearch, ALargeLibraryFindsTheSameAcrossItsPieces)
{
    std::string music = "<Music>";
    std::size_t expectedPairs = 0, expectedOmega = 0;
    for (int a = 0; a < 5000; ++a) { // folded in parts too
        const bool alpha = a % 7 == 0;
        music += "<Artist name=\"" + std::string(alpha ? "alpha " : "beta ") + std::to_string(a) + "\"><Album title=\"record " +
                 std::to_string(a) + "\">";
        for (int t = 0; t < 20; ++t) {
            const bool omega = (a + t) % 11 == 0;
            music += "<Track title=\"a rather long title of track " + std::to_string(t) + (omega ? " omega" : "") + "\"/>";
            expectedOmega += omega;
            expectedPairs += omega && alpha;
        }
        music += "</Album></Artist>";
    }
    music += "</Music>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(music.c_str()));
    LibraryIndex index;
    index.Build(doc.first_child());
    EXPECT_EQ(index.ArtistCount(), 5000u);
    EXPECT_EQ(index.ArtistName(4999), "beta 4999");
    EXPECT_EQ(index.TrackTitle(4999, 0, 19), "a rather long title of track 19");
    const SearchResult pairs = index.Find(SearchWords("alpha omega"), 1u << 30);
    EXPECT_EQ(pairs.hits.size(), expectedPairs);
    for (const SearchHit& h : pairs.hits)
        EXPECT_EQ(index.ArtistName(h.artist).substr(0, 5), "alpha");
    const SearchResult all = index.Find(SearchWords("omega"), 1u << 30);
    EXPECT_EQ(all.hits.size(), expectedOmega);
    EXPECT_FALSE(all.truncated);
    const SearchResult first = index.Find(SearchWords("omega"), 100);
    ASSERT_EQ(first.hits.size(), 100u);
    EXPECT_TRUE(first.truncated);
    for (std::size_t k = 0; k < first.hits.size(); ++k)
        EXPECT_EQ(first.hits[k].artist, all.hits[k].artist);
}

namespace {

class LibrarySearchFrameTest : public ListFrameTest
{
protected:
    void SetUp() override
    {
        ListFrameTest::SetUp();
        FeedLibrary();
        m_rig.frame->OnShowLibrary();
        PumpFor(40);
    }
    // The whole test library, as the server sends it.
    void FeedLibrary()
    {
        Feed(CMsg(MSG_LIBRARY, 0, 0,
                  wxString::FromUTF8(std::string("<ZandrelMedia id=\"L\"><Playlists/><Music>") + kMusic + "</Music></ZandrelMedia>")));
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

namespace {

const char kOceanMusic[] =
    "<Artist name=\"Sky Trio\"><Album title=\"Ocean Floor\"><Track title=\"Blue\" trk=\"1\"/><Track title=\"Dark\" trk=\"2\"/>"
    "</Album><Album title=\"Blue Hour\"><Track title=\"Ocean Blue\" trk=\"1\"/><Track title=\"Night\" trk=\"2\"/></Album></Artist>"
    "<Artist name=\"Ocean Band\"><Album title=\"Blue Ocean\"><Track title=\"Ocean Drive\" trk=\"1\"/>"
    "<Track title=\"Deep\" trk=\"2\"/><Track title=\"Ocean Drive\" trk=\"3\"/></Album>"
    "<Album title=\"Sand\"><Track title=\"Blue Sky\" trk=\"1\"/><Track title=\"Waves\" trk=\"2\"/></Album></Artist>"
    "<Artist name=\"blue note\"><Album title=\"Jazz\"><Track title=\"Oceanic\" trk=\"1\"/><Track title=\"Swing\" trk=\"2\"/></Album></Artist>";

} // namespace

TEST_F(LibrarySearchFrameTest, EachKeystrokeShowsWhatAFreshSearchShows)
{
    // The results of one keystroke are changed into the next one's; they must read as the same
    // search run on the whole tree: items, order, bold, open and closed, nothing selected.
    Feed(CMsg(MSG_LIBRARY, 0, 0,
              wxString::FromUTF8(std::string("<ZandrelMedia id=\"L\"><Playlists/><Music>") + kOceanMusic + "</Music></ZandrelMedia>")));
    auto describe = [this] {
        std::string out;
        std::function<void(const wxTreeItemId&, int)> walk = [&](const wxTreeItemId& parent, int depth) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = Tree().GetFirstChild(parent, cookie); c.IsOk(); c = Tree().GetNextChild(parent, cookie)) {
                out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + Tree().GetItemText(c).utf8_string();
                out += Tree().IsBold(c) ? " *" : "";
                out += Tree().IsExpanded(c) ? " +" : "";
                out += "\n";
                walk(c, depth + 1);
            }
        };
        walk(Tree().GetRootItem(), 0);
        const wxTreeItemId selected = Tree().GetSelection();
        if (selected.IsOk() && selected != Tree().GetRootItem())
            out += "selected " + Tree().GetItemText(selected).utf8_string() + "\n";
        return out;
    };
    auto search = [this](const char* query) {
        Pane().GetSearchField()->ChangeValue(query);
        Pane().RunSearch();
    };
    struct Step
    {
        const char* query;
        bool userCloses; // before the keystroke the user selects and closes the first artist
    };
    const Step steps[] = {{"o", false},        {"oc", false},   {"ocean", false}, {"ocean b", true},
                          {"ocean bl", false}, {"ocean", false}, {"blue", true},   {"sky", false},
                          {"blue", false},     {"drive", false}, {"blue oc", true}, {"zzz", false},
                          {"blue", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.query);
        search(step.query);
        const std::string typed = describe();
        search("");
        search(step.query);
        const std::string fresh = describe();
        EXPECT_EQ(typed, fresh);
        if (step.userCloses) {
            wxTreeItemIdValue cookie;
            const wxTreeItemId first = Tree().GetFirstChild(Tree().GetRootItem(), cookie);
            ASSERT_TRUE(first.IsOk());
            Tree().SelectItem(first);
            Tree().Collapse(first);
        }
    }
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

namespace {

const char kTrioWithLater[] =
    "<Artist name=\"\xC3\x85ngstr\xC3\xB6m Trio\"><Album title=\"Night Lights\"><Track title=\"Blue Night\" trk=\"1\"/>"
    "<Track title=\"Dawn\" trk=\"2\"/></Album><Album title=\"Later\"><Track title=\"Soon\" trk=\"1\"/></Album></Artist>";

class SearchResultUseTest : public LibrarySearchFrameTest
{
protected:
    wxString Trio() const { return wxString::FromUTF8("\xC3\x85ngstr\xC3\xB6m Trio"); }
    wxPoint Middle(const wxTreeItemId& item) const
    {
        Tree().EnsureVisible(item);
        PumpFor(20);
        wxRect r;
        Tree().GetBoundingRect(item, r, true);
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Each case from the same start: the whole library, no search, an empty editor.
    void StartOver()
    {
        Type("");
        FeedLibrary();
        auto& editor = *dynamic_cast<CPlayMakerPane2*>(m_rig.frame->GetEditor());
        editor.SelectAllRows();
        editor.RemoveSelected();
    }
    wxTreeItemId Later() const { return Tree().FindChild(Tree().FindArtist(Trio()), "Later"); }
    // The server's answer to the tracks the tree asked for.
    void AnswerTrio()
    {
        const std::vector<CMsg> sent = WaitSent(1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].m_nCode, MSG_GET_ARTIST);
        EXPECT_EQ(sent[0].m_strText1, Trio());
        ClearSent();
        Feed(CMsg(MSG_ARTIST_DATA, 0, 0, Trio(), wxString::FromUTF8(kTrioWithLater)));
        PumpFor(60); // the search runs again on the new tracks
    }
};

} // namespace

TEST_F(SearchResultUseTest, AnOpenedResultStaysAsTheUserLeftItWhenItsTracksArrive)
{
    // The artist is found by its name; opening it asks for the album "Later". The answer
    // builds the results again: the artist stays open and selected, and each use of a result
    // works at the first try.
    auto& editor = *dynamic_cast<CPlayMakerPane2*>(m_rig.frame->GetEditor());
    struct Case
    {
        const char* what;
        std::function<void(const wxTreeItemId& soon)> use;
    };
    const Case cases[] = {
        {"double tap", [this](const wxTreeItemId& soon) { user::DoubleClick(Tree(), Middle(soon)); }},
        {"Add to Editor",
         [this](const wxTreeItemId& soon) {
             SetContextPopupHook([](wxWindow&, int popup, const wxPoint&) { return popup == 0 ? int(ID_ADD_TO_EDITOR) : 0; });
             user::RightClick(Tree(), Middle(soon));
             SetContextPopupHook({});
         }},
        {"drag",
         [this, &editor](const wxTreeItemId& soon) {
             user::Drag(Tree(), Middle(soon), *editor.GetRowWindow(), wxPoint(30, 10), 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        Type("ngstr");
        ASSERT_EQ(Top(), std::vector<wxString>{Trio()});
        ClearSent();
        const wxTreeItemId artist = Tree().FindArtist(Trio());
        ASSERT_FALSE(Tree().IsExpanded(artist));
        user::DoubleClick(Tree(), Middle(artist));
        AnswerTrio();

        ASSERT_EQ(Top(), std::vector<wxString>{Trio()});
        EXPECT_TRUE(Tree().IsExpanded(Tree().FindArtist(Trio())));
        ASSERT_TRUE(Tree().GetSelection().IsOk());
        EXPECT_EQ(Tree().GetItemText(Tree().GetSelection()), Trio());
        ASSERT_TRUE(Later().IsOk());
        user::DoubleClick(Tree(), Middle(Later())); // opens the album
        EXPECT_TRUE(Tree().IsExpanded(Later()));
        const wxTreeItemId soon = Tree().FindChild(Later(), "Soon");
        ASSERT_TRUE(soon.IsOk());
        c.use(soon);
        ASSERT_EQ(editor.GetRowCount(), 1);
        EXPECT_EQ(editor.Rows()[0].title, "Soon");
        EXPECT_TRUE(Sent().empty()); // nothing asked again
    }
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(SearchResultUseTest, TracksArrivingForAFoundAlbumShowWithoutABox)
{
    // Only "Later" is a result; the answer holds the artist's other album too, which the
    // results do not show.
    Type("later");
    ASSERT_EQ(Top(), std::vector<wxString>{Trio()});
    ASSERT_TRUE(Later().IsOk());
    EXPECT_FALSE(Tree().FindChild(Tree().FindArtist(Trio()), "Night Lights").IsOk());
    ClearSent();
    // Closing and opening the artist loads its albums, which asks for the missing tracks.
    const wxTreeItemId artist = Tree().FindArtist(Trio());
    Tree().Collapse(artist);
    Tree().Expand(artist);
    AnswerTrio();
    EXPECT_TRUE(m_boxes.boxes.empty());
    ASSERT_TRUE(Later().IsOk());
    EXPECT_TRUE(Tree().FindChild(Later(), "Soon").IsOk());
    EXPECT_FALSE(Tree().FindChild(Tree().FindArtist(Trio()), "Night Lights").IsOk());
}

TEST_F(SearchResultUseTest, TracksArrivingWhileAnItemIsHeldLeaveItUsable)
{
    // The answer to an opening comes while the user holds "Blue Night": in a popup, or in a
    // drag to the editor. The held item still goes in; the answer shows afterwards.
    auto& editor = *dynamic_cast<CPlayMakerPane2*>(m_rig.frame->GetEditor());
    struct Case
    {
        const char* what;
        const char* query; // empty: the whole tree
        bool drag;
    };
    const Case cases[] = {
        {"popup over results", "ngstr", false},
        {"drag of a result", "ngstr", true},
        {"popup over the whole tree", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        Type(c.query);
        ClearSent();
        user::DoubleClick(Tree(), Middle(Tree().FindArtist(Trio()))); // asks for "Later"
        ASSERT_EQ(WaitSent(1).size(), 1u);
        ClearSent();
        const wxTreeItemId lights = Tree().FindChild(Tree().FindArtist(Trio()), "Night Lights");
        ASSERT_TRUE(lights.IsOk());
        Tree().Expand(lights);
        const wxTreeItemId blue = Tree().FindChild(lights, "Blue Night");
        ASSERT_TRUE(blue.IsOk());
        const CMsg answer(MSG_ARTIST_DATA, 0, 0, Trio(), wxString::FromUTF8(kTrioWithLater));
        if (c.drag) {
            const wxPoint from = Middle(blue);
            user::LeftDown(Tree(), from);
            for (int dy = 6; dy <= 24; dy += 6) // the toolkit's drag starts after a few moves
                user::MoveTo(Tree(), from + wxPoint(0, dy));
            ASSERT_TRUE(Tree().IsDragging());
            Feed(answer);
            user::MoveTo(*editor.GetRowWindow(), wxPoint(30, 10));
            user::MoveTo(*editor.GetRowWindow(), wxPoint(32, 12));
            user::LeftUp();
        } else {
            SetContextPopupHook([&](wxWindow&, int popup, const wxPoint&) {
                Feed(answer); // handled while the popup is open
                return popup == 0 ? int(ID_ADD_TO_EDITOR) : 0;
            });
            user::RightClick(Tree(), Middle(blue));
            SetContextPopupHook({});
        }
        PumpFor(300);
        ASSERT_EQ(editor.GetRowCount(), 1);
        EXPECT_EQ(editor.Rows()[0].title, "Blue Night");
        ASSERT_TRUE(Later().IsOk());
        EXPECT_TRUE(Tree().FindChild(Later(), "Soon").IsOk());
        EXPECT_TRUE(Tree().IsExpanded(Tree().FindArtist(Trio())));
    }
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(LibrarySearchFrameTest, MoreMatchesFollowAsTheUserScrollsToTheEnd)
{
    std::string music;
    for (int a = 0; a < 450; ++a)
        music += "<Artist name=\"Echo " + std::to_string(1000 + a) + "\"/>";
    Feed(CMsg(MSG_LIBRARY, 0, 0, wxString::FromUTF8("<ZandrelMedia id=\"M\"><Playlists/><Music>" + music + "</Music></ZandrelMedia>")));
    PumpFor(40);
    Type("echo");
    ASSERT_EQ(Top().size(), CLibraryPane::kMaxHits);
    EXPECT_EQ(Pane().GetNote(), CLibraryPane::kTruncatedNote);
    // Scrolled to the last row shown, the next matches come after it, and the place stays.
    auto scrollToEnd = [this] {
        Tree().ScrollTo(Tree().GetLastChild(Tree().GetRootItem()));
        wxScrollWinEvent bottom(wxEVT_SCROLLWIN_BOTTOM, 0, wxVERTICAL);
        bottom.SetEventObject(&Tree());
        Tree().ProcessWindowEvent(bottom);
        PumpFor(40);
    };
    const wxString lastBefore = Tree().GetItemText(Tree().GetLastChild(Tree().GetRootItem()));
    scrollToEnd();
    ASSERT_EQ(Top().size(), 2 * CLibraryPane::kMaxHits);
    EXPECT_EQ(Top()[CLibraryPane::kMaxHits - 1], lastBefore);
    EXPECT_TRUE(Tree().IsVisible(Tree().FindArtist(lastBefore)));
    scrollToEnd();
    EXPECT_EQ(Top().size(), 450u);
    EXPECT_EQ(Pane().GetNote(), "") << "all of them are shown";
    scrollToEnd();
    EXPECT_EQ(Top().size(), 450u);
    // A new search starts again with the first ones.
    Type("echo 1");
    EXPECT_EQ(Top().size(), CLibraryPane::kMaxHits);
}

TEST_F(LibrarySearchFrameTest, ASearchWaitingForTheIndexOfANewLibraryShowsItsResults)
{
    // Results are shown; then a large library comes. It is shown at once and its names are
    // folded on the worker behind it: the search runs again once they are in, on the new names.
    Type("echo");
    EXPECT_TRUE(Top().empty());
    std::string music;
    for (int a = 0; a < 20000; ++a)
        music += "<Artist name=\"Echo " + std::to_string(a) + "\"><Album title=\"Far " + std::to_string(a) +
                 "\"><Track title=\"One\" trk=\"1\"/><Track title=\"Two\" trk=\"2\"/></Album></Artist>";
    Type("echo 19999");
    // Sent from a thread of its own: it is larger than the sockets hold while this one pumps.
    const std::vector<uint8_t> bytes = EncodeMsg(
        CMsg(MSG_LIBRARY, 0, 0, wxString::FromUTF8("<ZandrelMedia id=\"N\"><Playlists/><Music>" + music + "</Music></ZandrelMedia>")));
    std::thread sender([&] { m_peer.Send(bytes); });
    PumpUntil([this] { return !m_rig.doc->IsPreparing() && Top() == std::vector<wxString>{"Echo 19999"}; }, 20000);
    sender.join();
    EXPECT_EQ(Top(), std::vector<wxString>{"Echo 19999"});
    EXPECT_EQ(Pane().GetNote(), "");
    EXPECT_TRUE(m_boxes.boxes.empty());
}
