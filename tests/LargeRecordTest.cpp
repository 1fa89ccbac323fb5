// Records with large texts against a socket peer on 127.0.0.1: readied on the worker while the
// records behind them wait, dispatched in the order they came, their failures reported as any
// other, their progress shown while they arrive.
#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"
#include "media/CXmlDocument.h"
#include "media/XmlResult.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingFrame.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using Calls = std::vector<std::string>;

namespace {

// A library of `artists` artists whose text is well beyond the size that goes to the worker.
wxString BigLibrary(int artists, const char* id = "L9")
{
    // One album per artist, ten tracks per album: titles count from 0 and trk from 1, so the last
    // track is titled 9 and has trk 10. The names mix characters of two, three and four UTF-8
    // bytes, so a slip in decoding shows up in the lookups.
    wxString xml = wxString::Format("<ZandrelMedia id=\"%s\"><Playlists><P title=\"Mix\" id=\"5\"/></Playlists><Music>", id);
    for (int a = 0; a < artists; ++a) {
        xml += wxString::Format(L"<Artist name=\"K\u00fcnstler %d\"><Album title=\"\u65e5\u672c %d\">", a, a);
        for (int t = 0; t < 10; ++t)
            xml += wxString::Format(L"<Track title=\"Song \U0001F3B5 %d\" trk=\"%d\"/>", t, t + 1);
        xml += "</Album></Artist>";
    }
    return xml + "</Music></ZandrelMedia>";
}

// Joins a real document to a recording frame over a socket. The document is declared last because
// it is built from the settings, and so it is also destroyed first.
class LargeRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The document already exists by now, so the address has to be in place before OnConnect.
        app.m_strServer = "127.0.0.1";
        app.m_nPort = peer.Port();
        // A message box becomes an entry in the frame's own log. No dialog waits for a click, and
        // a test can check where the box came among the other calls.
        SetMessageBoxHandler([this](const wxString& text, long) {
            frame.log.Add("Box(" + text.utf8_string() + ")");
            return wxOK;
        });
        doc.SetFrame(&frame);
        doc.OnConnect();
        ASSERT_TRUE(doc.IsConnected());
        ASSERT_TRUE(peer.WaitForClient());
        // Drops what connecting logged, so that the tests compare only the calls of their own
        // records.
        frame.ClearCalls();
    }
    void TearDown() override
    {
        doc.SetFrame(nullptr);
        // The handler captures this fixture and must not outlive it.
        SetMessageBoxHandler({});
    }

    // Sends the records in pieces, as a slow link would, and waits for the marker after them.
    Calls Deliver(const std::vector<CMsg>& msgs, std::size_t piece = 64 * 1024)
    {
        // All records go into one buffer, so the pieces are cut without regard to where a record
        // or a character ends.
        std::vector<uint8_t> bytes;
        for (const CMsg& m : msgs)
            EncodeMsg(m, bytes);
        // Records are dispatched in order, so once the marker's call is logged, those before it
        // have been handled. A second Deliver in the same test needs ClearCalls first, or the old
        // marker ends the wait at once.
        EncodeMsg(CMsg(MSG_REMOVE_ITEM, -1, 0), bytes);
        // Sending has a thread of its own because this one must pump events to receive. The thread
        // uses local variables by reference, hence the join before anything returns.
        std::thread sender([&] { peer.Send(bytes, piece, 1); });
        const bool done = PumpUntil([&] { return frame.Count("Playlist.TrimRows(-1)") > 0; }, 20000);
        sender.join();
        EXPECT_TRUE(done) << frame.Dump();
        Calls calls = frame.Calls();
        // Only a marker in last place is removed. A call logged after it leaves it in the list,
        // and the comparison fails.
        if (!calls.empty() && calls.back() == "Playlist.TrimRows(-1)")
            calls.pop_back();
        return calls;
    }

    TestPeer peer;
    CAppSettings app;
    RecordingFrame frame;
    CZandrelDoc doc{app};
};

} // namespace

