// Staying connected, against a socket peer on 127.0.0.1: a loss nobody asked for starts the
// automatic tries (no box, the title display says so), a disconnect somebody asked for never
// does, and a reconnect to the same server picks up where it left off. The pauses between the
// tries are handed to the test instead of a timer.
#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/ReconnectBackoff.h"
#include "link/codec/CMsg.h"
#include "server/CServerLogic.h"
#include "server/CZandrelServer.h"
#include "server/DemoLibrary.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/PeerRecords.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingFrame.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kServerReset[] = "Server has reset the connection";


class Reconnect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.m_strServer = "127.0.0.1";
        app.m_nPort = peer.Port();
        app.m_bAutoConnect = true;
        SetMessageBoxHandler([this](const wxString& text, long) {
            boxes.push_back(text);
            return wxOK;
        });
        doc.SetPauseScheduler([this](int ms) { pauses.push_back(ms); });
        frame.target = &doc;
        doc.SetFrame(&frame);
    }
    void TearDown() override
    {
        doc.SetFrame(nullptr);
        SetMessageBoxHandler({});
    }
    void Connect()
    {
        doc.OnConnect();
        ASSERT_TRUE(doc.IsConnected());
        ASSERT_TRUE(peer.WaitForClient());
    }
    // Lets the pause end and waits for the background try to come through.
    bool TryAndWait()
    {
        doc.TryReconnect();
        return PumpUntil([&] { return doc.IsConnected(); });
    }
    std::string LastStatus() const { return frame.statuses.empty() ? "(none)" : frame.statuses.back(); }

    TestPeer peer;
    CAppSettings app;
    RecordingFrame frame;
    CZandrelDoc doc{app};
    std::vector<wxString> boxes;
    std::vector<int> pauses;
};

} // namespace

TEST_F(Reconnect, TheServerClosingStartsTheTriesWithoutABox)
{
    Connect();
    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsConnected(); }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(doc.IsReconnecting());
    EXPECT_EQ(pauses, std::vector<int>{0}) << "the first try comes at once";
    EXPECT_EQ(LastStatus(), "Reconnecting...");
    EXPECT_EQ(frame.Count("Frame.PostCommand(32773)"), 0);
    EXPECT_EQ(frame.Count("Frame.OnConnectionDown()"), 1);
    // Connect and Disconnect both mean something now.
    bool enabled = false;
    ASSERT_TRUE(doc.GetCommandEnabled(ID_CONNECT, enabled));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(doc.GetCommandEnabled(ID_DISCONNECT, enabled));
    EXPECT_TRUE(enabled);

    ASSERT_TRUE(TryAndWait());
    ASSERT_TRUE(peer.WaitForClient());
    EXPECT_FALSE(doc.IsReconnecting());
    EXPECT_EQ(LastStatus(), "");
    EXPECT_EQ(frame.Count("Frame.OnConnectionUp()"), 2) << "the views come back";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Reconnect, FailedTriesWaitLongerEachTimeUpToTheLongestPause)
{
    Connect();
    app.m_nPort = ClosedPort(); // the server is gone for a while
    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return doc.IsReconnecting(); }));
    for (std::size_t tries = 1; tries <= 6; ++tries) {
        doc.TryReconnect();
        ASSERT_TRUE(PumpUntil([&] { return pauses.size() == tries + 1; })) << tries;
    }
    ASSERT_EQ(pauses.size(), 7u);
    EXPECT_EQ(std::vector<int>(pauses.begin(), pauses.begin() + 4), (std::vector<int>{0, 250, 500, 1000}));
    for (std::size_t k = 4; k < pauses.size(); ++k) {
        EXPECT_GE(pauses[k], 1350) << k;
        EXPECT_LE(pauses[k], 1650) << k;
    }
    EXPECT_TRUE(boxes.empty()) << "no box for an automatic try";
    EXPECT_FALSE(doc.IsConnected());
    // The server is back: the next try gets it.
    app.m_nPort = peer.Port();
    ASSERT_TRUE(TryAndWait());
}

