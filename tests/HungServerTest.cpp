// A server whose process stops (SIGSTOP) keeps its connection: the system acknowledges for it.
// Our server announces "ping", so the client pings it when it has been silent and counts an
// unanswered ping as a loss; a server that answers stays; a peer that never announced the
// extension is never pinged. The intervals are shortened for the test.
#include "link/CServerExtensions.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/PeerWatch.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PeerRecords.h"
#include "tests/support/Pump.h"
#include "tests/support/DocRig.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <string>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr auto kIdle = 300ms;
constexpr auto kAnswer = 500ms;

class HungServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.SetPingTimings(kIdle, kAnswer);
        doc.SetPauseScheduler([this](int ms) { pauses.push_back(ms); });
    }
    // Starts zandrel-server on a free port and connects to it; its announcement is in.
    void ConnectToServer()
    {
        ASSERT_TRUE(server.Start({ZANDREL_BIN_DIR "/zandrel-server", "--port", "0"}));
        const auto line = server.ReadLine(5000);
        ASSERT_TRUE(line && line->rfind("listening on ", 0) == 0) << line.value_or("(nothing)");
        app.m_nPort = std::stoi(line->substr(line->rfind(':') + 1));
        doc.OnConnect();
        ASSERT_TRUE(doc.IsConnected());
        ASSERT_TRUE(PumpUntil([&] { return doc.HasExtension(ext::kPing); }));
    }

    ChildProcess server;
    DocRig rig{0};
    CAppSettings& app = rig.app;
    CZandrelDoc& doc = rig.doc;
    std::vector<int> pauses;
};

} // namespace

TEST(PeerWatchDecisions, APingAfterSilenceALossAfterNoAnswer)
{
    PeerWatch watch;
    watch.SetTimings(15s, 10s);
    const auto t0 = PeerWatch::Clock::time_point{} + 1h;
    watch.Start(t0);
    EXPECT_EQ(watch.Check(t0 + 14s), PeerWatch::Action::None);
    watch.Arrived(t0 + 14s); // anything arriving puts the ping off
    EXPECT_EQ(watch.Check(t0 + 28s), PeerWatch::Action::None);
    EXPECT_EQ(watch.Check(t0 + 29s), PeerWatch::Action::SendPing);
    EXPECT_EQ(watch.Check(t0 + 30s), PeerWatch::Action::None) << "one ping at a time";
    EXPECT_EQ(watch.Check(t0 + 38s), PeerWatch::Action::None);
    EXPECT_EQ(watch.Check(t0 + 39s), PeerWatch::Action::Lost);
    // An answer in time: silence starts again from it.
    watch.Start(t0);
    EXPECT_EQ(watch.Check(t0 + 15s), PeerWatch::Action::SendPing);
    watch.Arrived(t0 + 20s);
    EXPECT_FALSE(watch.PingOut());
    EXPECT_EQ(watch.Check(t0 + 30s), PeerWatch::Action::None);
    EXPECT_EQ(watch.Check(t0 + 35s), PeerWatch::Action::SendPing);
}

TEST_F(HungServer, AStoppedServerIsALossAndTheTriesBegin)
{
    ConnectToServer();
    ASSERT_EQ(::kill(server.Pid(), SIGSTOP), 0);
    const auto stopped = Clock::now();
    const bool noticed = PumpUntil([&] { return doc.IsReconnecting(); }, 5000);
    const auto took = Clock::now() - stopped;
    ::kill(server.Pid(), SIGCONT);
    server.Stop();
    ASSERT_TRUE(noticed);
    EXPECT_FALSE(doc.IsConnected());
    EXPECT_EQ(pauses.size(), 1u);
    // Silent for the idle time, then the ping's time to answer; the check runs every 75 ms.
    EXPECT_GE(took, kIdle + kAnswer - 100ms);
    EXPECT_LT(took, 3s);
}

TEST_F(HungServer, AServerThatAnswersItsPingsStays)
{
    ConnectToServer();
    // The server is silent while nothing plays: only the pongs arrive.
    PumpFor(1500);
    EXPECT_TRUE(doc.IsConnected());
    EXPECT_FALSE(doc.IsReconnecting());
    EXPECT_TRUE(pauses.empty());
}

TEST_F(HungServer, APeerWithoutTheExtensionIsNeverPinged)
{
    TestPeer peer;
    app.m_nPort = peer.Port();
    doc.OnConnect();
    ASSERT_TRUE(doc.IsConnected());
    ASSERT_TRUE(peer.WaitForClient());
    // It announces something else, and then says nothing for several times the ping's interval.
    ASSERT_TRUE(peer.Send(EncodeMsg(CMsg(MSG_EXTENSIONS, kExtensionVersion, 0, "meta art"))));
    PumpFor(1500);
    EXPECT_TRUE(doc.IsConnected());
    EXPECT_TRUE(PeerRecords(peer).empty());
}
