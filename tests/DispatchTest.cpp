// The dispatch of incoming records: the real document connected to a socket peer on
// 127.0.0.1, its views recorded by a RecordingFrame.
#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"
#include "link/MsgBuilders.h"
#include "link/MsgCodes.h"
#include "link/PlayState.h"
#include "link/WindowMessage.h"
#include "link/codec/CMsg.h"
#include "media/XmlResult.h"
#include "tests/support/PeerRecords.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingFrame.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

using Calls = std::vector<std::string>;

namespace {

// A record whose only effect is a recorded call: once it shows, everything sent before it has
// been dispatched.
constexpr int kMarker = -424242;
// The text the recording frame logs for the marker record. It has to match kMarker digit for
// digit, or Deliver would wait in vain.
const char kMarkerCall[] = "Playlist.TrimRows(-424242)";

// The smallest library the tests need: artist A, album X, track t and one saved playlist. Its id,
// L1, is what the stamps record is compared with.
const char kLibraryL1[] = "<ZandrelMedia id=\"L1\"><Playlists><P title=\"Old\" id=\"3\"/></Playlists>"
                          "<Music><Artist name=\"A\"><Album title=\"X\"><Track title=\"t\" trk=\"1\"/></Album>"
                          "</Artist></Music></ZandrelMedia>";

// The frame window as far as the play clock sees it: counts the ticks and posted commands.
class TickTarget : public wxEvtHandler
{
public:
    // Other window messages are let through uncounted, so ticks holds play clock ticks alone.
    TickTarget()
    {
        Bind(ZEVT_WINDOW_MESSAGE, [this](wxThreadEvent& e) {
            if (e.GetId() == UM_PLAY_TICK)
                ++ticks;
        });
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    }
    int ticks = 0;
    std::vector<int> commands;
};

// Builds the same log entry as the fixture's box handler, with the style as a decimal number, so
// expected boxes can stand among expected view calls.
std::string Box(const wxString& text, long style)
{
    return "Box(" + text.ToStdString(wxConvUTF8) + ", " + std::to_string(style) + ")";
}

// A real document on a real socket between two test ends: the peer plays the server and the
// recording frame plays the views. Tests send records through Deliver and read the client's
// requests through Sent.
class Dispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.m_strServer = "127.0.0.1";
        app.m_nPort = peer.Port();
        // Boxes go into the same log as the views' calls, so their order shows.
        SetMessageBoxHandler([this](const wxString& text, long style) {
            // The handler answers at once, so a box never stops the dispatch to wait for a user.
            frame.log.Add(Box(text, style));
            return wxOK;
        });
        frame.target = &target;
        // The playlist view stores the list's id as the document's stamp.
        frame.playlist.onLoadItemsXml = [this](const wxString& xml) {
            // Text that does not parse leaves the old stamp in place; a list without an id sets an
            // empty one.
            pugi::xml_document list;
            if (list.load_string(xml.utf8_str().data()))
                doc.SetPlaylistStamp(wxString::FromUTF8(list.document_element().attribute("id").value()));
        };
        // The frame is attached before the connect, and the calls the connect causes are cleared
        // at the end, so each test starts with an empty log.
        doc.SetFrame(&frame);
        doc.OnConnect();
        ASSERT_TRUE(doc.IsConnected());
        ASSERT_TRUE(peer.WaitForClient());
        frame.ClearCalls();
    }
    // The box handler is global and captures this fixture, so it must go before the fixture does.
    // Detaching the frame keeps the document's shutdown away from the views.
    void TearDown() override
    {
        doc.SetFrame(nullptr);
        SetMessageBoxHandler({});
    }

    // Sends the records, waits until they have been dispatched and returns the calls they
    // caused (the marker's own call left out).
    Calls Deliver(const std::vector<CMsg>& msgs)
    {
        // Only the calls caused by this batch are returned; anything logged earlier is dropped
        // here.
        frame.ClearCalls();
        std::vector<uint8_t> bytes;
        for (const CMsg& m : msgs)
            EncodeMsg(m, bytes);
        // The marker travels in the same byte stream behind the records, and they are dispatched
        // in order, so its call comes last.
        EncodeMsg(CMsg(MSG_REMOVE_ITEM, kMarker, 0), bytes);
        // EXPECT is used and not ASSERT, because ASSERT can only return from a void function.
        EXPECT_TRUE(peer.Send(bytes));
        EXPECT_TRUE(PumpUntil([&] { return frame.Count(kMarkerCall) > 0; })) << frame.Dump();
        Calls calls = frame.Calls();
        if (!calls.empty() && calls.back() == kMarkerCall)
            calls.pop_back();
        return calls;
    }
    Calls Deliver(const CMsg& msg) { return Deliver(std::vector<CMsg>{msg}); }

    // The records the client sent since the last ClearSent, once `count` of them are there
    // (or the wait ran out). With 0 it waits a little so that a stray record would show.
    std::vector<CMsg> Sent(std::size_t count = 0)
    {
        // Decodes all the received bytes again on each poll, so a record that has arrived only in
        // part is picked up once complete.
        auto decode = [&] { return PeerRecords(peer); };
        if (count == 0)
            PumpFor(50);
        else
            PumpUntil([&] { return decode().size() >= count; }, 2000);
        // After a timeout this returns what there is, so callers check the size before they index
        // into it.
        return decode();
    }
    // Reduces the records to their codes, for tests that care only which requests went out and in
    // what order.
    std::vector<int> SentCodes(std::size_t count = 0)
    {
        std::vector<int> codes;
        for (const CMsg& m : Sent(count))
            codes.push_back(m.m_nCode);
        return codes;
    }

    // Brings in a whole library and then forgets what the client has sent, so that a later Sent
    // shows only what the test itself provoked.
    void LoadLibrary(const char* xml)
    {
        Deliver(CMsg(MSG_LIBRARY, 0, 0, xml));
        peer.ClearReceived();
    }

    // The document is declared last because it is built on app; it is also destroyed first, while
    // the frame, target and peer still exist.
    TestPeer peer;
    CAppSettings app;
    TickTarget target;
    RecordingFrame frame;
    CZandrelDoc doc{app};
};

} // namespace

