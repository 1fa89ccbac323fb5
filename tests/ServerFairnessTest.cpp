// The stand-in server under clients that ask and never read, over loopback: its unsent output
// stays within the budget, a request asked again while its answer waits is answered once, a
// client that takes nothing is dropped with a line in the log, and everyone else is still
// served in time, the rule for unfinished records included.
#include "link/CServerExtensions.h"
#include "link/MsgCodes.h"
#include "server/ServerText.h"
#include "tests/support/RecordClient.h"
#include "tests/support/ServerRunner.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Small buffers in the system on both ends, so that what a client does not read stays in the
// server, where the budget counts it.
constexpr int kSmallBuffer = 4096;

void SmallSendBuffers(zserver::CZandrelServer& server) { server.SetSendBufferBytes(kSmallBuffer); }

bool Greet(RecordClient& client, int port)
{
    if (!client.Connect(port))
        return false;
    CMsg m;
    do {
        if (!client.WaitFor(MSG_EQ_VALUE, m))
            return false;
    } while (m.m_nValue2 != EQ_AUTO);
    return true;
}

// The time from a refresh to the last record of its answer.
Clock::duration RefreshTime(RecordClient& client)
{
    const auto start = Clock::now();
    if (!client.Send(CMsg(MSG_REFRESH, 0, 0)))
        return 1h;
    CMsg m;
    do {
        if (!client.WaitFor(MSG_EQ_VALUE, m))
            return 1h;
    } while (m.m_nValue2 != EQ_AUTO);
    return Clock::now() - start;
}

