// The media library document: its start, loading, identifier, merging updates, replacing
// artists and dropping tracks, with the failures reported through the message box.
#include "base/MessageBox.h"
#include "link/IFrame.h"
#include "media/CMediaLibrary.h"
#include "media/CXmlDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records what the merge asks of the views, in order.
class RecordingViews : public ILibraryTreeView, public ISavedPlaylistsView
{
public:
    // Both interfaces write to this one list, so the order between tree calls and playlist calls
    // can be checked too.
    std::vector<std::string> calls;
    // Zero lets the merge go on; a test sets an error code here to see the merge end at the first
    // artist handed over.
    long failMergeWith = 0; // MergeArtist's result
    // While this is null, MergeArtist skips its lookup. The fixture points it at its own library.
    const CMediaLibrary* library = nullptr;

    // The name is recorded before the lookup, so a wrong lookup adds a second entry and breaks the
    // exact comparison of calls in the tests that make one.
    long MergeArtist(pugi::xml_node artist) override
    {
        const char* name = artist.attribute("name").value();
        calls.push_back("MergeArtist " + std::string(name));
        // what a view looks up while the merge runs is the library's own artist
        pugi::xml_node found;
        // Nodes compare by identity, not by content. The artist handed over must therefore already
        // stand in the library and be the one its name leads to; an equal node of the update would
        // not do.
        if (library && (library->SelectArtist(wxString::FromUTF8(name), found) != XML_OK || found != artist))
            calls.push_back("wrong artist found");
        return failMergeWith;
    }
    void SortArtists() override { calls.push_back("SortArtists"); }
    long AddPlaylists(pugi::xml_node list) override
    {
        std::string titles;
        // Each title is added with a blank before it, so playlists New and Two give "AddPlaylists
        // New Two", and an empty list gives the bare word.
        for (pugi::xml_node n = list.first_child(); n; n = n.next_sibling())
            titles += std::string(" ") + n.attribute("title").value();
        calls.push_back("AddPlaylists" + titles);
        return 0;
    }
};

// Googletest builds a new fixture for every test, so library, views and recorded boxes start
// fresh. Message boxes are collected instead of shown, which lets a test count the reports and
// compare their texts.
class CMediaLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        views.library = &lib;
        // The handler answers wxOK at once, so no test waits for a user.
        SetMessageBoxHandler([this](const wxString& text, long style) {
            boxes.push_back(text);
            styles.push_back(style);
            return wxOK;
        });
    }
    // The handler holds a pointer to the fixture, which is destroyed after the test. It has to be
    // taken out first, or a later message box would write into a dead object.
    void TearDown() override { SetMessageBoxHandler({}); }

    wxString Xml() const { return lib.GetLibrary()->GetXml(); }
    // Counts the nodes beside and including the root element. One means that nothing of an update
    // was left at the top of the library's document.
    size_t TopLevelNodes() const
    {
        size_t count = 0;
        for (pugi::xml_node n = lib.GetLibrary()->GetDocumentNode().first_child(); n; n = n.next_sibling())
            ++count;
        return count;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // checks still run.
    void Load(const wxString& xml)
    {
        ASSERT_EQ(XML_OK, lib.LoadLibraryXml(xml));
    }

    // Filled together with styles: the same index in both belongs to the same box.
    std::vector<wxString> boxes;
    std::vector<long> styles;
    CMediaLibrary lib;
    RecordingViews views;
};

// Artist B has an album the updates leave alone (W), one they replace (X) and one without tracks
// (Y). Artist C has an album with two tracks, which must survive merges that do not name it.
const wchar_t kLibrary[] =
    L"<Lib id=\"v1\"><Playlists><P title=\"Old\" id=\"1\"/></Playlists><Music>"
    L"<Artist name=\"B\"><Album title=\"W\"><Track title=\"w1\" trk=\"1\"/></Album>"
    L"<Album title=\"X\"><Track title=\"old\" trk=\"1\"/></Album><Album title=\"Y\"/></Artist>"
    L"<Artist name=\"C\"><Album title=\"Z\"><Track title=\"z1\" trk=\"1\"/><Track title=\"z2\" trk=\"2\"/></Album></Artist>"
    L"</Music></Lib>";

