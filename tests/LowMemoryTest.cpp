// The system's low-memory request: the library's tracks are dropped, but never while a record
// is being dispatched or a modal loop runs, since code on the stack may hold nodes of the
// library (a merge with its error box open, the artist handed to the editor).
#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"
#include "media/XmlResult.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingFrame.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <string>

namespace {

const char kLibrary[] = "<ZandrelMedia id=\"L1\"><Playlists/><Music>"
                        "<Artist name=\"A\"><Album title=\"X\"><Track title=\"t\" trk=\"1\"/></Album></Artist>"
                        "</Music></ZandrelMedia>";

class LowMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.m_strServer = "127.0.0.1";
        app.m_nPort = peer.Port();
        SetMessageBoxHandler([this](const wxString& text, long) {
            boxes.push_back(text);
            if (onBox)
                onBox();
            return wxOK;
        });
        doc.SetFrame(&frame);
        doc.OnConnect();
        ASSERT_TRUE(doc.IsConnected());
        ASSERT_TRUE(peer.WaitForClient());
        Deliver(CMsg(MSG_LIBRARY, 0, 0, kLibrary));
        ASSERT_TRUE(HasTrack());
    }
    void TearDown() override
    {
        doc.SetFrame(nullptr);
        SetMessageBoxHandler({});
    }

    bool HasTrack() const
    {
        pugi::xml_node track;
        return doc.SelectTrack("A", "X", "t", track) == XML_OK;
    }
    // Sends the record and a marker after it; returns once the marker was dispatched.
    void Deliver(const CMsg& msg)
    {
        frame.ClearCalls();
        std::vector<uint8_t> bytes;
        EncodeMsg(msg, bytes);
        EncodeMsg(CMsg(MSG_REMOVE_ITEM, -1, 0), bytes);
        ASSERT_TRUE(peer.Send(bytes));
        ASSERT_TRUE(PumpUntil([&] { return frame.Count("Playlist.TrimRows(-1)") > 0; })) << frame.Dump();
    }

    TestPeer peer;
    CAppSettings app;
    RecordingFrame frame;
    CZandrelDoc doc{app};
    std::vector<wxString> boxes;
    std::function<void()> onBox;
};

} // namespace

TEST_F(LowMemory, OutsideAnyDispatchTheTracksGoAtOnce)
{
    doc.OnLowMemory();
    EXPECT_FALSE(doc.IsLowMemoryPending());
    EXPECT_FALSE(HasTrack());
    pugi::xml_node album;
    EXPECT_EQ(doc.SelectAlbum("A", "X", album), XML_OK) << "artists and albums stay";
}

TEST_F(LowMemory, WaitsWhileAMergesErrorBoxIsOpen)
{
    // The update has no Playlists element: its artist is merged, then the failure is shown
    // while the merge still holds the update's nodes.
    bool trackDuringBox = false;
    bool pendingDuringBox = false;
    onBox = [&] {
        doc.OnLowMemory();
        trackDuringBox = HasTrack();
        pendingDuringBox = doc.IsLowMemoryPending();
    };
    Deliver(CMsg(MSG_LIBRARY_UPDATE, 0, 0,
                 "<U><Music><Artist name=\"B\"><Album title=\"Y\"><Track title=\"u\" trk=\"1\"/></Album></Artist>"
                 "</Music></U>",
                 "L2"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(trackDuringBox) << "dropped while the merge was on the stack";
    EXPECT_TRUE(pendingDuringBox);
    // Done once the dispatch is over, and the merged artist is kept.
    EXPECT_FALSE(doc.IsLowMemoryPending());
    EXPECT_FALSE(HasTrack());
    pugi::xml_node album;
    EXPECT_EQ(doc.SelectAlbum("B", "Y", album), XML_OK);
}

TEST_F(LowMemory, TheArtistHandedToTheEditorStaysValidDuringTheCall)
{
    std::string nameSeen;
    frame.log.onCall = [&](const std::string& call) {
        if (call.rfind("Editor.AddArtist(", 0) != 0)
            return;
        doc.OnLowMemory();
        // The editor goes on reading the artist it was given.
        pugi::xml_node artist;
        if (doc.SelectArtist("A", artist) == XML_OK)
            nameSeen = artist.first_child().first_child().attribute("title").value();
    };
    Deliver(CMsg(MSG_ARTIST_FOR_EDITOR, 2, 0, "A",
                 "<Artist name=\"A\"><Album title=\"X\"><Track title=\"v\" trk=\"1\"/></Album></Artist>"));
    frame.log.onCall = nullptr;
    EXPECT_EQ(frame.Count("Editor.AddArtist(<Artist name=\"A\">, 2)"), 1) << frame.Dump();
    EXPECT_EQ(nameSeen, "v") << "the tracks went while the editor held the artist";
    EXPECT_FALSE(doc.IsLowMemoryPending());
    pugi::xml_node track;
    EXPECT_NE(doc.SelectTrack("A", "X", "v", track), XML_OK) << "dropped after the dispatch";
}

TEST_F(LowMemory, WaitsForAModalLoopToEnd)
{
    // A handler of the main loop runs a modal loop (as a dialog or a menu does); the request
    // arrives inside it.
    bool trackInsideLoop = false;
    wxTimer outer;
    outer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxGUIEventLoop modal;
        wxTimer inner;
        inner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            doc.OnLowMemory();
            trackInsideLoop = HasTrack();
            modal.Exit();
        });
        inner.StartOnce(10);
        modal.Run();
    });
    outer.StartOnce(10);
    ASSERT_TRUE(PumpUntil([&] { return doc.IsLowMemoryPending() || !HasTrack(); }));
    EXPECT_TRUE(trackInsideLoop) << "dropped inside the modal loop";
    ASSERT_TRUE(PumpUntil([&] { return !HasTrack(); }));
    EXPECT_FALSE(doc.IsLowMemoryPending());
}