// ---- 1090: the synchronisation table ----

TEST_F(Dispatch, StampsEqualToOursSendNothing)
{
    LoadLibrary(kLibraryL1);
    // No playlist has been loaded, so "1" is the stamp the document starts with; L1 comes from the
    // library just sent.
    EXPECT_EQ(Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "L1", "1")), Calls{});
    // Counts raw bytes, so even an incomplete record would be noticed.
    EXPECT_EQ(peer.ReceivedSize(), 0u);
    EXPECT_TRUE(Sent().empty());
}

// Before any library has arrived the document's own identifier is empty, so an empty one from the
// server counts as equal. The playlist stamp 7 differs, which empties the list and sends one
// request.
TEST_F(Dispatch, EmptyLibraryIdRightAfterStartAsksOnlyForThePlaylist)
{
    EXPECT_EQ(Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "", "7")), Calls{"Playlist.RemoveAllRows()"});
    const std::vector<CMsg> sent = Sent(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_nCode, MSG_GET_PLAYLIST);
    EXPECT_EQ(sent[0].m_nValue1, 0);
    EXPECT_EQ(sent[0].m_nValue2, 0);
    // Sent(1) returns as soon as the first record is there; this extra wait gives a second one the
    // chance to appear.
    PumpFor(50);
    EXPECT_EQ(Sent().size(), 1u) << "no 1080 for the skeleton's empty identifier";
}

TEST_F(Dispatch, BothStampsDifferentAskForThePlaylistThenTheLibrary)
{
    Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "L9", "8"));
    // Exactly the two 22-byte requests, 1085 first.
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x3D, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
        0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00, // 1085
        0x00, 0x00, 0x38, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
        0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00, // 1080
    };
    // Used only to wait until both requests have arrived. The pump after it lets a third one show,
    // which the comparison of the full byte stream would then reject.
    Sent(2);
    PumpFor(50);
    EXPECT_EQ(peer.Received(), expected);
}