TEST_F(CMediaLibraryTest, StartsWithTheSkeletonAndAnIdleScratchDocument)
{
    EXPECT_EQ("<ZandrelMedia id=\"\"><Playlists/><Music/></ZandrelMedia>", Xml());
    EXPECT_TRUE(lib.GetLibrary()->GetValidateOnParse());
    EXPECT_EQ("<ZNuItems/>", lib.GetScratch()->GetXml());
    // Starts at a value that is neither outcome, so a comparison that never writes its result
    // fails the check.
    int differs = -1;
    EXPECT_EQ(XML_OK, lib.CompareLibraryId("", differs));
    EXPECT_EQ(0, differs);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CMediaLibraryTest, MergeAppendsNewArtistsWholeAndReplacesOnlyTheSentAlbums)
{
    Load(kLibrary);
    // The new artist A stands before the known B, which makes the order of the walk visible. B
    // brings one album the library has (X) and one it lacks (V).
    const wchar_t update[] =
        L"<Upd><Music>"
        L"<Artist name=\"A\"><Album title=\"A1\"><Track title=\"a\" trk=\"1\"/></Album></Artist>"
        L"<Artist name=\"B\"><Album title=\"X\"><Track title=\"new\" trk=\"1\"/></Album><Album title=\"V\"/></Artist>"
        L"</Music><Playlists><P title=\"New\" id=\"9\"/><P title=\"Two\" id=\"10\"/></Playlists></Upd>";
    ASSERT_EQ(XML_OK, lib.MergeUpdate(update, views, views));
    // X is replaced at its old place and V goes behind Y. The update's playlists are not written
    // into the library: its own list still holds only "Old".
    EXPECT_EQ("<Lib id=\"v1\"><Playlists><P title=\"Old\" id=\"1\"/></Playlists><Music>"
              "<Artist name=\"B\"><Album title=\"W\"><Track title=\"w1\" trk=\"1\"/></Album>"
              "<Album title=\"X\"><Track title=\"new\" trk=\"1\"/></Album><Album title=\"Y\"/><Album title=\"V\"/></Artist>"
              "<Artist name=\"C\"><Album title=\"Z\"><Track title=\"z1\" trk=\"1\"/><Track title=\"z2\" trk=\"2\"/></Album></Artist>"
              "<Artist name=\"A\"><Album title=\"A1\"><Track title=\"a\" trk=\"1\"/></Album></Artist>"
              "</Music></Lib>",
              Xml());
    // Artists are walked last to first, so B comes before A. Sorting happens once after all
    // artists, and the playlists are handed over last.
    EXPECT_EQ((std::vector<std::string>{"MergeArtist B", "MergeArtist A", "SortArtists", "AddPlaylists New Two"}),
              views.calls);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CMediaLibraryTest, MergeOfManyAlbumsOfOneArtistKeepsEachTitleOnce)
{
    // enough albums for the merge to index them by title
    wxString library = "<Lib><Music><Artist name=\"B\">";
    wxString update = "<U><Music><Artist name=\"B\">";
    for (int i = 0; i < 40; ++i) {
        library += wxString::Format("<Album title=\"t%d\"><Track title=\"old\"/></Album>", i);
        // Only even numbers are sent, so t0, t2 and so on must become "new" while t1, t3 and so on
        // stay "old".
        if (i % 2 == 0)
            update += wxString::Format("<Album title=\"t%d\"><Track title=\"new\"/></Album>", i);
    }
    // t100 is not in the library and comes twice. The walk from the end first adds the one with
    // the track, then the empty one replaces it.
    update += "<Album title=\"t100\"/><Album title=\"t100\"><Track title=\"second\"/></Album>";
    Load(library + "</Artist></Music></Lib>");
    ASSERT_EQ(XML_OK, lib.MergeUpdate(update + "</Artist></Music><Playlists/></U>", views, views));
    pugi::xml_node artist;
    ASSERT_EQ(XML_OK, lib.SelectArtist("B", artist));
    int count = 0;
    for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling(), ++count) {
        // The album after the first 40 is t100, which does not follow the pattern and is checked
        // below. The loop's increment still counts it.
        if (count >= 40)
            continue;
        // Checks the place as well as the content: album number count must still be t followed by
        // count, so a replacement may not move to the end.
        EXPECT_EQ(wxString::Format("t%d", count), album.attribute("title").value());
        EXPECT_STREQ(count % 2 == 0 ? "new" : "old", album.first_child().attribute("title").value());
    }
    EXPECT_EQ(41, count); // the update's later t100 replaced its earlier one
    pugi::xml_node t100;
    ASSERT_EQ(XML_OK, lib.SelectAlbum("B", "t100", t100));
    EXPECT_FALSE(CXmlDocument::HasChildNodes(t100)); // walked last to first: the first one wins
}

