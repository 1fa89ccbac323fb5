// The document's connection against a socket peer on 127.0.0.1: connecting, sending,
// receiving and dispatching in order, and every way the connection ends.
#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingFrame.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>

using Bytes = std::vector<uint8_t>;

namespace {

// Starts with a line break because it follows the reason directly; the failure tests build the box
// text from "Unable to connect.", a line break, the reason and this tail.
const char kPleaseCheck[] = "\n Please check the connection settings or try again.";
const char kServerReset[] = "Server has reset the connection";

// Compared with everything the peer received, not searched for in it, so a second end record or a
// single stray byte also fails a test. Like kRefreshRecord it is 22 bytes long.
const Bytes kEndRecord = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00};
const Bytes kRefreshRecord = {0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00};

// The document with its dispatch observed: records are kept instead of dispatched.
class ObservedDoc : public CZandrelDoc
{
public:
    using CZandrelDoc::CZandrelDoc;
    // Holds copies in order of arrival, so a test can look at a record long after the read that
    // delivered it.
    std::vector<CMsg> dispatched;
    // Runs inside the document's read, which lets a test pump events, close the peer or disconnect
    // in the middle of a dispatch. Hooks that capture test locals by reference must not be called
    // once the test body has returned.
    std::function<void(const CMsg&)> onDispatch;

protected:
    // The base class version is not called, so a record that arrives here has none of its usual
    // effects on the document.
    void DoDispatch(const CMsg& msg) override
    {
        // Stored before the hook runs, so the record being handled already counts:
        // WaitDispatched(1) can be satisfied while its hook is still pumping events.
        dispatched.push_back(msg);
        if (onDispatch)
            onDispatch(msg);
    }
};

struct Box
{
    wxString text;
    long style;
};

// A port on 127.0.0.1 where nothing listens.
Bytes Join(const std::vector<CMsg>& msgs)
{
    // The records are encoded back to back with nothing between them, so the receiver has to find
    // each boundary from the encoding itself.
    Bytes out;
    for (const CMsg& m : msgs)
        EncodeMsg(m, out);
    return out;
}

// The values 3 and 200 are there only to make the record look like an ordinary one with content;
// the flag alone has to decide what happens to it.
CMsg EndFlagged(int code)
{
    CMsg m(code, 3, 200);
    m.m_bEnd = 1;
    return m;
}

// Gives each test a listening peer, settings that point at it, a frame that records its calls and
// a document wired to both. Tests change the settings before connecting, drive the document and
// then compare what the peer received, what was dispatched, the frame's calls and the boxes.
class DocConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.m_strServer = "127.0.0.1";
        app.m_nPort = peer.Port();
        // The handler keeps the text and style and answers wxOK at once, so no box waits for a
        // user. It captures the fixture, which is why TearDown replaces it with an empty one
        // before the members are destroyed.
        SetMessageBoxHandler([this](const wxString& text, long style) {
            boxes.push_back({text, style});
            return wxOK;
        });
        // The links go both ways: the document reports to the frame, and a command posted through
        // the frame has to find its way back to the document, which the auto-connect test relies
        // on.
        frame.target = &doc;
        doc.SetFrame(&frame);
    }
    void TearDown() override { SetMessageBoxHandler({}); }

    // The connected state is checked without pumping, so OnConnect must have finished connecting
    // when it returns. A failed ASSERT leaves only this helper, and the calling test carries on
    // after it.
    void Connect()
    {
        doc.OnConnect();
        ASSERT_TRUE(doc.IsConnected());
        ASSERT_TRUE(peer.WaitForClient());
    }
    // Waits for at least n records, so it cannot notice one too many. Tests that care pump a
    // little longer and then compare the exact count.
    bool WaitDispatched(std::size_t n, int timeoutMs = 5000)
    {
        return PumpUntil([&] { return doc.dispatched.size() >= n; }, timeoutMs);
    }
    bool WaitDisconnected(int timeoutMs = 5000)
    {
        return PumpUntil([&] { return !doc.IsConnected(); }, timeoutMs);
    }

    TestPeer peer;
    CAppSettings app;
    RecordingFrame frame;
    std::vector<Box> boxes;
    // Declared last, so it is built after the settings it takes and destroyed first. A document
    // that is still connected sends its end record while being destroyed, and the peer, settings
    // and frame must still exist then.
    ObservedDoc doc{app};
};

} // namespace