TEST_F(Dispatch, ThePlaylistIsEmptiedBeforeItIsAskedFor)
{
    // Any value but 0 will do: if the list were never emptied, the final check would fail and not
    // pass by accident.
    std::size_t receivedWhenEmptied = 99;
    // The hook runs inside the dispatch, at the very moment the view is told to empty itself,
    // which fixes the point in time to be examined.
    frame.log.onCall = [&](const std::string& call) {
        if (call != "Playlist.RemoveAllRows()")
            return;
        // A record written before this point reaches the peer over loopback at once.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        // Waits up to 200 ms for bytes that should not come. If the request had been written
        // first, it would arrive in that time and the count would not be 0.
        while (peer.ReceivedSize() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        receivedWhenEmptied = peer.ReceivedSize();
    };
    Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "", "2"));
    // The hook refers to a local variable, so it is removed before the test ends.
    frame.log.onCall = nullptr;
    EXPECT_EQ(receivedWhenEmptied, 0u);
    EXPECT_EQ(SentCodes(1), std::vector<int>{MSG_GET_PLAYLIST});
}

TEST_F(Dispatch, PlaylistStampComesFromTheListAndComparesCaseSensitively)
{
    // The id passes through the playlist view's load hook set in SetUp, and that is how the
    // document's stamp becomes "Ab".
    EXPECT_EQ(Deliver(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, "<ZNuItems id=\"Ab\"></ZNuItems>")),
              Calls{"Playlist.LoadItemsXml(<ZNuItems id=\"Ab\"></ZNuItems>)"});
    EXPECT_EQ(doc.m_strPlaylistStamp, "Ab");

    EXPECT_EQ(Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "", "Ab")), Calls{});
    EXPECT_TRUE(Sent().empty());

    // "ab" differs from "Ab" in case alone, and that is enough for the list to be emptied and
    // asked for again.
    EXPECT_EQ(Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "", "ab")), Calls{"Playlist.RemoveAllRows()"});
    EXPECT_EQ(SentCodes(1), std::vector<int>{MSG_GET_PLAYLIST});
}

// The end flag outranks the code: the connection is closed and the stamps, though both differ,
// lead to no request.
TEST_F(Dispatch, StampsRecordWithTheEndFlagIsNotDispatched)
{
    CMsg stamps(MSG_STATE_STAMPS, 0, 0, "L9", "8");
    stamps.m_bEnd = 1;
    ASSERT_TRUE(peer.Send(EncodeMsg(stamps)));
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsConnected(); }));
    EXPECT_EQ(frame.Count("Playlist.RemoveAllRows()"), 0) << frame.Dump();
    // Other records may go out while the connection closes, so only the two requests are ruled
    // out. MSG_LIBRARY is the code of both the request and the answer.
    for (const CMsg& m : Sent())
        EXPECT_TRUE(m.m_nCode != MSG_GET_PLAYLIST && m.m_nCode != MSG_LIBRARY) << m.m_nCode;
}

// ---- 1080 and 1095: the library and its identifier ----

TEST_F(Dispatch, WholeLibraryFillsTheTreeThenTheSavedPlaylists)
{
    // The tree is filled before the saved playlists, and the expected sequence fixes that order.
    EXPECT_EQ(Deliver(CMsg(MSG_LIBRARY, 0, 0, kLibraryL1)),
              (Calls{"LibraryTree.FillFromLibrary()", "SavedPlaylists.FillFromLibrary()"}));
    pugi::xml_node track;
    EXPECT_EQ(doc.SelectTrack("A", "X", "t", track), XML_OK);
    // The document took L1 from the library's root element, so the same stamp now asks for
    // nothing.
    EXPECT_EQ(Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "L1", "1")), Calls{});
    EXPECT_TRUE(Sent().empty());
}

// The update is cut off before its closing tags. One error box appears and no view is called.
TEST_F(Dispatch, LibraryThatDoesNotParseIsReportedAndAskedForAgain)
{
    LoadLibrary(kLibraryL1);
    const Calls calls = Deliver(CMsg(MSG_LIBRARY, 0, 0, "<ZandrelMedia id=\"L2\"><Music>"));
    ASSERT_EQ(calls.size(), 1u) << frame.Dump();
    // A find from position 0 that returns 0 means that the entry starts with this text. The
    // parser's own message is not pinned down, only the box and its style.
    EXPECT_EQ(calls[0].rfind("Box(", 0), 0u);
    EXPECT_NE(calls[0].find(std::to_string(wxOK | wxICON_ERROR) + ")"), std::string::npos);

    // Even the old identifier L1 now counts as different: a failed load does not keep it, so the
    // next stamps record fetches the whole library.
    Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "L1", "1"));
    EXPECT_EQ(SentCodes(1), std::vector<int>{MSG_LIBRARY});
}