TEST_F(CMediaLibraryTest, MergeIntoALargeLibraryFindsEveryArtist)
{
    const int artists = 5000;
    wxString library = "<Lib><Music>";
    for (int i = 0; i < artists; ++i)
        library += wxString::Format("<Artist name=\"n%d\"><Album title=\"a\"/></Artist>", i);
    Load(library + "</Music></Lib>");
    wxString update = "<U><Music>";
    // Every seventh artist gets a second album: n0, n7, up to n4998, which makes 715 artists
    // spread over the whole library.
    for (int i = 0; i < artists; i += 7)
        update += wxString::Format("<Artist name=\"n%d\"><Album title=\"b\"/></Artist>", i);
    for (int i = 0; i < 10; ++i)
        update += wxString::Format("<Artist name=\"new%d\"/>", i);
    // Ten artists unknown to the library are sent along, so known and new names are looked up in
    // the same merge.
    ASSERT_EQ(XML_OK, lib.MergeUpdate(update + "</Music><Playlists/></U>", views, views));
    pugi::xml_node music;
    ASSERT_EQ(XML_OK, lib.SelectMusic(music));
    int count = 0;
    for (pugi::xml_node artist = music.first_child(); artist; artist = artist.next_sibling(), ++count) {
        int albums = 0;
        for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling())
            ++albums;
        if (count < artists) {
            // Album "b" must join "a" under the artist of that name. Artist 7 then has two albums
            // and artist 8 still one.
            EXPECT_EQ(count % 7 == 0 ? 2 : 1, albums) << count;
        }
    }
    // 5000 known artists and 10 new ones. A missed lookup would add an artist a second time and
    // raise the count.
    EXPECT_EQ(artists + 10, count);
}

TEST_F(CMediaLibraryTest, UpdateWithEmptyMusicStillHandsOverItsPlaylists)
{
    Load(kLibrary);
    const wxString before = Xml();
    ASSERT_EQ(XML_OK, lib.MergeUpdate("<U><Music/><Playlists><P title=\"Only\" id=\"4\"/></Playlists></U>", views, views));
    // With no artist merged there is nothing to sort, so SortArtists is not called either.
    EXPECT_EQ((std::vector<std::string>{"AddPlaylists Only"}), views.calls);
    EXPECT_EQ(before, Xml());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CMediaLibraryTest, UpdateWithoutPlaylistsFailsAfterMergingTheArtists)
{
    Load(kLibrary);
    // The playlists are looked for only after the artists are merged and sorted. Their absence
    // fails the call, but the artists stay in the library.
    ASSERT_EQ(XML_FALSE, lib.MergeUpdate("<U><Music><Artist name=\"N\"/></Music></U>", views, views));
    EXPECT_EQ((std::vector<std::string>{"MergeArtist N", "SortArtists"}), views.calls);
    pugi::xml_node artist;
    EXPECT_EQ(XML_OK, lib.SelectArtist("N", artist));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(XmlErrorText(XML_FALSE), boxes[0]);
    EXPECT_EQ(wxOK | wxICON_ERROR, styles[0]);
    EXPECT_EQ(1u, TopLevelNodes());
    int differs = 0;
    // The identifier still reads v1, so the failed update has not taken the place of the library's
    // root.
    ASSERT_EQ(XML_OK, lib.CompareLibraryId("v1", differs));
    EXPECT_EQ(0, differs);
}

TEST_F(CMediaLibraryTest, AFailedMergeArtistIsReportedAndEndsTheMerge)
{
    Load(kLibrary);
    views.failMergeWith = XML_E_FAIL;
    const wchar_t update[] = L"<U><Music><Artist name=\"P\"/><Artist name=\"Q\"/></Music><Playlists/></U>";
    EXPECT_EQ(XML_E_FAIL, lib.MergeUpdate(update, views, views));
    // The walk starts at the end, so Q is handed over first and its failure stops everything: no
    // P, no sorting, no playlists.
    EXPECT_EQ((std::vector<std::string>{"MergeArtist Q"}), views.calls);
    pugi::xml_node artist;
    EXPECT_EQ(XML_OK, lib.SelectArtist("Q", artist)); // nothing is undone
    EXPECT_EQ(XML_FALSE, lib.SelectArtist("P", artist));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(XmlErrorText(XML_E_FAIL), boxes[0]);
}

// One update that cannot be merged, with the result it must give. The name becomes part of the
// test's name, so it may hold only letters and digits and must be unique.
struct BadUpdate
{
    const char* name;
    const wchar_t* library;
    const wchar_t* update;
    XmlResult result;
};

class CMediaLibraryBadUpdateTest : public CMediaLibraryTest, public ::testing::WithParamInterface<BadUpdate>
{
};

TEST_P(CMediaLibraryBadUpdateTest, IsReportedOnceAndStops)
{
    const BadUpdate& c = GetParam();
    Load(c.library);
    EXPECT_EQ(c.result, lib.MergeUpdate(c.update, views, views));
    // Each of these failures comes before a view is told of an artist. Even AlbumWithoutTitle,
    // whose artist B is in the library, fails while the albums are merged and so before
    // MergeArtist.
    EXPECT_TRUE(views.calls.empty());
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(XmlErrorText(c.result), boxes[0]);
    EXPECT_EQ(1u, TopLevelNodes()); // nothing of the update is left beside the library
}