TEST_F(LargeRecords, ALargeLibraryKeepsItsPlaceAmongTheRecords)
{
    const wxString library = BigLibrary(800);
    ASSERT_GT(library.length() * 2, CZandrelDoc::kLargeTextBytes);
    const Calls calls = Deliver({CMsg(MSG_CURRENT_INDEX, 1, 0), CMsg(MSG_LIBRARY, 0, 0, library), CMsg(MSG_CURRENT_INDEX, 2, 0)});
    // Its names are folded for finding once it is shown; what came behind it waits for that.
    const Calls expected = {"Playlist.ShowCurrentRow(1)",        "Transport.SetTitle()", "Transport.RefreshTitleTime()",
                            "LibraryTree.FillFromLibrary()",     "SavedPlaylists.FillFromLibrary()",
                            "LibraryTree.SearchIndexReady()",
                            "Playlist.ShowCurrentRow(2)",        "Transport.SetTitle()", "Transport.RefreshTitleTime()"};
    EXPECT_EQ(calls, expected) << frame.Dump();
    pugi::xml_node track;
    EXPECT_EQ(doc.SelectTrack(L"K\u00fcnstler 799", L"\u65e5\u672c 799", L"Song \U0001F3B5 9", track), XML_OK);
    // The index came from the worker, for this library: nothing is left to fold here.
    EXPECT_FALSE(doc.SearchIndexStale());
    EXPECT_FALSE(doc.IsIndexing());
    const SearchResult found = doc.SearchIndex().Find(SearchWords("kunstler 799"), 10);
    ASSERT_EQ(found.hits.size(), 2u); // the artist and its album of that number
    EXPECT_EQ(doc.SearchIndex().ArtistName(found.hits[0].artist), "K\u00fcnstler 799");
    int differs = 1;
    EXPECT_EQ(doc.CompareLibraryId("L9", differs), XML_OK);
    EXPECT_EQ(differs, 0);
    // Its progress was shown while it arrived, and taken away.
    ASSERT_GE(frame.progress.size(), 2u);
    EXPECT_EQ(frame.progress.back(), -1);
    for (std::size_t i = 1; i + 1 < frame.progress.size(); ++i)
        EXPECT_GE(frame.progress[i], frame.progress[i - 1]);
    EXPECT_LE(frame.progress[frame.progress.size() - 2], 1000);
}

TEST_F(LargeRecords, SmallRecordsShowNoProgress)
{
    Deliver({CMsg(MSG_LIBRARY, 0, 0, BigLibrary(3)), CMsg(MSG_CURRENT_INDEX, 2, 0)});
    EXPECT_TRUE(frame.progress.empty());
}

TEST_F(LargeRecords, LargeUpdateAndArtistAreMergedInOrder)
{
    Deliver({CMsg(MSG_LIBRARY, 0, 0, BigLibrary(10))});
    frame.ClearCalls();
    // An update that is large because of one artist with many albums, then an artist for the
    // editor that is large too.
    wxString artist = L"<Artist name=\"K\u00fcnstler 3\">";
    for (int b = 0; b < 3000; ++b)
        artist += wxString::Format("<Album title=\"B%d\"><Track title=\"x\" trk=\"1\"/></Album>", b);
    artist += "</Artist>";
    const wxString update = "<U><Music>" + artist + "</Music><Playlists/></U>";
    const Calls calls = Deliver({CMsg(MSG_LIBRARY_UPDATE, 0, 0, update, "L10"), CMsg(MSG_CURRENT_INDEX, 4, 0),
                                 CMsg(MSG_ARTIST_FOR_EDITOR, 7, 0, L"K\u00fcnstler 3", artist)});
    const Calls expected = {"LibraryTree.MergeArtist(<Artist name=\"K\u00fcnstler 3\">)",
                            "LibraryTree.SortArtists()",
                            "SavedPlaylists.AddPlaylists(<Playlists>)",
                            "LibraryTree.SearchIndexReady()", // the small library's index, made behind it
                            "Playlist.ShowCurrentRow(4)",
                            "Transport.SetTitle()",
                            "Transport.RefreshTitleTime()",
                            "Editor.AddArtist(<Artist name=\"K\u00fcnstler 3\">, 7)"};
    EXPECT_EQ(calls, expected) << frame.Dump();
    pugi::xml_node album;
    EXPECT_EQ(doc.SelectAlbum(L"K\u00fcnstler 3", "B2999", album), XML_OK);
    int differs = 1;
    doc.CompareLibraryId("L10", differs);
    EXPECT_EQ(differs, 0);
}