TEST_F(Dispatch, MergedUpdateTakesTheNewIdentifier)
{
    LoadLibrary(kLibraryL1);
    // The new identifier comes in the second text and not in the XML. Each artist is merged, the
    // artists are sorted, and only then are the playlists added.
    const Calls calls = Deliver(CMsg(MSG_LIBRARY_UPDATE, 0, 0,
                                     "<U><Music><Artist name=\"B\"><Album title=\"Y\"/></Artist></Music>"
                                     "<Playlists><P title=\"New\" id=\"4\"/></Playlists></U>",
                                     "L2"));
    EXPECT_EQ(calls, (Calls{"LibraryTree.MergeArtist(<Artist name=\"B\">)", "LibraryTree.SortArtists()",
                            "SavedPlaylists.AddPlaylists(<Playlists>)"}));
    EXPECT_EQ(Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "L2", "1")), Calls{});
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Dispatch, FailedMergeKeepsTheIdentifierSoTheWholeLibraryIsAskedFor)
{
    LoadLibrary(kLibraryL1);
    // No Playlists element: the artists merge, then the update fails.
    const Calls calls =
        Deliver(CMsg(MSG_LIBRARY_UPDATE, 0, 0, "<U><Music><Artist name=\"B\"/></Music></U>", "L2"));
    // The merge may have called views before it failed, so only the last call, the error box, is
    // checked.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().rfind("Box(", 0), 0u) << frame.Dump();

    Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "L1", "1"));
    EXPECT_TRUE(Sent().empty()) << "the old identifier is still ours";
    // Keeping L1 is what repairs a half-applied update: the server's L2 differs, so the whole
    // library is asked for and replaces it.
    Deliver(CMsg(MSG_STATE_STAMPS, 0, 0, "L2", "1"));
    EXPECT_EQ(SentCodes(1), std::vector<int>{MSG_LIBRARY});
}

// ---- 1040: an artist for the editor ----

TEST_F(Dispatch, ArtistForTheEditorReplacesItThenAddsItAtThePosition)
{
    LoadLibrary(kLibraryL1);
    // The first value, 3, is handed to the editor as the position.
    EXPECT_EQ(Deliver(CMsg(MSG_ARTIST_FOR_EDITOR, 3, 0, "A",
                           "<Artist name=\"A\"><Album title=\"X\"><Track title=\"u\" trk=\"2\"/></Album></Artist>")),
              Calls{"Editor.AddArtist(<Artist name=\"A\">, 3)"});
    pugi::xml_node track;
    // Track u is found and t is gone, so the artist was replaced as a whole and not merged.
    EXPECT_EQ(doc.SelectTrack("A", "X", "u", track), XML_OK);
    EXPECT_NE(doc.SelectTrack("A", "X", "t", track), XML_OK);
}

TEST_F(Dispatch, ArtistForTheEditorFailuresAreReported)
{
    LoadLibrary(kLibraryL1);
    // The editor fails: its code is reported with the component's text.
    frame.log.results["Editor.AddArtist"] = XML_E_FAIL;
    EXPECT_EQ(Deliver(CMsg(MSG_ARTIST_FOR_EDITOR, 0, 0, "A", "<Artist name=\"A\"/>")),
              (Calls{"Editor.AddArtist(<Artist name=\"A\">, 0)", Box(XmlErrorText(XML_E_FAIL), wxOK | wxICON_ERROR)}));

    // An artist the library does not hold is not added, and the editor is not called.
    const Calls calls = Deliver(CMsg(MSG_ARTIST_FOR_EDITOR, 0, 0, "Z", "<Artist name=\"Z\"/>"));
    // A single entry, the box, shows that the failure in the library stopped the work before the
    // editor was reached.
    ASSERT_EQ(calls.size(), 1u) << frame.Dump();
    EXPECT_EQ(calls[0].rfind("Box(", 0), 0u);
    pugi::xml_node artist;
    EXPECT_NE(doc.SelectArtist("Z", artist), XML_OK);
}

// ---- 1070: the save result ----