// A missing element or attribute gives XML_FALSE, while a text node in an artist's place has a
// code of its own. In NotWellFormed the end tag of U meets the open Music, and the parser's reason
// is added to the base code.
INSTANTIATE_TEST_SUITE_P(
    Updates, CMediaLibraryBadUpdateTest,
    ::testing::Values(BadUpdate{"LibraryWithoutMusic", L"<Lib><Playlists/></Lib>", L"<U><Music/><Playlists/></U>", XML_FALSE},
                      BadUpdate{"UpdateWithoutMusic", kLibrary, L"<U><Playlists/></U>", XML_FALSE},
                      BadUpdate{"NotWellFormed", kLibrary, L"<U><Music></U>", XML_E_PARSE + XML_PARSE_END_ELEMENT_MISMATCH},
                      BadUpdate{"ArtistWithoutName", kLibrary, L"<U><Music><Artist/></Music><Playlists/></U>", XML_FALSE},
                      BadUpdate{"TextAmongArtists", kLibrary, L"<U><Music>text</Music><Playlists/></U>", XML_E_NOTELEMENT},
                      BadUpdate{"AlbumWithoutTitle", kLibrary, L"<U><Music><Artist name=\"B\"><Album/></Artist></Music><Playlists/></U>",
                                XML_FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMediaLibraryTest, DroppingTracksEmptiesEveryAlbumAndKeepsArtistsAndAlbums)
{
    Load(kLibrary);
    // Kept to compare addresses: DropTracks must change the document in place, whereas
    // AdoptWithoutTracks below may put another object there.
    const CXmlDocument* document = lib.GetLibrary();
    ASSERT_EQ(XML_OK, lib.DropTracks());
    EXPECT_EQ(document, lib.GetLibrary()); // the views' document stays the same object
    EXPECT_EQ("<Lib id=\"v1\"><Playlists><P title=\"Old\" id=\"1\"/></Playlists><Music>"
              "<Artist name=\"B\"><Album title=\"W\"/><Album title=\"X\"/><Album title=\"Y\"/></Artist>"
              "<Artist name=\"C\"><Album title=\"Z\"/></Artist></Music></Lib>",
              Xml());
    // the rebuilt library merges and selects like before
    ASSERT_EQ(XML_OK, lib.MergeUpdate("<U><Music><Artist name=\"C\"><Album title=\"Z\"><Track title=\"z\"/></Album>"
                                      "</Artist></Music><Playlists/></U>",
                                      views, views));
    pugi::xml_node track;
    EXPECT_EQ(XML_OK, lib.SelectTrack("C", "Z", "z", track));
    // A library without Music has nothing to drop from. That counts as a failure and is reported,
    // the only box of this test.
    Load("<Lib/>");
    EXPECT_EQ(XML_FALSE, lib.DropTracks());
    EXPECT_EQ(1u, boxes.size());
}

// Copied without its tracks away from the user interface, the library ends as DropTracks leaves
// it; a library changed meanwhile keeps its tracks, and one without tracks is not replaced.
TEST_F(CMediaLibraryTest, ACopyWithoutTracksLeavesWhatDroppingLeaves)
{
    struct Case
    {
        const char* name;
        const wchar_t* xml;
        bool dropped;
    };
    // The second case puts blanks, comments and a foreign element around the tracks, to show that
    // both ways treat them alike. The third has no tracks and so must keep its document object.
    const Case cases[] = {
        {"Library", kLibrary, true},
        {"TextAndCommentsAround",
         L"<Lib id=\"t\"> <!--c--><Music> <Artist name=\"A\" x=\"1\"> <Album title=\"Q\" y=\"2\"> <Track title=\"q\"/> </Album>"
         L"<!--a--></Artist> </Music><Other><Keep/></Other></Lib>",
         true},
        {"NoTracks", L"<Lib><Playlists/><Music><Artist name=\"A\"><Album title=\"Q\"/></Artist></Music></Lib>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.xml);
        // The result of DropTracks serves as the expected text. The same library is then loaded
        // again, so the copy starts from the tracks too.
        ASSERT_EQ(XML_OK, lib.DropTracks());
        const wxString dropped = Xml();
        Load(c.xml);
        const CXmlDocument* before = lib.GetLibrary();
        TracklessLibrary copy = CopyWithoutTracks(*lib.GetLibrary());
        EXPECT_EQ(copy.dropped, c.dropped);
        std::unique_ptr<CXmlDocument> old;
        // Nothing changes the library between the copy and this call, so the current generation is
        // the one the copy was made from.
        ASSERT_EQ(XML_OK, lib.AdoptWithoutTracks(std::move(copy), lib.Generation(), old));
        EXPECT_EQ(Xml(), dropped);
        EXPECT_EQ(lib.GetLibrary() != before, c.dropped) << "replaced only when tracks went";
    }
    // The library changed after the copy was made: the copy is not taken.
    Load(kLibrary);
    TracklessLibrary copy = CopyWithoutTracks(*lib.GetLibrary());
    // Must be read before the merge. The merge moves the library to another generation, and that
    // difference is how AdoptWithoutTracks knows that the copy is out of date.
    const unsigned long generation = lib.Generation();
    ASSERT_EQ(XML_OK, lib.MergeUpdate("<U><Music><Artist name=\"D\"><Album title=\"N\"><Track title=\"n\"/></Album>"
                                      "</Artist></Music><Playlists/></U>",
                                      views, views));
    std::unique_ptr<CXmlDocument> old;
    // Taking the old copy would lose artist D. The refusal is an ordinary outcome and not an
    // error: no box may appear.
    EXPECT_EQ(XML_FALSE, lib.AdoptWithoutTracks(std::move(copy), generation, old));
    pugi::xml_node track;
    EXPECT_EQ(XML_OK, lib.SelectTrack("D", "N", "n", track));
    EXPECT_EQ(XML_OK, lib.SelectTrack("C", "Z", "z2", track));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CMediaLibraryTest, ReplacingAnArtistPutsTheNewOneAtTheOldPlace)
{
    Load(kLibrary);
    pugi::xml_node placed;
    // Replacing swaps the whole artist: W, X and Y are gone and "only" is the one album left. A
    // merge would have kept them.
    ASSERT_EQ(XML_OK, lib.ReplaceArtist("B", "<Artist name=\"B\"><Album title=\"only\"/></Artist>", placed));
    pugi::xml_node music;
    ASSERT_EQ(XML_OK, lib.SelectMusic(music));
    EXPECT_EQ(music.first_child(), placed);
    EXPECT_STREQ("only", placed.first_child().attribute("title").value());
    EXPECT_FALSE(placed.first_child().next_sibling());
    EXPECT_TRUE(boxes.empty());
}

// A server may send the artist under another name than the one asked for: lookups then find
// the artists as the library now holds them, by the names they now have.
TEST_F(CMediaLibraryTest, AnArtistSentUnderAnotherNameIsFoundByItsNewName)
{
    Load(kLibrary);
    pugi::xml_node placed;
    // The library now holds two artists named C: the one just placed, where B stood, and the old
    // one with album Z. A lookup gives the first in document order.
    ASSERT_EQ(XML_OK, lib.ReplaceArtist("B", "<Artist name=\"C\"><Album title=\"new\"/></Artist>", placed));
    pugi::xml_node found;
    EXPECT_EQ(XML_FALSE, lib.SelectArtist("B", found));
    ASSERT_EQ(XML_OK, lib.SelectArtist("C", found));
    EXPECT_EQ(found, placed); // the first "C" in the library now
    // This replaces the first C, the one placed above, and leaves D followed by the old C. A
    // lookup that remembered the earlier node would now give the wrong artist.
    ASSERT_EQ(XML_OK, lib.ReplaceArtist("C", "<Artist name=\"D\"/>", placed));
    ASSERT_EQ(XML_OK, lib.SelectArtist("C", found)); // the one that was second
    EXPECT_STREQ("Z", found.first_child().attribute("title").value());
    ASSERT_EQ(XML_OK, lib.SelectArtist("D", found));
    EXPECT_EQ(found, placed);
}

// The name asked for, the text sent for it and the failure expected. As in BadUpdate, the first
// member ends up in the test's name.
struct BadArtist
{
    const char* name;
    const wchar_t* artist;
    const wchar_t* xml;
    XmlResult result;
};

class CMediaLibraryBadArtistTest : public CMediaLibraryTest, public ::testing::WithParamInterface<BadArtist>
{
};

TEST_P(CMediaLibraryBadArtistTest, FailsReportedAndAddsNothing)
{
    const BadArtist& c = GetParam();
    Load(kLibrary);
    const wxString before = Xml();
    pugi::xml_node placed;
    EXPECT_EQ(c.result, lib.ReplaceArtist(c.artist, c.xml, placed));
    // On failure no node is handed out, and the library's text is the same as before, so the old
    // artist is still there.
    EXPECT_FALSE(placed);
    EXPECT_EQ(before, Xml());
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(XmlErrorText(c.result), boxes[0]);
}

// NotInTheLibrary shows that replacing never adds: the text is a proper artist, but there is no D
// to replace. QuoteInName expects the plain answer for a name that is not found, not an error
// caused by the quote.
INSTANTIATE_TEST_SUITE_P(
    Artists, CMediaLibraryBadArtistTest,
    ::testing::Values(BadArtist{"NotInTheLibrary", L"D", L"<Artist name=\"D\"/>", XML_FALSE},
                      BadArtist{"RootNotArtist", L"B", L"<Album title=\"B\"/>", XML_FALSE},
                      BadArtist{"NotWellFormed", L"B", L"<Artist name=\"B\">", XML_E_PARSE + XML_PARSE_END_ELEMENT_MISMATCH},
                      BadArtist{"QuoteInName", L"B\"", L"<Artist name=\"B&quot;\"/>", XML_FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMediaLibraryTest, ReplacingInALibraryWithoutMusicFails)
{
    Load(L"<Lib/>");
    pugi::xml_node placed;
    EXPECT_EQ(XML_FALSE, lib.ReplaceArtist("B", "<Artist name=\"B\"/>", placed));
    EXPECT_EQ(1u, boxes.size());
}

// Names and titles with quotes or expression syntax are only data.
class CMediaLibraryNameTest : public CMediaLibraryTest, public ::testing::WithParamInterface<const wchar_t*>
{
};

TEST_P(CMediaLibraryNameTest, IsFoundReplacedAndMergedLikeAnyName)
{
    const wxString name = GetParam();
    // the library arrives as text, with the names escaped as the server writes them
    CXmlDocument source;
    // The decoy stands before the artist under test. A name that was read as an expression
    // matching anything would hit the decoy first and show up in the checks below.
    pugi::xml_node root, music, artist, album, decoy;
    ASSERT_EQ(XML_OK, source.CreateDocumentElement("Lib", root));
    ASSERT_EQ(XML_OK, CXmlDocument::AppendElement(root, "Music", music));
    ASSERT_EQ(XML_OK, CXmlDocument::AppendElement(music, "Artist", decoy));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(decoy, "name", "decoy"));
    ASSERT_EQ(XML_OK, CXmlDocument::AppendElement(music, "Artist", artist));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(artist, "name", name));
    ASSERT_EQ(XML_OK, CXmlDocument::AppendElement(artist, "Album", album));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(album, "title", name));
    // Going through text makes the name pass the escaping and the parser, as it would in a
    // received library.
    Load(source.GetXml());

    pugi::xml_node found;
    ASSERT_EQ(XML_OK, lib.SelectAlbum(name, name, found));

    // replace
    pugi::xml_node replacement;
    CXmlDocument artistText;
    ASSERT_EQ(XML_OK, artistText.CreateDocumentElement("Artist", replacement));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(replacement, "name", name));
    // The mark tells the replacement from the artist it replaces, as both have the same name.
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(replacement, "v", "2"));
    pugi::xml_node placed;
    ASSERT_EQ(XML_OK, lib.ReplaceArtist(name, artistText.GetXml(), placed));
    EXPECT_STREQ("2", placed.attribute("v").value());
    // The node before the placed artist must be the decoy, the first child of Music. So the second
    // artist was replaced and the decoy left alone.
    EXPECT_EQ(placed.previous_sibling(), lib.GetLibrary()->Dom().document_element().child("Music").first_child());

    // merge: an album of the existing artist, not a second artist
    CXmlDocument update;
    pugi::xml_node u, um, ua, ual, up;
    ASSERT_EQ(XML_OK, update.CreateDocumentElement("U", u));
    ASSERT_EQ(XML_OK, CXmlDocument::AppendElement(u, "Music", um));
    ASSERT_EQ(XML_OK, CXmlDocument::AppendElement(um, "Artist", ua));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(ua, "name", name));
    ASSERT_EQ(XML_OK, CXmlDocument::AppendElement(ua, "Album", ual));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(ual, "title", name));
    ASSERT_EQ(XML_OK, CXmlDocument::AppendElement(u, "Playlists", up));
    ASSERT_EQ(XML_OK, lib.MergeUpdate(update.GetXml(), views, views));
    pugi::xml_node m;
    ASSERT_EQ(XML_OK, lib.SelectMusic(m));
    int artists = 0;
    for (pugi::xml_node n = m.first_child(); n; n = n.next_sibling())
        ++artists;
    // The decoy and the tested artist. A third would mean that the merge did not recognise the
    // name and added it again.
    EXPECT_EQ(2, artists);
    ASSERT_EQ(XML_OK, lib.SelectAlbum(name, name, found));
    // The replacement had no albums, so the album found came from the update, and it must hang
    // under the very node ReplaceArtist placed.
    EXPECT_EQ(placed, found.parent());
    EXPECT_TRUE(boxes.empty());
}