TEST_F(DocConnection, ConnectTellsTheFrameAndSendsNothing)
{
    Connect();
    EXPECT_EQ(frame.Calls(), std::vector<std::string>{"Frame.OnConnectionUp()"});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(doc.m_nStartOnEventRenewals, 1);
    // Time for an unwanted greeting to arrive; checking at once would pass even if one were on its
    // way.
    PumpFor(100);
    EXPECT_EQ(peer.ReceivedSize(), 0u) << "no greeting";
}

TEST_F(DocConnection, ConnectWhileConnectedChangesNothing)
{
    Connect();
    frame.ClearCalls();
    doc.OnConnect();
    EXPECT_TRUE(doc.IsConnected());
    EXPECT_TRUE(frame.Calls().empty());
    EXPECT_TRUE(boxes.empty());
    // Still 1 from the first connect: the second call returns without renewing, whereas a failed
    // attempt does renew.
    EXPECT_EQ(doc.m_nStartOnEventRenewals, 1);
    // Still the same connection.
    ASSERT_TRUE(peer.Send(EncodeMsg(CMsg(MSG_CURRENT_INDEX, 4, 0))));
    ASSERT_TRUE(WaitDispatched(1));
    EXPECT_EQ(doc.dispatched[0].m_nValue1, 4);
}

struct FailedConnect
{
    const char* name;
    std::function<void(CAppSettings&)> configure;
    // The reason the box names; "%p" stands for the port the case used.
    std::string reason;
};

// Combines the fixture with one table row per case, so each row runs against a fresh peer and
// document.
class DocConnectFailure : public DocConnection, public ::testing::WithParamInterface<FailedConnect>
{
};

TEST_P(DocConnectFailure, ShowsTheBoxOnceAndStaysDisconnected)
{
    // Runs after SetUp, so the row overrides just the one setting it is about and the other keeps
    // its working value.
    GetParam().configure(app);
    const auto start = std::chrono::steady_clock::now();
    doc.OnConnect();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 5000);
    EXPECT_FALSE(doc.IsConnected());
    ASSERT_EQ(boxes.size(), 1u);
    wxString reason = wxString::FromUTF8(GetParam().reason);
    // The closed port is picked when the case runs and cannot be written in the table. If it were
    // 50123, the reason would read "Nothing listens on port 50123 of 127.0.0.1."
    reason.Replace("%p", wxString::Format("%d", app.m_nPort));
    EXPECT_EQ(boxes[0].text, "Unable to connect.\n" + reason + kPleaseCheck);
    EXPECT_EQ(boxes[0].style, wxOK);
    EXPECT_TRUE(frame.Calls().empty()) << frame.Dump();
    EXPECT_EQ(doc.m_nStartOnEventRenewals, 1) << "renewed on a failed attempt too";
    // A send after the failed attempt must be dropped silently; the box count staying at 1 shows
    // that it neither complains nor tries to connect again.
    doc.SendCommand(MSG_REFRESH, 0, 0);
    EXPECT_EQ(boxes.size(), 1u);
}

// The last argument turns each row's name into the test name, so GoogleTest needs the names to be
// unique and made of letters and digits. The top-level domain "invalid" is reserved, so that host
// name is not expected to resolve anywhere.
INSTANTIATE_TEST_SUITE_P(
    Failures, DocConnectFailure,
    ::testing::Values(FailedConnect{"NothingListens", [](CAppSettings& a) { a.m_nPort = ClosedPort(); },
                                    "Nothing listens on port %p of 127.0.0.1."},
                      FailedConnect{"UnknownHost", [](CAppSettings& a) { a.m_strServer = "no-such-host.invalid"; },
                                    "The name \"no-such-host.invalid\" does not resolve to an address."},
                      FailedConnect{"EmptyHost", [](CAppSettings& a) { a.m_strServer.clear(); }, "No server is set."},
                      FailedConnect{"PortZero", [](CAppSettings& a) { a.m_nPort = 0; },
                                    "The port 0 is not between 1 and 65535."},
                      FailedConnect{"PortTooLarge", [](CAppSettings& a) { a.m_nPort = 70000; },
                                    "The port 70000 is not between 1 and 65535."}),
    [](const ::testing::TestParamInfo<FailedConnect>& info) { return std::string(info.param.name); });

