// The stand-in server with several clients at once, over loopback: everyone is served, slow
// and silent clients delay nobody, and changes of state reach every client.
#include "link/MsgCodes.h"
#include "server/PlaylistXml.h"
#include "server/ServerText.h"
#include "tests/support/RecordClient.h"
#include "tests/support/ServerRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using zserver::ToUtf8;
using zserver::ToWx;

namespace {
// Connects and reads the greeting: 2000, then 1090, then the state up to equalizer index 12.
bool Greet(RecordClient& client, int port, CMsg* stamps = nullptr, int timeoutMs = 5000)
{
    if (!client.Connect(port))
        return false;
    CMsg m;
    if (!client.NextAfterAnnouncement(m, timeoutMs) || m.m_nCode != MSG_STATE_STAMPS)
        return false;
    if (stamps)
        *stamps = m;
    do {
        if (!client.WaitFor(MSG_EQ_VALUE, m, timeoutMs))
            return false;
    } while (m.m_nValue2 != EQ_AUTO);
    return true;
}

// The time from sending a volume change to its echo (every client hears every change, so
// the echoes of other clients' changes are passed over).
Clock::duration VolumeRoundTrip(RecordClient& client, int volume)
{
    const auto start = Clock::now();
    if (!client.Send(CMsg(MSG_SLIDER_VALUE, volume, SLIDER_VOLUME)))
        return 1h;
    CMsg m;
    do {
        if (!client.WaitFor(MSG_VOLUME_BALANCE, m))
            return 1h;
    } while (m.m_nValue1 != volume);
    return Clock::now() - start;
}

// A refresh request, all 22 bytes of it.
const Bytes kRefresh = {0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00};
// A record whose first text announces 32 Mi units (64 MiB, the most a text may hold).
const Bytes kHugeHeader = {0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02};
} // namespace

TEST(ServerClients, TwoHundredClientsAtOnceAreAllServed)
{
    constexpr int kClients = 200;
    ServerRunner server;
    std::atomic<bool> go{false};
    std::atomic<int> served{0};
    std::vector<std::thread> threads;
    threads.reserve(kClients);
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            RecordClient client;
            if (Greet(client, server.Port()) && VolumeRoundTrip(client, i % 256) < 1h)
                ++served;
        });
    const auto start = Clock::now();
    go = true;
    for (std::thread& t : threads)
        t.join();
    const auto took = Clock::now() - start;
    EXPECT_EQ(served.load(), kClients);
    EXPECT_LT(took, 5s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(server.Server().ClientsServed(), kClients);
}

struct QuietClient
{
    const char* name;
    std::function<void(RecordClient&)> begin; // after its greeting
    std::function<void(RecordClient&)> step;  // between two requests of the other client
};

class ServerQuietClients : public ::testing::TestWithParam<QuietClient>
{
};

TEST_P(ServerQuietClients, DelayNoOtherClientsReply)
{
    ServerRunner server;
    RecordClient quiet;
    ASSERT_TRUE(Greet(quiet, server.Port()));
    GetParam().begin(quiet);

    RecordClient other;
    ASSERT_TRUE(Greet(other, server.Port()));
    Clock::duration slowest{};
    for (int i = 0; i < 8; ++i) {
        GetParam().step(quiet);
        std::this_thread::sleep_for(20ms);
        slowest = std::max(slowest, VolumeRoundTrip(other, 100 + i));
    }
    EXPECT_LT(slowest, 100ms) << std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ServerQuietClients,
    ::testing::Values(
        QuietClient{"Idle", [](RecordClient&) {}, [](RecordClient&) {}},
        QuietClient{"OneByteAtATime", [](RecordClient&) {},
                    [](RecordClient& c) {
                        static std::size_t next = 0;
                        c.SendRaw({kRefresh[next++ % kRefresh.size()]});
                    }},
        QuietClient{"HugeHeaderThenSilence", [](RecordClient& c) { c.SendRaw(kHugeHeader); },
                    [](RecordClient&) {}},
        QuietClient{"HugeRecordTrickling", [](RecordClient& c) { c.SendRaw(kHugeHeader); },
                    [](RecordClient& c) { c.SendRaw(Bytes(1000, 0x41)); }}),
    [](const ::testing::TestParamInfo<QuietClient>& info) { return std::string(info.param.name); });