template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds timeout)
{
    const auto until = Clock::now() + timeout;
    while (!pred()) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A client that asks for the library as fast as the server takes its records, and never reads
// an answer; it stops when the object goes.
class Flooder
{
public:
    explicit Flooder(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &kSmallBuffer, sizeof kSmallBuffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        m_thread = std::thread([this] { Run(); });
    }
    ~Flooder()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    bool Connected() const { return m_connected; }
    long Sent() const { return m_sent.load(); }

private:
    void Run()
    {
        Bytes burst;
        for (int i = 0; i < 100; ++i)
            EncodeMsg(CMsg(MSG_LIBRARY, 0, 0), burst);
        std::size_t pos = 0;
        while (!m_stop && m_connected) {
            const ssize_t n = ::send(m_fd, burst.data() + pos, burst.size() - pos, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                m_sent += n;
                pos = (pos + static_cast<std::size_t>(n)) % burst.size();
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                break;
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
    }

    int m_fd = -1;
    bool m_connected = false;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_sent{0};
    std::thread m_thread;
};

} // namespace

TEST(ServerFairness, EightFloodersStarveNobodyAndTheirOutputStaysBounded)
{
    ServerRunner server(
        [](zserver::CZandrelServer& s) {
            SmallSendBuffers(s);
            s.SetRecordTimeout(300ms);
        },
        12);
    RecordClient normal, stuck;
    ASSERT_TRUE(Greet(normal, server.Port()));
    ASSERT_TRUE(Greet(stuck, server.Port()));
    std::vector<std::unique_ptr<Flooder>> flooders;
    for (int i = 0; i < 8; ++i) {
        flooders.push_back(std::make_unique<Flooder>(server.Port()));
        ASSERT_TRUE(flooders.back()->Connected());
    }
    ASSERT_TRUE(WaitUntil([&] { return server.Server().RepeatsDropped() > 8 * 100; }, 5s));

    // Half a record, then silence: dropped at the record timeout, flood or not.
    const Bytes half = EncodeMsg(CMsg(MSG_REFRESH, 0, 0));
    ASSERT_TRUE(stuck.SendRaw(Bytes(half.begin(), half.begin() + 10)));
    const auto stuckSince = Clock::now();

    Clock::duration slowest{};
    for (int i = 0; i < 10; ++i)
        slowest = std::max(slowest, RefreshTime(normal));
    EXPECT_LT(slowest, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count() << " ms";

    EXPECT_TRUE(stuck.WaitClosed(3000));
    EXPECT_LT(Clock::now() - stuckSince, 3s);
    // Each flooder holds one answer that it never takes; its repeats are answered by it.
    EXPECT_LT(server.Server().PendingOutput(), std::size_t{8} * 256 * 1024);
    for (const auto& f : flooders)
        EXPECT_GT(f->Sent(), 100 * 22);
}

TEST(ServerFairness, TheSameRequestWhileItsAnswerWaitsIsAnsweredOnce)
{
    ServerRunner server(SmallSendBuffers, 12);
    RecordClient client;
    client.SetReceiveBuffer(kSmallBuffer);
    ASSERT_TRUE(Greet(client, server.Port()));
    Bytes requests;
    for (int i = 0; i < 10; ++i)
        EncodeMsg(CMsg(MSG_LIBRARY, 0, 0), requests);
    // Another request is another answer, even of the same kind.
    EncodeMsg(CMsg(MSG_GET_ARTIST, 0, 0, "No Such Artist"), requests);
    EncodeMsg(CMsg(MSG_GET_PLAYLIST, 0, 0), requests);
    EncodeMsg(CMsg(MSG_GET_PLAYLIST, 0, 0), requests);
    ASSERT_TRUE(client.SendRaw(requests));
    ASSERT_TRUE(WaitUntil([&] { return server.Server().RepeatsDropped() >= 9; }, 2s));

    int libraries = 0, playlists = 0;
    CMsg m;
    while (client.Next(m, 500)) {
        libraries += m.m_nCode == MSG_LIBRARY;
        playlists += m.m_nCode == MSG_PLAYLIST_CONTENT;
    }
    EXPECT_EQ(libraries, 1);
    // The playlist's first answer could be taken before the second request was read.
    EXPECT_GE(playlists, 1);
    EXPECT_LE(playlists, 2);

    // Once taken, the same request is answered again.
    ASSERT_TRUE(client.Send(CMsg(MSG_LIBRARY, 0, 0)));
    EXPECT_TRUE(client.WaitFor(MSG_LIBRARY, m));
}

TEST(ServerFairness, AnAnswerBeyondTheBudgetWaitsUntilTheOthersTakeTheirs)
{
    // Room for two libraries (the system's small buffers take a part of each).
    std::size_t library = 0;
    {
        ServerRunner probe(SmallSendBuffers, 12);
        RecordClient c;
        ASSERT_TRUE(Greet(c, probe.Port()));
        ASSERT_TRUE(c.Send(CMsg(MSG_LIBRARY, 0, 0)));
        RecordClient::Received r;
        ASSERT_TRUE(c.WaitFor(MSG_LIBRARY, r));
        library = r.bytes.size();
    }
    ServerRunner server(
        [library](zserver::CZandrelServer& s) {
            SmallSendBuffers(s);
            s.SetOutputBudget(library * 2);
        },
        12);
    RecordClient a, b, c;
    for (RecordClient* client : {&a, &b, &c}) {
        client->SetReceiveBuffer(kSmallBuffer);
        ASSERT_TRUE(Greet(*client, server.Port()));
    }
    for (RecordClient* client : {&a, &b}) {
        ASSERT_TRUE(client->Send(CMsg(MSG_LIBRARY, 0, 0)));
        ASSERT_TRUE(WaitUntil([&] { return server.Server().PendingOutput() > library / 2; }, 2s));
    }
    ASSERT_TRUE(WaitUntil([&] { return server.Server().PendingOutput() > library; }, 2s));
    // The third would take the output beyond the budget: it waits, and nothing of it is made.
    ASSERT_TRUE(c.Send(CMsg(MSG_LIBRARY, 0, 0)));
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(server.Server().PendingOutput(), library * 2);
    CMsg m;
    EXPECT_FALSE(c.WaitFor(MSG_LIBRARY, m, 300));

    // a takes its answer; then there is room, and c is answered.
    ASSERT_TRUE(a.WaitFor(MSG_LIBRARY, m));
    EXPECT_TRUE(c.WaitFor(MSG_LIBRARY, m, 3000));
    EXPECT_TRUE(b.WaitFor(MSG_LIBRARY, m));
}

TEST(ServerFairness, AClientThatTakesNothingIsDroppedWithALogLine)
{
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    ServerRunner server(
        [log](zserver::CZandrelServer& s) {
            SmallSendBuffers(s);
            s.SetStallTimeout(400ms);
            s.SetNoticeLog(log);
        },
        12);
    RecordClient reader, idle, sleeper;
    sleeper.SetReceiveBuffer(kSmallBuffer);
    ASSERT_TRUE(Greet(reader, server.Port()));
    ASSERT_TRUE(Greet(idle, server.Port()));
    ASSERT_TRUE(Greet(sleeper, server.Port()));
    ASSERT_TRUE(sleeper.Send(CMsg(MSG_LIBRARY, 0, 0)));
    // A reader of a large answer keeps taking it, however long that takes in all.
    ASSERT_TRUE(reader.Send(CMsg(MSG_LIBRARY, 0, 0)));
    CMsg m;
    ASSERT_TRUE(reader.WaitFor(MSG_LIBRARY, m));

    EXPECT_TRUE(WaitUntil([&] { return server.Server().ClientsConnected() == 2; }, 3s));
    std::this_thread::sleep_for(500ms);
    // Idle with nothing waiting is no stall.
    EXPECT_EQ(server.Server().ClientsConnected(), 2);
    EXPECT_LT(RefreshTime(idle), 1h);
    server.Stop();
    std::rewind(log);
    char line[300] = "";
    std::string all;
    while (std::fgets(line, sizeof line, log))
        all += line;
    std::fclose(log);
    EXPECT_NE(all.find("client 3"), std::string::npos) << all;
    EXPECT_NE(all.find("dropped"), std::string::npos) << all;
    EXPECT_EQ(all.find("client 1"), std::string::npos) << all;
}

TEST(ServerFairness, APingIsAnsweredAtOnceAndAnnounced)
{
    ServerRunner server;
    RecordClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    EXPECT_TRUE(client.Announcement().Has(ext::kPing));
    CMsg m;
    // The pong comes as the next record after the greeting and any others before the ping.
    ASSERT_TRUE(client.WaitFor(MSG_EQ_VALUE, m));
    ASSERT_TRUE(client.Send(CMsg(MSG_PING, 0, 0)));
    RecordClient::Received r;
    ASSERT_TRUE(client.WaitFor(MSG_PONG, r, 2000));
    EXPECT_EQ(r.bytes, (Bytes{0x00, 0x00, 0xEF, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));
}