TEST_F(DocConnection, AutoConnectFollowsTheSetting)
{
    // With the setting off, the call must do nothing at all: no attempt, no box and no renewal,
    // which even a failed attempt would have counted.
    doc.OnAutoConnect();
    EXPECT_FALSE(doc.IsConnected());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(doc.m_nStartOnEventRenewals, 0);

    app.m_bAutoConnect = true;
    // OnNewDocument only posts the command, so the document is still disconnected when it returns.
    // The connection comes up once the event loop runs, hence the pump further down.
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(frame.Count("Frame.PostCommand(32831)"), 1);
    EXPECT_FALSE(doc.IsConnected()) << "posted, not run at once";
    ASSERT_TRUE(PumpUntil([&] { return doc.IsConnected(); }));
    EXPECT_TRUE(peer.WaitForClient());
}

// How the connection is ended by the client: the command, the posted command, emptying the
// document. Each sends exactly the end record and closes.
struct ClientEnd
{
    const char* name;
    // Must leave the document disconnected when it returns, since the test does not call anything
    // else to end the connection.
    std::function<void(ObservedDoc&)> end;
};

class DocClientEnd : public DocConnection, public ::testing::WithParamInterface<ClientEnd>
{
};

TEST_P(DocClientEnd, SendsExactlyTheEndRecordThenCloses)
{
    app.SetZoneList("Kitchen:1:", "Kitchen");
    Connect();
    frame.ClearCalls();
    GetParam().end(doc);
    // TCP delivers the close after the data sent before it, so once the peer sees the close,
    // everything the document wrote has arrived and can be compared exactly.
    ASSERT_TRUE(PumpUntil([&] { return peer.ClientClosed(); }));
    EXPECT_EQ(peer.Received(), kEndRecord);
    EXPECT_FALSE(doc.IsConnected());
    EXPECT_TRUE(boxes.empty());
    // A send afterwards goes nowhere.
    doc.SendCommand(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0);
    PumpFor(50);
    EXPECT_EQ(peer.Received(), kEndRecord);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, DocClientEnd,
    ::testing::Values(ClientEnd{"OnDisconnect", [](ObservedDoc& d) { d.OnDisconnect(); }},
                      ClientEnd{"PostedDisconnect",
                                [](ObservedDoc& d) {
                                    // wxQueueEvent takes ownership of the event, so it is created
                                    // with new and not deleted here. The event is handled only
                                    // while the loop runs, so the case pumps until the document
                                    // has disconnected.
                                    wxQueueEvent(&d, new wxCommandEvent(wxEVT_MENU, ID_DISCONNECT));
                                    PumpUntil([&] { return !d.IsConnected(); });
                                }},
                      ClientEnd{"DeleteContents", [](ObservedDoc& d) { d.DeleteContents(); }}),
    [](const ::testing::TestParamInfo<ClientEnd>& info) { return std::string(info.param.name); });

TEST_F(DocConnection, DisconnectClearsZonesAndTellsTheFrame)
{
    app.SetZoneList("Kitchen:1:", "Kitchen");
    Connect();
    frame.ClearCalls();
    doc.OnDisconnect();
    EXPECT_EQ(frame.Calls(), std::vector<std::string>{"Frame.OnConnectionDown()"});
    // The list and the current zone are cleared together; a pointer left behind would refer to a
    // zone that is no longer in the list.
    EXPECT_TRUE(app.m_zones.empty());
    EXPECT_EQ(app.m_pCurrentZone, nullptr);
}

// Uses the plain document and sets no frame, so connecting and closing have to work without one.
// The host is given as a name here, so it also has to be resolved first.
TEST(DocLifetime, DestroyingAConnectedDocumentSendsTheEndRecord)
{
    TestPeer peer;
    CAppSettings app;
    app.m_strServer = "localhost";
    app.m_nPort = peer.Port();
    {
        // The inner block ends the document's life while the peer is still there to receive the
        // end record.
        CZandrelDoc doc(app);
        doc.OnConnect();
        ASSERT_TRUE(doc.IsConnected());
        ASSERT_TRUE(peer.WaitForClient());
    }
    ASSERT_TRUE(PumpUntil([&] { return peer.ClientClosed(); }));
    EXPECT_EQ(peer.Received(), kEndRecord);
}