TEST(ServerClients, AnUnfinishedRecordIsDroppedInTimeAnIdleClientIsKept)
{
    ServerRunner server(6, false, 300ms);
    RecordClient idle, stuck, trickle;
    ASSERT_TRUE(Greet(idle, server.Port()));
    ASSERT_TRUE(Greet(stuck, server.Port()));
    ASSERT_TRUE(Greet(trickle, server.Port()));
    ASSERT_TRUE(stuck.SendRaw(Bytes(kRefresh.begin(), kRefresh.begin() + 10)));
    // A byte every 50 ms keeps the connection busy but the record unfinished.
    const auto start = Clock::now();
    bool trickleClosed = false;
    for (std::size_t i = 0; Clock::now() - start < 3s && !trickleClosed; ++i) {
        trickle.SendRaw({kHugeHeader[i % kHugeHeader.size()]});
        CMsg m;
        while (trickle.Next(m, 50)) {
        }
        trickleClosed = trickle.WaitClosed(1);
    }
    EXPECT_TRUE(trickleClosed);
    EXPECT_TRUE(stuck.WaitClosed(3000));
    // Idle for longer than the record timeout, and requests slower than it, are fine.
    EXPECT_LT(VolumeRoundTrip(idle, 7), 1h);
    std::this_thread::sleep_for(400ms);
    EXPECT_LT(VolumeRoundTrip(idle, 8), 1h);
    EXPECT_EQ(server.Server().ClientsConnected(), 1);
}

TEST(ServerClients, ChangesReachEveryClientAnswersOnlyTheAsker)
{
    ServerRunner server;
    RecordClient a, b;
    CMsg stamps;
    ASSERT_TRUE(Greet(a, server.Port(), &stamps));
    ASSERT_TRUE(Greet(b, server.Port()));

    // A change of state: both hear it.
    ASSERT_TRUE(a.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0)));
    CMsg m;
    ASSERT_TRUE(a.WaitFor(MSG_PLAYING, m));
    ASSERT_TRUE(b.WaitFor(MSG_PLAYING, m));

    // Answers to requests go to the asker: b's next record is the volume echo, not the list,
    // the library or the whole state.
    ASSERT_TRUE(a.Send(CMsg(MSG_GET_PLAYLIST, 0, 0)));
    ASSERT_TRUE(a.WaitFor(MSG_PLAYLIST_CONTENT, m));
    ASSERT_TRUE(a.Send(CMsg(MSG_LIBRARY, 0, 0)));
    ASSERT_TRUE(a.WaitFor(MSG_LIBRARY, m));
    ASSERT_TRUE(a.Send(CMsg(MSG_REFRESH, 0, 0)));
    ASSERT_TRUE(a.WaitFor(MSG_REPEAT_SHUFFLE, m));
    ASSERT_TRUE(a.Send(CMsg(MSG_SLIDER_VALUE, 99, SLIDER_VOLUME)));
    ASSERT_TRUE(b.Next(m));
    EXPECT_EQ(m.m_nCode, MSG_VOLUME_BALANCE);
    EXPECT_EQ(m.m_nValue1, 99);
    ASSERT_TRUE(a.WaitFor(MSG_VOLUME_BALANCE, m));
    ASSERT_TRUE(a.WaitFor(MSG_VOLUME_BALANCE, m)); // after the one of the whole state
    EXPECT_EQ(m.m_nValue1, 99);

    // A removal reaches b as it reaches a, ending with the new stamp.
    ASSERT_TRUE(a.Send(CMsg(MSG_REMOVE_ITEM, 5, 0)));
    std::vector<int> codesA, codesB;
    do {
        ASSERT_TRUE(a.Next(m));
        codesA.push_back(m.m_nCode);
    } while (m.m_nCode != MSG_STATE_STAMPS);
    const wxString newStamp = m.m_strText2;
    EXPECT_NE(newStamp, stamps.m_strText2);
    do {
        ASSERT_TRUE(b.Next(m));
        codesB.push_back(m.m_nCode);
    } while (m.m_nCode != MSG_STATE_STAMPS);
    EXPECT_EQ(codesB, codesA);
    EXPECT_EQ(m.m_strText2, newStamp);

    // A save: its report goes to a only; b is told the new library identifier.
    const wxString xml = ToWx(zserver::WritePlaylistXml({{"One", "Zoë", "Ä"}}));
    ASSERT_TRUE(a.Send(CMsg(MSG_SAVE_PLAYLIST, 0, 0, xml, "Ours")));
    ASSERT_TRUE(a.Next(m));
    EXPECT_EQ(m.m_nCode, MSG_PLAYLIST_SAVED);
    ASSERT_TRUE(a.WaitFor(MSG_STATE_STAMPS, m));
    const wxString libraryId = m.m_strText1;
    EXPECT_NE(libraryId, stamps.m_strText1);
    ASSERT_TRUE(b.Next(m));
    EXPECT_EQ(m.m_nCode, MSG_STATE_STAMPS);
    EXPECT_EQ(m.m_strText1, libraryId);

    // Stopping the server says goodbye to both.
    server.Stop();
    for (RecordClient* c : {&a, &b}) {
        RecordClient::Received r;
        do {
            ASSERT_TRUE(c->Next(r));
        } while (!r.msg.m_bEnd);
        EXPECT_TRUE(c->WaitClosed());
    }
}