TEST_F(Dispatch, SaveResultShowsItsBoxWithTheExactText)
{
    // A first value other than 0 reports a failure, with the reason in the second text; no
    // playlist is added.
    EXPECT_EQ(Deliver(CMsg(MSG_PLAYLIST_SAVED, 1, 0, "Road", "disk full")),
              Calls{Box("ZandrelSvr was unable to save the playlist titled \"Road\"\n\nError: disk full",
                        wxOK | wxICON_ERROR)});
    // A first value of 0 means success: the playlist is added with the second value, 12, and only
    // then is the box shown. The %s in the name must come through unchanged.
    EXPECT_EQ(Deliver(CMsg(MSG_PLAYLIST_SAVED, 0, 12, "Road %s", "")),
              (Calls{"SavedPlaylists.AddSavedPlaylist(Road %s, 12)",
                     Box("The \"Road %s\" playlist has been saved", wxOK | wxICON_INFORMATION)}));
}

// ---- 1060 and 1003: the title ----

TEST_F(Dispatch, PlaylistContentNamesATrackOfUnknownLength)
{
    // These fields are the answers the recorded views give when the document asks them, so they
    // set the scene for the decision.
    frame.playlist.currentRowText = "Row 4";
    frame.transport.playState = PLAY_STATE_PLAYING;
    frame.transport.trackLength = TRACK_LENGTH_UNKNOWN;
    EXPECT_EQ(Deliver(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, "<ZNuItems id=\"5\"/>")),
              (Calls{"Playlist.LoadItemsXml(<ZNuItems id=\"5\"/>)", "Transport.SetTitle(Row 4)",
                     "Transport.RefreshTitleTime()"}));

    // With a length of 200 known, the title is left alone, but the list is still loaded and its
    // stamp still taken.
    frame.transport.trackLength = 200;
    EXPECT_EQ(Deliver(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, "<ZNuItems id=\"6\"/>")),
              Calls{"Playlist.LoadItemsXml(<ZNuItems id=\"6\"/>)"});
    EXPECT_EQ(doc.m_strPlaylistStamp, "6");
}

// The title is set in each case; the cases differ only in whether its time is refreshed as well.
// That takes a stopped player or a title that was empty before the record came.
TEST_F(Dispatch, CurrentIndexSelectsTheRowThenSetsTheTitle)
{
    struct Case
    {
        int playState;
        bool titleEmpty;
        bool refresh;
    };
    const Case cases[] = {
        {PLAY_STATE_STOPPED, false, true},
        {PLAY_STATE_PLAYING, true, true}, // empty before the new title, not after it
        {PLAY_STATE_PLAYING, false, false},
        {PLAY_STATE_PAUSED, false, false},
    };
    frame.playlist.currentRowText = "Row 2";
    for (const Case& c : cases) {
        frame.transport.playState = c.playState;
        frame.transport.titleEmpty = c.titleEmpty;
        Calls expected = {"Playlist.ShowCurrentRow(2)", "Transport.SetTitle(Row 2)"};
        if (c.refresh)
            expected.push_back("Transport.RefreshTitleTime()");
        EXPECT_EQ(Deliver(CMsg(MSG_CURRENT_INDEX, 2, 0)), expected) << c.playState << " " << c.titleEmpty;
    }
}

// ---- 1096, 1097, 1098: the player's state and the play clock ----

TEST_F(Dispatch, PlayingRefreshesTheTitleUnlessItResumesFromPause)
{
    // What counts is the state before the record: it is read before SetPlayState(1) changes it, so
    // a stopped player gets the title refresh and a paused one does not. The record's values are
    // elapsed time, then length.
    frame.transport.playState = PLAY_STATE_STOPPED;
    EXPECT_EQ(Deliver(CMsg(MSG_PLAYING, 5, 200)),
              (Calls{"Transport.SetPlayState(1)", "Transport.SetTrackLength(200)", "Transport.SetElapsed(5)",
                     "Transport.RedrawTime()", "Transport.RefreshTitleTime()"}));
    // The clock may need a moment to start, so its state is polled and not checked at once.
    EXPECT_TRUE(PumpUntil([&] { return doc.Clock().IsRunning(); }, 1000));

    frame.transport.playState = PLAY_STATE_PAUSED;
    EXPECT_EQ(Deliver(CMsg(MSG_PLAYING, 6, 200)),
              (Calls{"Transport.SetPlayState(1)", "Transport.SetTrackLength(200)", "Transport.SetElapsed(6)",
                     "Transport.RedrawTime()"}));
}