TEST_F(DocConnection, RefreshSendsTheRefreshRequest)
{
    Connect();
    // The first request goes through the event loop and the second through a direct call. Both
    // must write the same 22 bytes, so the peer ends up with exactly 44.
    wxQueueEvent(&doc, new wxCommandEvent(wxEVT_MENU, ID_REFRESH));
    ASSERT_TRUE(PumpUntil([&] { return peer.ReceivedSize() >= kRefreshRecord.size(); }));
    doc.OnRefresh();
    ASSERT_TRUE(PumpUntil([&] { return peer.ReceivedSize() >= 2 * kRefreshRecord.size(); }));
    PumpFor(20);
    Bytes twice = kRefreshRecord;
    twice.insert(twice.end(), kRefreshRecord.begin(), kRefreshRecord.end());
    EXPECT_EQ(peer.Received(), twice);
}

TEST_F(DocConnection, LargeRecordIsWrittenWhole)
{
    Connect();
    // A text of 600000 characters may need more than one socket write. The refresh sent right
    // after it must not slip in between the parts, so the whole stream is compared, not only its
    // length.
    CMsg msg(MSG_PLAY_LIST, 0, 1, wxString('x', 600000), "second");
    const Bytes expected = EncodeMsg(msg);
    doc.SendMsg(msg);
    doc.SendCommand(MSG_REFRESH, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return peer.ReceivedSize() >= expected.size() + kRefreshRecord.size(); }));
    Bytes all = expected;
    all.insert(all.end(), kRefreshRecord.begin(), kRefreshRecord.end());
    EXPECT_EQ(peer.Received(), all);
    EXPECT_TRUE(doc.IsConnected());
}

TEST_F(DocConnection, NothingIsSentWhileNotConnected)
{
    doc.SendCommand(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0);
    CMsg withText(MSG_GET_ARTIST, 0, 0, "Artist");
    doc.SendMsg(withText);
    doc.OnRefresh();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(frame.Calls().empty());
    // Connecting after the three ignored sends shows that they were dropped and not queued: the
    // peer still receives nothing.
    Connect();
    PumpFor(100);
    EXPECT_EQ(peer.ReceivedSize(), 0u) << "nothing was kept for later";
}

// How the records reach the client: all at once, in pieces, one byte at a time.
struct Arrival
{
    const char* name;
    // Bytes per write; 0 sends everything in one write.
    std::size_t chunk;
    int pauseMs;
};

class DocReceive : public DocConnection, public ::testing::WithParamInterface<Arrival>
{
};

TEST_P(DocReceive, RecordsAreDispatchedWholeAndInOrder)
{
    Connect();
    // The long record is left out when bytes go one at a time: its 30000 characters with a pause
    // of 1 ms each would take at least 30 s, well past the 10 s the test waits.
    const bool bytewise = GetParam().chunk == 1;
    std::vector<CMsg> sent = {CMsg(MSG_CURRENT_INDEX, 5, 0), CMsg(MSG_ARTIST_DATA, 0, 0, "Ärtist", "<Artist/>")};
    if (!bytewise)
        sent.push_back(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, wxString('q', 30000)));
    const Bytes bytes = Join(sent);
    // Sending with pauses on this thread would hold up the event loop that has to read the bytes,
    // so the peer writes from a thread of its own.
    std::thread sender([&] { peer.Send(bytes, GetParam().chunk, GetParam().pauseMs); });
    const bool all = WaitDispatched(sent.size(), 10000);
    // Joined before the ASSERT: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the whole program. The thread also refers to local variables.
    sender.join();
    ASSERT_TRUE(all);
    PumpFor(20);
    ASSERT_EQ(doc.dispatched.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(doc.dispatched[i].m_nCode, sent[i].m_nCode);
        EXPECT_EQ(doc.dispatched[i].m_nValue1, sent[i].m_nValue1);
        EXPECT_EQ(doc.dispatched[i].m_strText1, sent[i].m_strText1);
        EXPECT_EQ(doc.dispatched[i].m_strText2, sent[i].m_strText2);
    }
    EXPECT_TRUE(doc.IsConnected());
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Arrivals, DocReceive,
                         ::testing::Values(Arrival{"OneWrite", 0, 0}, Arrival{"Pieces", 997, 2},
                                           Arrival{"ByteByByte", 1, 1}),
                         [](const ::testing::TestParamInfo<Arrival>& info) { return std::string(info.param.name); });