// The second and third names would close a quoted string in an XPath expression and go on with
// conditions of their own. The others bring an apostrophe, an ampersand and a letter outside
// ASCII.
INSTANTIATE_TEST_SUITE_P(Names, CMediaLibraryNameTest,
                         ::testing::Values(L"AC\"DC", L"a\"]|//*[@x=\"", L"\"]/..//*[\"", L"Guns N' Roses",
                                           L"Simon & Garfunkel", L"Mot\u00f6rhead"));

TEST_F(CMediaLibraryTest, NotWellFormedLibraryIsReportedWithItsPlaceAndLeavesTheLibraryEmpty)
{
    Load(kLibrary);
    EXPECT_EQ(XML_E_PARSE + XML_PARSE_END_ELEMENT_MISMATCH, lib.LoadLibraryXml("<Lib>\n<Music>\n</Lib>"));
    ASSERT_EQ(1u, boxes.size());
    // The end tag of Lib meets the open Music on the third line. Columns count from 1, and column
    // 3 is the tag's name, after "<" and "/".
    EXPECT_TRUE(boxes[0].Contains("line 3, column 3")) << boxes[0];
    EXPECT_EQ(wxOK | wxICON_ERROR, styles[0]);
    // The library loaded before is not kept when the new text fails to parse.
    EXPECT_TRUE(lib.GetLibrary()->IsEmpty());
    // An empty library has no identifier: any announced one differs, so it is asked for again.
    int differs = 0;
    EXPECT_EQ(XML_OK, lib.CompareLibraryId("", differs));
    EXPECT_EQ(1, differs);
    // Without a root element there is nothing to carry the identifier, so setting it fails and
    // adds a second box.
    EXPECT_EQ(XML_FALSE, lib.SetLibraryId("v2"));
    EXPECT_EQ(2u, boxes.size());
}