TEST_F(Dispatch, TwoPlayingRecordsLeaveOneClockAndPausedStopsIt)
{
    // Both records go out in one batch, so the second is dispatched before the first one's clock
    // has had time to tick.
    Deliver({CMsg(MSG_PLAYING, 0, 100), CMsg(MSG_PLAYING, 0, 100)});
    ASSERT_TRUE(PumpUntil([&] { return doc.Clock().IsRunning(); }, 1000));
    // One loop ticks once in 1.5 s; two would tick twice.
    PumpFor(1500);
    EXPECT_EQ(target.ticks, 1);

    // Paused reports elapsed time and length like playing does, but it stops the clock and never
    // refreshes the title.
    EXPECT_EQ(Deliver(CMsg(MSG_PAUSED, 7, 100)),
              (Calls{"Transport.SetPlayState(3)", "Transport.SetTrackLength(100)", "Transport.SetElapsed(7)",
                     "Transport.RedrawTime()"}));
    EXPECT_TRUE(PumpUntil([&] { return !doc.Clock().IsRunning(); }, 1500));
}

TEST_F(Dispatch, StoppedStopsTheClockAndClearsTheTime)
{
    Deliver(CMsg(MSG_PLAYING, 0, 100));
    ASSERT_TRUE(PumpUntil([&] { return doc.Clock().IsRunning(); }, 1000));
    // The record's own values, 9 and 9, are not used: the length becomes -2 and the elapsed time
    // 0.
    EXPECT_EQ(Deliver(CMsg(MSG_STOPPED, 9, 9)),
              (Calls{"Transport.SetPlayState(0)", "Transport.RedrawTime()", "Transport.SetTrackLength(-2)",
                     "Transport.SetElapsed(0)"}));
    EXPECT_TRUE(PumpUntil([&] { return !doc.Clock().IsRunning(); }, 1500));
    // The clock was stopped within its first second, so no tick may have reached the frame, not
    // even late.
    EXPECT_EQ(target.ticks, 0);
}

// ---- settings, zones and the plain pass-throughs ----

TEST_F(Dispatch, RefreshSettingIsTakenAndAnnounced)
{
    // Any first value but 0 turns the refresh on, here 5. The log shows the command by number,
    // while the check below sees the same command arrive at the target.
    EXPECT_EQ(Deliver(CMsg(MSG_AUTO_REFRESH, 5, 250)), Calls{"Frame.PostCommand(32783)"});
    EXPECT_TRUE(app.m_bAutoRefresh);
    EXPECT_EQ(app.m_nRefreshInterval, 250);
    EXPECT_TRUE(PumpUntil([&] { return target.commands == std::vector<int>{ID_REFRESH_SETTING_ARRIVED}; }, 1000));

    // A negative interval is stored as it came; this record does not limit it.
    Deliver(CMsg(MSG_AUTO_REFRESH, 0, -7));
    EXPECT_FALSE(app.m_bAutoRefresh);
    EXPECT_EQ(app.m_nRefreshInterval, -7);
}

TEST_F(Dispatch, ZoneListIsTakenAndAnnounced)
{
    // The settings are filled by the time Deliver returns, and the frame learns of it through a
    // posted command.
    EXPECT_EQ(Deliver(CMsg(MSG_ZONE_LIST, 0, 0, "Kitchen:1:Patio:0:", "Patio")), Calls{"Frame.PostCommand(32776)"});
    EXPECT_EQ(app.GetZoneListText(), "Kitchen:1:Patio:0:");
    EXPECT_EQ(app.GetCurrentZoneName(), "Patio");
    EXPECT_TRUE(PumpUntil([&] { return target.commands == std::vector<int>{ID_ZONES_ARRIVED}; }, 1000));
}