TEST_F(DocConnection, RecordsThatArrivedTogetherAreDispatchedInOneRead)
{
    Connect();
    ASSERT_TRUE(peer.Send(Join({CMsg(MSG_STOPPED, 0, 0), CMsg(MSG_CURRENT_INDEX, 2, 0), CMsg(MSG_PAUSED, 7, 9)})));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // arrived, no notification handled
    // Called directly and without pumping, so this one call has to read and dispatch all three
    // records. A read that stopped after the first would leave the count at 1.
    doc.ProcessPendingRead();
    ASSERT_EQ(doc.dispatched.size(), 3u);
    EXPECT_EQ(doc.dispatched[0].m_nCode, MSG_STOPPED);
    EXPECT_EQ(doc.dispatched[1].m_nCode, MSG_CURRENT_INDEX);
    EXPECT_EQ(doc.dispatched[2].m_nCode, MSG_PAUSED);
}

TEST_F(DocConnection, RecordStalledMidwayWaitsForTheRest)
{
    Connect();
    const Bytes bytes = EncodeMsg(CMsg(MSG_ZONE_LIST, 0, 0, "<Zones><Zone name=\"A\"/></Zones>", "A"));
    // The first 30 bytes are only part of the record. The document has to keep them through 200 ms
    // of pumping, without dispatching or giving up, and join them with the rest when it comes.
    ASSERT_TRUE(peer.Send(Bytes(bytes.begin(), bytes.begin() + 30)));
    PumpFor(200);
    EXPECT_TRUE(doc.dispatched.empty());
    EXPECT_TRUE(doc.IsConnected());
    ASSERT_TRUE(peer.Send(Bytes(bytes.begin() + 30, bytes.end())));
    ASSERT_TRUE(WaitDispatched(1));
    EXPECT_EQ(doc.dispatched[0].m_strText2, "A");
}

TEST_F(DocConnection, FloodOfRecordsLosesNone)
{
    Connect();
    std::vector<CMsg> sent;
    // The text length runs from 0 to 699 and starts again, so record boundaries keep shifting
    // against the blocks that are read. Record 701, for example, has a text of 1 character and a
    // second value of 12.
    for (int i = 0; i < 3000; ++i)
        sent.push_back(CMsg(MSG_EQ_VALUE, i, i % 13, wxString('e', i % 700)));
    const Bytes bytes = Join(sent);
    std::thread sender([&] { peer.Send(bytes); });
    const bool all = WaitDispatched(sent.size(), 20000);
    sender.join();
    ASSERT_TRUE(all) << doc.dispatched.size() << " of " << sent.size();
    // The first value is the record's index, so a lost, repeated or swapped record shows up at the
    // first place where the two differ.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(doc.dispatched[i].m_nValue1, i);
    EXPECT_TRUE(doc.IsConnected());
}

// Bytes that are no sensible record: the connection either ends or waits, and a close
// afterwards always ends it; nothing crashes and nothing hangs. Only a record announcing more
// than the client accepts says why it ended.
struct Garbage
{
    const char* name;
    Bytes bytes;
    // False means the bytes pass for the beginning of a record that is not complete yet, so the
    // document stays connected until the peer closes.
    bool endsAtOnce;
    // When set, exactly one error box is required; otherwise any box fails the case. Rows that
    // leave it out get false.
    bool tooLarge = false;
};

class DocGarbage : public DocConnection, public ::testing::WithParamInterface<Garbage>
{
};