struct IdCase
{
    const wchar_t* library;
    const wchar_t* announced;
    int differs;
};

class CMediaLibraryIdTest : public CMediaLibraryTest, public ::testing::WithParamInterface<IdCase>
{
};

TEST_P(CMediaLibraryIdTest, ComparesExactly)
{
    Load(GetParam().library);
    int differs = -1;
    ASSERT_EQ(XML_OK, lib.CompareLibraryId(GetParam().announced, differs));
    // Only zero or not zero counts, so any other value is folded to 1 before comparing.
    EXPECT_EQ(GetParam().differs, differs != 0 ? 1 : 0);
}

// Upper and lower case differ and a trailing blank counts. A library without the attribute
// compares like one with an empty identifier.
INSTANTIATE_TEST_SUITE_P(Ids, CMediaLibraryIdTest,
                         ::testing::Values(IdCase{L"<L id=\"v1\"/>", L"v1", 0}, IdCase{L"<L id=\"v1\"/>", L"V1", 1},
                                           IdCase{L"<L id=\"v1\"/>", L"v1 ", 1}, IdCase{L"<L/>", L"", 0},
                                           IdCase{L"<L/>", L"v1", 1}, IdCase{L"<L id=\"\"/>", L"x", 1}));

TEST_F(CMediaLibraryTest, SettingTheIdentifierCreatesItWhenMissing)
{
    Load("<L other=\"o\"/>");
    // The quote must come out escaped and the accented letter unchanged. The new attribute goes
    // behind the existing one.
    ASSERT_EQ(XML_OK, lib.SetLibraryId(L"n\u00e9w\"1"));
    EXPECT_EQ(wxString(L"<L other=\"o\" id=\"n\u00e9w&quot;1\"/>"), Xml());
    // A second call overwrites the value instead of adding another attribute of the same name.
    ASSERT_EQ(XML_OK, lib.SetLibraryId("2"));
    EXPECT_EQ("<L other=\"o\" id=\"2\"/>", Xml());
}