TEST_F(Dispatch, ValuesReachTheViewsAsTheServerSentThem)
{
    // Values out of any sensible range are passed on without being cut. The shuffle value is the
    // exception: it is turned into a flag, so 7 arrives as 1.
    EXPECT_EQ(Deliver({CMsg(MSG_EQ_VALUE, 40, 10), CMsg(MSG_EQ_VALUE, INT_MIN, 99), CMsg(MSG_REPEAT_SHUFFLE, 1, 0),
                       CMsg(MSG_REPEAT_SHUFFLE, 0, 7), CMsg(MSG_STREAM_FORMAT, 44, 192), CMsg(MSG_REMOVE_ITEM, 3, 0),
                       CMsg(MSG_VOLUME_BALANCE, 300, -200), CMsg(MSG_ARTIST_DATA, 0, 0, "A", "<Artist/>")}),
              (Calls{"Equalizer.SetEqValue(40, 10)", "Equalizer.SetEqValue(" + std::to_string(INT_MIN) + ", 99)",
                     "Transport.SetRepeatShuffle(1, 0)", "Transport.SetRepeatShuffle(0, 1)",
                     "Equalizer.SetStreamFormat(44, 192)", "Playlist.TrimRows(3)",
                     "Transport.SetVolumeBalance(300, -200)", "LibraryTree.RefreshArtist(A, <Artist/>)"}));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Dispatch, CodesOutsideTheIncomingListAreIgnored)
{
    // The end code without the end flag is ignored like the others, which is why the connection is
    // still up afterwards.
    EXPECT_EQ(Deliver({CMsg(MSG_END, 1, 1), CMsg(MSG_PLAYER_COMMAND, 40045, 0), CMsg(MSG_GET_PLAYLIST, 0, 0),
                       CMsg(MSG_SAVE_PLAYLIST, 0, 0, "<Playlist/>", "T"), CMsg(1099, 0, 0), CMsg(-1, 0, 0),
                       CMsg(INT_MAX, 0, 0, "x", "y")}),
              Calls{});
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(doc.IsConnected());
}

// ---- outgoing records built on the spot ----

TEST_F(Dispatch, BuiltRecordsGoOutAsBuilt)
{
    doc.SendMsg(BuildGetArtistForEditor(2, "Ab"));
    // Preset 16 goes out as 117, that is 101 higher.
    doc.SendMsg(BuildEqPreset(16));
    const std::vector<CMsg> sent = Sent(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].m_nCode, MSG_GET_ARTIST_FOR_EDITOR);
    EXPECT_EQ(sent[0].m_nValue1, 2);
    EXPECT_EQ(sent[0].m_strText1, "Ab");
    EXPECT_EQ(sent[1].m_nCode, MSG_EQ_PRESET);
    EXPECT_EQ(sent[1].m_nValue1, 117);
}

// ---- without a frame ----

TEST(DispatchWithoutFrame, KeepsTheDocumentsOwnDataAndTouchesNoView)
{
    std::vector<wxString> boxes;
    SetMessageBoxHandler([&](const wxString& text, long) {
        boxes.push_back(text);
        return wxOK;
    });
    CAppSettings app;
    CZandrelDoc doc(app);
    // The order counts: the library has to come before the artist for the editor, which needs an A
    // to replace, and the update comes after it so that L2 is the identifier that remains. The
    // stamps record differs in both parts while there is neither a view nor a connection.
    const CMsg all[] = {
        CMsg(MSG_EQ_VALUE, 1, 2), CMsg(MSG_REPEAT_SHUFFLE, 1, 1), CMsg(MSG_STREAM_FORMAT, 1, 1),
        CMsg(MSG_CURRENT_INDEX, -5, 0), CMsg(MSG_REMOVE_ITEM, INT_MAX, 0), CMsg(MSG_AUTO_REFRESH, 1, 30),
        CMsg(MSG_VOLUME_BALANCE, 1, 1), CMsg(MSG_ZONE_LIST, 0, 0, "K:1:", "K"),
        CMsg(MSG_ARTIST_DATA, 0, 0, "A", "<Artist/>"), CMsg(MSG_LIBRARY, 0, 0, kLibraryL1),
        CMsg(MSG_ARTIST_FOR_EDITOR, 0, 0, "A", "<Artist name=\"A\"/>"),
        CMsg(MSG_PLAYLIST_CONTENT, 0, 0, "<ZNuItems id=\"9\"/>"), CMsg(MSG_PLAYLIST_SAVED, 0, 1, "T", ""),
        CMsg(MSG_STATE_STAMPS, 0, 0, "L0", "0"),
        CMsg(MSG_LIBRARY_UPDATE, 0, 0, "<U><Music/><Playlists/></U>", "L2"), CMsg(MSG_PLAYING, 1, 2),
        CMsg(MSG_PAUSED, 1, 2), CMsg(MSG_PLAYING, 1, 2), CMsg(MSG_STOPPED, 0, 0)};
    // Dispatch is called directly, without socket or event loop, so each record is finished when
    // the call returns.
    for (const CMsg& m : all)
        doc.Dispatch(m);
    SetMessageBoxHandler({});

    EXPECT_TRUE(app.m_bAutoRefresh);
    EXPECT_EQ(app.m_nRefreshInterval, 30);
    EXPECT_EQ(app.GetCurrentZoneName(), "K");
    pugi::xml_node artist;
    EXPECT_EQ(doc.SelectArtist("A", artist), XML_OK);
    // Starts as 1, so that a comparison which failed to write its result would be noticed.
    int differs = 1;
    EXPECT_EQ(doc.CompareLibraryId("L2", differs), XML_OK);
    EXPECT_EQ(differs, 0) << "the merged update's identifier";
    // The successful save is the only record that may show a box; an extra one would mean that
    // another record failed for want of a frame.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The \"T\" playlist has been saved");
    EXPECT_TRUE(PumpUntil([&] { return !doc.Clock().IsRunning(); }, 1500));
}