// A large library is copied without its tracks on the worker: the window goes on meanwhile,
// records behind it wait, and the copy takes the library's place with its index made again.
TEST_F(LowMemory, ALargeLibraryLosesItsTracksOnTheWorker)
{
    std::string xml = "<ZandrelMedia id=\"L3\"><Playlists/><Music>";
    for (int a = 0; a < 300; ++a) {
        xml += "<Artist name=\"Artist " + std::to_string(a) + "\"><Album title=\"Album " + std::to_string(a) + "\">";
        for (int t = 0; t < 100; ++t)
            xml += "<Track title=\"Song " + std::to_string(t) + "\" trk=\"" + std::to_string(t + 1) + "\"/>";
        xml += "</Album></Artist>";
    }
    xml += "</Music></ZandrelMedia>";
    Deliver(CMsg(MSG_LIBRARY, 0, 0, wxString::FromUTF8(xml)));
    pugi::xml_node node;
    ASSERT_EQ(doc.SelectTrack("Artist 299", "Album 299", "Song 99", node), XML_OK);
    ASSERT_TRUE(doc.DropsTracksAway());
    frame.ClearCalls();
    doc.OnLowMemory();
    EXPECT_FALSE(doc.IsLowMemoryPending());
    EXPECT_TRUE(doc.IsPreparing()) << "copied on the worker";
    // A record that comes meanwhile waits for the copy, then finds the library without tracks.
    bool trackWhenDispatched = true;
    frame.log.onCall = [&](const std::string& call) {
        if (call == "Playlist.ShowCurrentRow(5)") {
            pugi::xml_node track;
            trackWhenDispatched = doc.SelectTrack("Artist 1", "Album 1", "Song 1", track) == XML_OK;
        }
    };
    ASSERT_TRUE(peer.Send(EncodeMsg(CMsg(MSG_CURRENT_INDEX, 5, 0))));
    ASSERT_TRUE(PumpUntil([&] { return frame.Count("Playlist.ShowCurrentRow(5)") > 0; })) << frame.Dump();
    frame.log.onCall = nullptr;
    EXPECT_FALSE(trackWhenDispatched);
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsPreparing(); }));
    EXPECT_NE(doc.SelectTrack("Artist 299", "Album 299", "Song 99", node), XML_OK);
    EXPECT_EQ(doc.SelectAlbum("Artist 299", "Album 299", node), XML_OK) << "artists and albums stay";
    const SearchResult found = doc.SearchIndex().Find(SearchWords("album 299"), 10);
    ASSERT_EQ(found.hits.size(), 1u);
    EXPECT_TRUE(doc.SearchIndex().HasMissingTracks());
    EXPECT_TRUE(boxes.empty());
}