TEST_F(CMediaLibraryTest, DeeplyNestedLibraryIsMergedDroppedAndReplacedWithoutHarm)
{
    std::wstring deep;
    // 100000 elements inside one another. Code that called itself once for each level could run
    // out of stack here, so each step below has to cope with the depth.
    for (int i = 0; i < 100000; ++i)
        deep += L"<Track>";
    for (int i = 0; i < 100000; ++i)
        deep += L"</Track>";
    Load(L"<Lib><Music><Artist name=\"B\"><Album title=\"X\">" + deep + L"</Album></Artist></Music></Lib>");
    ASSERT_EQ(XML_OK, lib.MergeUpdate(L"<U><Music><Artist name=\"B\"><Album title=\"X\">" + deep +
                                          L"</Album></Artist></Music><Playlists/></U>",
                                      views, views));
    ASSERT_EQ(XML_OK, lib.DropTracks());
    EXPECT_EQ("<Lib><Music><Artist name=\"B\"><Album title=\"X\"/></Artist></Music></Lib>", Xml());
    pugi::xml_node placed;
    // The first call brings a deep artist in and the second takes it out again, so removing a deep
    // tree is tried as well as adding one.
    ASSERT_EQ(XML_OK, lib.ReplaceArtist("B", L"<Artist name=\"B\"><Album title=\"X\">" + deep + L"</Album></Artist>", placed));
    ASSERT_EQ(XML_OK, lib.ReplaceArtist("B", L"<Artist name=\"B\"/>", placed));
    EXPECT_TRUE(boxes.empty());
}

} // namespace