struct AskedFor
{
    const char* name;
    std::function<void(CZandrelDoc&)> disconnect;
};

class ReconnectAskedFor : public Reconnect, public ::testing::WithParamInterface<AskedFor>
{
};

// A disconnect that somebody asked for never starts the tries, and stops those under way.
TEST_P(ReconnectAskedFor, DisconnectNeverStartsTheTriesAndStopsThem)
{
    Connect();
    GetParam().disconnect(doc);
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsConnected(); }));
    PumpFor(50);
    EXPECT_FALSE(doc.IsReconnecting());
    EXPECT_TRUE(pauses.empty());

    // Under way: the server went, the tries began; the same disconnect stops them.
    Connect();
    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return doc.IsReconnecting(); }));
    GetParam().disconnect(doc);
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsReconnecting(); }));
    EXPECT_EQ(LastStatus(), "");
    doc.TryReconnect(); // a pause that ends after all does nothing
    PumpFor(100);
    EXPECT_FALSE(doc.IsConnected());
    bool enabled = true;
    doc.GetCommandEnabled(ID_DISCONNECT, enabled);
    EXPECT_FALSE(enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReconnectAskedFor,
    ::testing::Values(AskedFor{"Called", [](CZandrelDoc& d) { d.OnDisconnect(); }},
                      AskedFor{"PostedCommand",
                               [](CZandrelDoc& d) { wxQueueEvent(&d, new wxCommandEvent(wxEVT_MENU, ID_DISCONNECT)); }}),
    [](const ::testing::TestParamInfo<AskedFor>& info) { return std::string(info.param.name); });

TEST_F(Reconnect, ConnectWhileTryingTriesAtOnce)
{
    Connect();
    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return doc.IsReconnecting(); }));
    doc.OnConnect(); // the user does not wait for the pause
    EXPECT_TRUE(doc.IsConnected());
    EXPECT_FALSE(doc.IsReconnecting());
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(peer.WaitForClient()); // or the close below finds nobody to close

    // And when that fails, the box says so and the tries go on.
    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return doc.IsReconnecting(); }));
    app.m_nPort = ClosedPort();
    pauses.clear();
    doc.OnConnect();
    EXPECT_FALSE(doc.IsConnected());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(doc.IsReconnecting());
    EXPECT_EQ(pauses.size(), 1u);
}

TEST_F(Reconnect, WithoutAutomaticConnectionThereAreNoTries)
{
    app.m_bAutoConnect = false;
    Connect();
    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsConnected(); }));
    PumpFor(50);
    EXPECT_FALSE(doc.IsReconnecting());
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(frame.statuses.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Reconnect, AFailedSendShowsOneBoxThenTheTriesBegin)
{
    Connect();
    peer.Reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the reset arrived, unhandled
    doc.SendCommand(MSG_PLAYER_COMMAND, 40045, 0);
    if (doc.IsConnected()) // the first write may still be taken by the system
        doc.SendCommand(MSG_PLAYER_COMMAND, 40047, 0);
    PumpFor(100);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kServerReset);
    EXPECT_TRUE(doc.IsReconnecting());
    EXPECT_EQ(pauses, std::vector<int>{0});
    EXPECT_EQ(frame.Count("Frame.OnConnectionDown()"), 1) << frame.Dump();
}