TEST_P(DocGarbage, EndsOrWaitsForMore)
{
    Connect();
    ASSERT_TRUE(peer.Send(GetParam().bytes));
    if (GetParam().endsAtOnce) {
        ASSERT_TRUE(WaitDisconnected());
    } else {
        PumpFor(150);
        EXPECT_TRUE(doc.IsConnected());
        peer.Close();
        ASSERT_TRUE(WaitDisconnected());
    }
    // Keeps the loop running after the loss, so that a late second box or a second
    // OnConnectionDown would still be counted.
    PumpFor(50);
    if (GetParam().tooLarge) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.StartsWith("The server sent a record larger than 512 MB")) << boxes[0].text;
        EXPECT_EQ(boxes[0].style, wxOK | wxICON_ERROR);
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(frame.Count("Frame.OnConnectionDown()"), 1) << frame.Dump();
}

namespace {
// A xorshift generator with a fixed start value, so every run sends the same bytes. The start must
// not be 0, because shifts and XOR would then give 0 for ever. The size must be at least 2, as the
// first two bytes are overwritten.
Bytes PseudoRandom(std::size_t n)
{
    Bytes out(n);
    uint32_t x = 2463534242u;
    for (uint8_t& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    out[0] = out[1] = 0; // no end flag on the first record, so the rest is read as fields
    return out;
}
Bytes Text(const char* s)
{
    // Stops at the first zero byte and leaves the terminator out, so it suits only text without
    // embedded zeros.
    return Bytes(s, s + std::strlen(s));
}
} // namespace

// The 27 bytes of the HTTP request count as an unfinished record and so does the large text, which
// stays below the size limit; both wait for the peer to close. The outcome of the pseudo-random
// row depends on the generator's start value and the length, so changing either may change what it
// should expect.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DocGarbage,
    ::testing::Values(Garbage{"HttpRequest", Text("GET / HTTP/1.1\r\nHost: x\r\n\r\n"), false},
                      Garbage{"HugeEightBitLength",
                              Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3},
                              true, true},
                      Garbage{"HugeUnicodeLength",
                              Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
                              true, true},
                      Garbage{"LargeTextThatStopsComing",
                              Bytes{0, 0, 0x38, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x20, 0x00, 0x41, 0x00},
                              false},
                      Garbage{"PseudoRandom", PseudoRandom(64 * 1024), true}),
    [](const ::testing::TestParamInfo<Garbage>& info) { return std::string(info.param.name); });

TEST_F(DocConnection, EndFlaggedRecordTearsDownWithoutDispatch)
{
    Connect();
    frame.ClearCalls();
    // The playing message with the end flag must not start anything; the record after it
    // is left unread.
    ASSERT_TRUE(peer.Send(Join({CMsg(MSG_CURRENT_INDEX, 1, 0), EndFlagged(MSG_PLAYING), CMsg(MSG_CURRENT_INDEX, 2, 0)})));
    ASSERT_TRUE(WaitDisconnected());
    PumpFor(50);
    ASSERT_EQ(doc.dispatched.size(), 1u);
    EXPECT_EQ(doc.dispatched[0].m_nValue1, 1);
    EXPECT_FALSE(doc.Clock().IsRunning());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(frame.Calls(), std::vector<std::string>{"Frame.OnConnectionDown()"});
    ASSERT_TRUE(PumpUntil([&] { return peer.ClientClosed(); }));
    // Unlike OnDisconnect, this path closes without sending an end record of its own.
    EXPECT_EQ(peer.ReceivedSize(), 0u) << "no end record in answer";
}

TEST_F(DocConnection, DispatchThatRunsTheEventLoopIsNotOvertaken)
{
    // A dispatch that shows a message box runs the event loop while more records arrive;
    // those must wait until the current one is done.
    Connect();
    // Counts dispatches in progress. The first one sends two more records and pumps; if the
    // document read them then, depth would reach 2. Instead they wait, and depth goes from 0 to 1
    // and back three times.
    int depth = 0, deepest = 0;
    bool first = true;
    doc.onDispatch = [&](const CMsg&) {
        ++depth;
        deepest = std::max(deepest, depth);
        if (first) {
            first = false;
            ASSERT_TRUE(peer.Send(Join({CMsg(MSG_CURRENT_INDEX, 2, 0), CMsg(MSG_CURRENT_INDEX, 3, 0)})));
            PumpFor(150);
        }
        --depth;
    };
    ASSERT_TRUE(peer.Send(EncodeMsg(CMsg(MSG_CURRENT_INDEX, 1, 0))));
    ASSERT_TRUE(WaitDispatched(3));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(doc.dispatched[0].m_nValue1, 1);
    EXPECT_EQ(doc.dispatched[1].m_nValue1, 2);
    EXPECT_EQ(doc.dispatched[2].m_nValue1, 3);
}