namespace {
// An update parsed as the worker parses it, with its albums' digests.
ParsedText Received(const std::string& text)
{
    Utf8Buffer bytes;
    // Reserve gives the room to write into and Commit then says how many bytes were filled, so the
    // copy has to stand between them.
    std::memcpy(bytes.Reserve(text.size()), text.data(), text.size());
    bytes.Commit(text.size());
    return ParseReceivedUpdate(std::move(bytes), CXmlDocument::kNotScanned, 0);
}

// Puts the same albums under B, which kLibrary has, and under N, which it lacks, so one update
// covers both a known and a new artist.
std::string AlbumUpdate(const std::string& albums)
{
    return "<U><Music><Artist name=\"B\">" + albums + "</Artist><Artist name=\"N\">" + albums +
           "</Artist></Music><Playlists/></U>";
}
} // namespace

// An album sent again is recognised by its text; whatever changed the library's album since
// (another update, a replaced artist, dropped tracks) makes the same text count again.
TEST_F(CMediaLibraryTest, AnAlbumSentAgainAfterAnyChangeIsMergedAgain)
{
    // Both have the same title and differ only in the track, so the track tells which text the
    // library holds.
    const std::string first = "<Album title=\"X\"><Track title=\"one\"/></Album>";
    const std::string second = "<Album title=\"X\"><Track title=\"two\"/></Album>";
    // Each entry changes album X of both artists in another way, after the first text has become
    // known. A failed ASSERT in one of them ends only that function, and the checks afterwards
    // still run.
    const std::vector<std::function<void()>> changes = {
        [&] { ASSERT_EQ(XML_OK, lib.MergeUpdate(Received(AlbumUpdate(second)), views, views)); },
        [&] {
            pugi::xml_node placed;
            ASSERT_EQ(XML_OK, lib.ReplaceArtist("B", "<Artist name=\"B\">" + wxString::FromUTF8(second) + "</Artist>", placed));
            ASSERT_EQ(XML_OK, lib.ReplaceArtist("N", "<Artist name=\"N\">" + wxString::FromUTF8(second) + "</Artist>", placed));
        },
        [&] { ASSERT_EQ(XML_OK, lib.DropTracks()); },
    };
    for (std::size_t c = 0; c < changes.size(); ++c) {
        SCOPED_TRACE(c);
        // Every round starts from the same library, so a change cannot profit from what the round
        // before left.
        Load(kLibrary);
        for (int twice = 0; twice < 2; ++twice) // the second time the albums are known
            ASSERT_EQ(XML_OK, lib.MergeUpdate(Received(AlbumUpdate(first)), views, views));
        changes[c]();
        // The text is the one already merged twice, but the library's album no longer matches it.
        // If it were skipped as known, the track would be "two", or missing after DropTracks.
        ASSERT_EQ(XML_OK, lib.MergeUpdate(Received(AlbumUpdate(first)), views, views));
        for (const char* artist : {"B", "N"}) {
            pugi::xml_node album;
            ASSERT_EQ(XML_OK, lib.SelectAlbum(artist, "X", album));
            EXPECT_STREQ("one", album.first_child().attribute("title").value()) << artist;
            // Exactly one track: the album was replaced, not filled up beside what the change had
            // put there.
            EXPECT_FALSE(album.first_child().next_sibling()) << artist;
        }
    }
    // Twice in one update, the earlier album of a title is what the library keeps.
    Load(kLibrary);
    // The walk from the end merges "two" first and then "one" over it. In the second round both
    // texts come again, and recognising either must not leave "two" in the library.
    for (int twice = 0; twice < 2; ++twice) {
        ASSERT_EQ(XML_OK, lib.MergeUpdate(Received(AlbumUpdate(first + second)), views, views));
        pugi::xml_node album;
        ASSERT_EQ(XML_OK, lib.SelectAlbum("B", "X", album));
        EXPECT_STREQ("one", album.first_child().attribute("title").value());
    }
    EXPECT_TRUE(boxes.empty());
}