// ---- whatever the server sends ----

TEST(DispatchAnyRecord, NoValueOrTextBringsItDown)
{
    // Many of these texts are reported as errors, and a real box would hold up the run.
    SetMessageBoxHandler([](const wxString&, long) { return wxOK; });
    CAppSettings app;
    CZandrelDoc doc(app);
    RecordingFrame frame;
    doc.SetFrame(&frame);
    // MSG_PLAYING is left out because it starts the play clock; it is sent once after the loops.
    const int codes[] = {MSG_EQ_VALUE, MSG_REPEAT_SHUFFLE, MSG_STREAM_FORMAT, MSG_CURRENT_INDEX, MSG_REMOVE_ITEM,
                         MSG_AUTO_REFRESH, MSG_VOLUME_BALANCE, MSG_ZONE_LIST, MSG_ARTIST_DATA,
                         MSG_ARTIST_FOR_EDITOR, MSG_PLAYLIST_CONTENT, MSG_PLAYLIST_SAVED, MSG_LIBRARY,
                         MSG_STATE_STAMPS, MSG_LIBRARY_UPDATE, MSG_PAUSED, MSG_STOPPED};
    const int values[] = {INT_MIN, -1, 0, 1, INT_MAX};
    // Empty and broken XML, quotes and brackets that could upset a query, format directives,
    // nameless elements, a text of 70000 characters, which is more than 16 bits can count, and one
    // with a zero character inside.
    const wxString texts[] = {"", "<", "\"]'/*[@x=\"", "%s%n%d", "<Artist name=\"A\"/>",
                              "<U><Music><Artist/><Artist name=\"\"><Album/></Artist></Music><Playlists/></U>",
                              wxString(wxUniChar(0xFFFD), 70000), wxString("a\0b", 3)};
    // 17 codes, 5 values and 8 texts, each sent in two forms, make 1360 records. All go to the
    // same document, so each one also meets the state the earlier ones left.
    for (int code : codes)
        for (int value : values)
            for (const wxString& text : texts) {
                doc.Dispatch(CMsg(code, value, value, text, text));
                // The second form pairs unequal numbers, as ~INT_MIN is INT_MAX and ~0 is -1, and
                // uses a plain first text so that the odd one is tried alone in second place.
                doc.Dispatch(CMsg(code, value, ~value, "A", text));
            }
    // One play clock for the lot, stopped again.
    doc.Dispatch(CMsg(MSG_PLAYING, INT_MIN, INT_MAX));
    doc.Dispatch(CMsg(MSG_STOPPED, 0, 0));
    SetMessageBoxHandler({});
    // Shows that the records really reached the views and were not all dropped on the way.
    EXPECT_GT(frame.Calls().size(), 0u);
    EXPECT_TRUE(PumpUntil([&] { return !doc.Clock().IsRunning(); }, 1500));
}