TEST_F(DocConnection, PeerCloseDuringADispatchStillDeliversWhatCame)
{
    Connect();
    bool first = true;
    doc.onDispatch = [&](const CMsg&) {
        if (first) {
            first = false;
            ASSERT_TRUE(peer.Send(EncodeMsg(CMsg(MSG_CURRENT_INDEX, 2, 0))));
            // The second record and the close both arrive while the first record is still being
            // handled. The document must remember the close, deliver record 2 and only then tear
            // down.
            peer.Close();
            PumpFor(150);
        }
    };
    ASSERT_TRUE(peer.Send(EncodeMsg(CMsg(MSG_CURRENT_INDEX, 1, 0))));
    ASSERT_TRUE(WaitDisconnected());
    ASSERT_EQ(doc.dispatched.size(), 2u);
    EXPECT_EQ(doc.dispatched[1].m_nValue1, 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DocConnection, ReadStopsWhenADispatchTearsDown)
{
    Connect();
    // Disconnects from inside the read. Both records were sent together, so the read has to check
    // the connection after each dispatch and drop the second one even if it has already arrived.
    doc.onDispatch = [&](const CMsg&) { doc.OnDisconnect(); };
    ASSERT_TRUE(peer.Send(Join({CMsg(MSG_STOPPED, 0, 0), CMsg(MSG_CURRENT_INDEX, 2, 0)})));
    ASSERT_TRUE(WaitDisconnected());
    PumpFor(50);
    EXPECT_EQ(doc.dispatched.size(), 1u);
}

// How the server ends the connection.
struct ServerEnd
{
    const char* name;
    // True aborts the connection with a reset; false closes it in the normal way.
    bool reset;
    bool midRecord;
};

class DocServerEnd : public DocConnection, public ::testing::WithParamInterface<ServerEnd>
{
};

TEST_P(DocServerEnd, TearsDownWithoutABox)
{
    Connect();
    frame.ClearCalls();
    Bytes bytes = EncodeMsg(CMsg(MSG_CURRENT_INDEX, 8, 0));
    if (GetParam().midRecord) {
        const Bytes next = EncodeMsg(CMsg(MSG_ARTIST_DATA, 0, 0, "Name", "<Artist/>"));
        // Adds only the first 25 bytes of a second record, which can never be completed and so
        // must not be dispatched.
        bytes.insert(bytes.end(), next.begin(), next.begin() + 25);
    }
    ASSERT_TRUE(peer.Send(bytes));
    // A reset can discard data that has arrived but has not been read, so the first record may or
    // may not be dispatched. Only a normal close can wait for it, and the general check below
    // allows 0 or 1.
    if (!GetParam().reset) {
        ASSERT_TRUE(WaitDispatched(1));
    }
    GetParam().reset ? peer.Reset() : peer.Close();
    ASSERT_TRUE(WaitDisconnected());
    PumpFor(100);
    EXPECT_TRUE(boxes.empty());
    EXPECT_LE(doc.dispatched.size(), 1u);
    EXPECT_EQ(frame.Count("Frame.OnConnectionDown()"), 1) << frame.Dump();
    // A loss takes its own path: the Disconnect command means that someone asked for it.
    EXPECT_EQ(frame.Count("Frame.PostCommand(32773)"), 0) << frame.Dump();
    if (!GetParam().reset && !GetParam().midRecord) {
        // A clean close at a record boundary: all that came is dispatched.
        EXPECT_EQ(doc.dispatched.size(), 1u);
        EXPECT_EQ(frame.Calls(), (std::vector<std::string>{"Frame.OnConnectionDown()"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, DocServerEnd,
                         ::testing::Values(ServerEnd{"Close", false, false}, ServerEnd{"CloseMidRecord", false, true},
                                           ServerEnd{"Reset", true, false}, ServerEnd{"ResetMidRecord", true, true}),
                         [](const ::testing::TestParamInfo<ServerEnd>& info) { return std::string(info.param.name); });

TEST_F(DocConnection, ResetWhileSendingShowsTheBoxOnce)
{
    Connect();
    frame.ClearCalls();
    peer.Reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the reset arrived, unhandled
    // A loss found while idle shows no box, but one found by a send does. The notification of the
    // reset is still unhandled here, so the send is what discovers it.
    doc.SendCommand(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0);
    if (doc.IsConnected()) // the first write may still be taken by the system
        doc.SendCommand(MSG_PLAYER_COMMAND, PLAYER_STOP, 0);
    EXPECT_FALSE(doc.IsConnected());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kServerReset);
    EXPECT_EQ(boxes[0].style, wxOK);
    // The loop now handles whatever the reset left queued; that must not add a second box or a
    // second OnConnectionDown.
    PumpFor(100);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(frame.Count("Frame.OnConnectionDown()"), 1) << frame.Dump();
}

TEST_F(DocConnection, ReconnectAfterTearDownWorks)
{
    Connect();
    peer.Close();
    ASSERT_TRUE(WaitDisconnected());
    PumpFor(50);
    // Empties the peer's record of the first connection, so the final comparison covers only what
    // the second one sent.
    peer.ClearReceived();
    Connect();
    ASSERT_TRUE(peer.Send(EncodeMsg(CMsg(MSG_CURRENT_INDEX, 3, 0))));
    ASSERT_TRUE(WaitDispatched(1));
    doc.OnRefresh();
    ASSERT_TRUE(PumpUntil([&] { return peer.ReceivedSize() >= kRefreshRecord.size(); }));
    EXPECT_EQ(peer.Received(), kRefreshRecord);
}

// Enable states of the commands the document answers for.
TEST_F(DocConnection, EnableStatesFollowTheConnectionAndAutoRefresh)
{
    // One command with its expected state in each of three situations, which check selects by
    // column 0, 1 or 2. ID_REFRESH, for example, is enabled when connected but not when
    // auto-refresh is on as well.
    struct Row
    {
        int id;
        bool whenDisconnected, whenConnected, whenConnectedAutoRefresh;
    };
    const Row rows[] = {
        {ID_CONNECT, true, false, false},           {ID_DISCONNECT, false, true, true},
        {ID_REFRESH, false, true, false},           {ID_LOAD_INTO_PLAYLIST, false, true, true},
        {ID_ADD_TO_PLAYLIST, false, true, true},    {ID_SAVE_THIS_LIST, false, true, true},
    };
    auto check = [&](int column, const char* state) {
        for (const Row& r : rows) {
            const bool expected = column == 0 ? r.whenDisconnected : column == 1 ? r.whenConnected : r.whenConnectedAutoRefresh;
            // Starts as the opposite of the expected answer, so a call that returns true without
            // setting the value fails.
            bool enabled = !expected;
            ASSERT_TRUE(doc.GetCommandEnabled(r.id, enabled)) << r.id;
            EXPECT_EQ(enabled, expected) << r.id << " " << state;
            // The same answer through the frame's update event.
            wxUpdateUIEvent update(r.id);
            EXPECT_TRUE(doc.ProcessEvent(update));
            EXPECT_EQ(update.GetEnabled(), expected) << r.id << " " << state;
        }
        // For commands the document does not answer for, it must return false and leave the value
        // alone, so that the caller's own state stands.
        for (int other : {ID_SHOW_PLAYLISTS, ID_ZONES}) {
            bool enabled = true;
            EXPECT_FALSE(doc.GetCommandEnabled(other, enabled)) << other;
            EXPECT_TRUE(enabled) << "left unchanged";
        }
    };
    check(0, "disconnected");
    Connect();
    check(1, "connected");
    app.m_bAutoRefresh = true;
    check(2, "connected, auto-refresh");
    app.m_bAutoRefresh = false;
    doc.OnDisconnect();
    // Auto-refresh matters only while connected: with it on and no connection, the states must
    // still be those of column 0.
    app.m_bAutoRefresh = true;
    check(0, "disconnected, auto-refresh");
}