TEST_F(LargeRecords, OtherLargeTextsReachTheViewsWhole)
{
    wxString list = "<ZNuItems id=\"s1\">";
    for (int i = 0; i < 6000; ++i)
        list += wxString::Format(L"<Item title=\"\u00c9t\u00e9 \U0001F3B5 %d\"/>", i);
    list += "</ZNuItems>";
    wxString seen;
    // Keeps the text itself, since the comparison below is of every character and not of a logged
    // call.
    frame.playlist.onLoadItemsXml = [&](const wxString& xml) { seen = xml; };
    Deliver({CMsg(MSG_PLAYLIST_CONTENT, 0, 0, list)});
    EXPECT_EQ(seen, list);
}

TEST_F(LargeRecords, ALargeLibraryThatIsNotXmlIsReportedWithItsPlace)
{
    wxString library = BigLibrary(400);
    // The tags still balance; the repeated attribute in the middle of the text is the only error.
    library.Replace(L"<Artist name=\"K\u00fcnstler 200\"", L"<Artist name=\"K\u00fcnstler 200\" name=\"again\"");
    const Calls calls = Deliver({CMsg(MSG_LIBRARY, 0, 0, library), CMsg(MSG_CURRENT_INDEX, 2, 0)});
    ASSERT_FALSE(calls.empty());
    // A search from position 0 that must return 0 is a test of the beginning only, so the column
    // may be any. The line is 1 because the text has no line breaks.
    EXPECT_EQ(calls[0].rfind("Box(The XML text is not well-formed: an element has the same attribute twice (line 1, column", 0), 0u)
        << frame.Dump();
    EXPECT_EQ(frame.Count("LibraryTree.FillFromLibrary()"), 0);
    EXPECT_EQ(frame.Count("Playlist.ShowCurrentRow(2)"), 1) << "the records behind it go on";
    EXPECT_TRUE(doc.GetLibrary()->IsEmpty()) << "left empty, as a library that does not parse";
}

namespace {
// Disconnects the moment the whole record is in and on the worker.
class DisconnectingFrame : public RecordingFrame
{
public:
    CZandrelDoc* doc = nullptr;
    void ShowReceiveProgress(int permille) override
    {
        RecordingFrame::ShowReceiveProgress(permille);
        // -1 means the progress is taken away. The check for a connection keeps a later -1 from
        // disconnecting a second time.
        if (permille == -1 && doc && doc->IsConnected())
            doc->OnDisconnect();
    }
};
} // namespace

TEST_F(LargeRecords, ARecordOnTheWorkerIsDroppedWithItsConnection)
{
    DisconnectingFrame disconnecting;
    disconnecting.doc = &doc;
    doc.SetFrame(&disconnecting);
    ASSERT_TRUE(peer.Send(EncodeMsg(CMsg(MSG_LIBRARY, 0, 0, BigLibrary(3000)))));
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsConnected(); }, 20000));
    // Gives a result still on its way from the worker time to arrive; without this the count of 0
    // below would prove little.
    PumpFor(300);
    EXPECT_EQ(disconnecting.Count("Frame.OnConnectionDown()"), 1);
    EXPECT_EQ(disconnecting.Count("LibraryTree.FillFromLibrary()"), 0) << disconnecting.Dump();
    pugi::xml_node artist;
    EXPECT_NE(doc.SelectArtist(L"K\u00fcnstler 1", artist), XML_OK);
    // The local frame ends with this test while the document lives on until the fixture goes.
    doc.SetFrame(&frame);
}