// The server comes back with the same library and playlist: one 1090 with equal stamps, and the
// client asks for nothing; the views keep what they held.
TEST_F(Reconnect, EqualStampsAfterAReconnectAskForNothing)
{
    Connect();
    frame.playlist.onLoadItemsXml = [&](const wxString& xml) {
        if (xml.Contains("id=\"S1\""))
            doc.SetPlaylistStamp("S1");
    };
    std::vector<uint8_t> first;
    EncodeMsg(CMsg(MSG_STATE_STAMPS, 0, 0, "L1", "S1"), first);
    ASSERT_TRUE(peer.Send(first));
    ASSERT_TRUE(PumpUntil([&] { return PeerRecords(peer).size() >= 2; }));
    EXPECT_EQ(PeerRecords(peer)[0].m_nCode, MSG_GET_PLAYLIST);
    EXPECT_EQ(PeerRecords(peer)[1].m_nCode, MSG_LIBRARY);
    std::vector<uint8_t> answers;
    EncodeMsg(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, "<ZNuItems id=\"S1\"><Item title=\"a\"/></ZNuItems>"), answers);
    EncodeMsg(CMsg(MSG_LIBRARY, 0, 0, "<ZandrelMedia id=\"L1\"><Playlists/><Music/></ZandrelMedia>"), answers);
    ASSERT_TRUE(peer.Send(answers));
    ASSERT_TRUE(PumpUntil([&] { return frame.Count("LibraryTree.FillFromLibrary()") == 1; }));

    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return doc.IsReconnecting(); }));
    peer.ClearReceived();
    frame.ClearCalls();
    ASSERT_TRUE(TryAndWait());
    ASSERT_TRUE(peer.WaitForClient());
    ASSERT_TRUE(peer.Send(first));
    PumpFor(200);
    EXPECT_TRUE(PeerRecords(peer).empty()) << "nothing asked for";
    EXPECT_EQ(frame.Count("Playlist.RemoveAllRows()"), 0);
    EXPECT_EQ(frame.Count("Frame.OnConnectionUp()"), 1);
}

// The stand-in server goes away (its end record arrives) and comes back on its port with the
// same library and playlist: the client is back by itself and asks for nothing.
TEST(ReconnectToTheServer, AServerThatRestartsIsBackWithNothingAskedFor)
{
    zserver::CServerLogic logic(zserver::MakeDemoLibrary(), zserver::CSavedPlaylists(), "t", false);
    logic.Player().SetPlaylist(logic.Library().FirstTracks(4));
    auto first = std::make_unique<zserver::CZandrelServer>(logic);
    std::string error;
    ASSERT_TRUE(first->Listen("127.0.0.1", 0, error)) << error;
    const int port = first->Port();
    std::thread serving([&] { first->Run(); });

    CAppSettings app;
    app.m_strServer = "127.0.0.1";
    app.m_nPort = port;
    app.m_bAutoConnect = true;
    RecordingFrame frame;
    CZandrelDoc doc(app);
    frame.playlist.onLoadItemsXml = [&](const wxString& xml) {
        pugi::xml_document list;
        if (list.load_string(xml.utf8_str().data()))
            doc.SetPlaylistStamp(wxString::FromUTF8(list.document_element().attribute("id").value()));
    };
    doc.SetFrame(&frame);
    std::vector<int> pauses;
    doc.SetPauseScheduler([&](int ms) { pauses.push_back(ms); });
    SetMessageBoxHandler([](const wxString&, long) { return wxOK; });
    doc.OnConnect();
    ASSERT_TRUE(doc.IsConnected());
    ASSERT_TRUE(PumpUntil([&] { return frame.Count("LibraryTree.FillFromLibrary()") == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return frame.Count("Playlist.LoadItemsXml()") >= 1 || doc.m_strPlaylistStamp != "1"; }));

    first->Stop();
    serving.join();
    first.reset();
    ASSERT_TRUE(PumpUntil([&] { return doc.IsReconnecting(); }));
    frame.ClearCalls();

    zserver::CZandrelServer second(logic);
    ASSERT_TRUE(second.Listen("127.0.0.1", port, error)) << error;
    std::thread servingAgain([&] { second.Run(); });
    doc.TryReconnect();
    ASSERT_TRUE(PumpUntil([&] { return doc.IsConnected(); }));
    PumpFor(300);
    EXPECT_EQ(frame.Count("Frame.OnConnectionUp()"), 1);
    EXPECT_EQ(frame.Count("LibraryTree.FillFromLibrary()"), 0) << "the library was not asked for again";
    EXPECT_EQ(frame.Count("Playlist.RemoveAllRows()"), 0) << "nor the playlist";
    doc.OnDisconnect();
    second.Stop();
    servingAgain.join();
    doc.SetFrame(nullptr);
    SetMessageBoxHandler({});
}
