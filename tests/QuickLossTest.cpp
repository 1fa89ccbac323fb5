// Connections that end as soon as they are made: each counts as a failed try, so a server that
// accepts and closes is not tried in a tight loop; a connection that the server ended after it
// served starts the pauses afresh.
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/ReconnectBackoff.h"
#include "link/codec/CMsg.h"
#include "tests/support/Pump.h"
#include "tests/support/DocRig.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Accepts every connection and closes it at once, noting when.
class AcceptThenClose
{
public:
    AcceptThenClose()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 16);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    continue;
                ::close(c);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_accepts.push_back(Clock::now());
            }
        });
    }
    ~AcceptThenClose()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int Port() const { return m_port; }
    std::vector<Clock::time_point> Accepts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_accepts;
    }

private:
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Clock::time_point> m_accepts;
    std::thread m_thread;
};

struct BackoffCase
{
    const char* name;
    int quickLosses; // noted before the tries
    std::vector<int> lowest, highest;
};

} // namespace

TEST(QuickLoss, PausesAfterQuickLossesAreAtLeastASecondAndDouble)
{
    const BackoffCase cases[] = {
        {"none", 0, {0, 250, 500, 1000}, {0, 250, 500, 1000}},
        {"two", 2, {0, 250, 500, 1000}, {0, 250, 500, 1000}},
        {"three", 3, {1000, 1000, 1000, 1000}, {1100, 1100, 1100, 1100}},
        {"five", 5, {4000, 4000}, {4400, 4400}},
        {"many", 20, {8000}, {8800}},
    };
    for (const BackoffCase& c : cases) {
        ReconnectBackoff backoff([] { return 0.99; });
        for (int i = 0; i < c.quickLosses; ++i)
            backoff.NoteQuickLoss();
        for (std::size_t k = 0; k < c.lowest.size(); ++k) {
            const int pause = backoff.Next();
            EXPECT_GE(pause, c.lowest[k]) << c.name << " " << k;
            EXPECT_LE(pause, c.highest[k]) << c.name << " " << k;
        }
        backoff.Reset();
        EXPECT_EQ(backoff.Next(), 0) << c.name;
    }
}

TEST(QuickLoss, AServerThatAcceptsAndClosesIsTriedAtMostOnceASecondAfterThree)
{
    AcceptThenClose server;
    {
        DocRig rig(server.Port());
        rig.doc.OnConnect();
        PumpFor(3500);
    }

    const std::vector<Clock::time_point> accepts = server.Accepts();
    ASSERT_GE(accepts.size(), 4u);
    // Connect, then tries at once, after 250 ms, then a second or more apart.
    EXPECT_LE(accepts.size(), 6u);
    for (std::size_t k = 3; k < accepts.size(); ++k)
        EXPECT_GE(accepts[k] - accepts[k - 1], 950ms) << k;
}

TEST(QuickLoss, AServerThatEndsAfterServingIsTriedAtOnceAgain)
{
    TestPeer peer;
    DocRig rig(peer.Port());
    CZandrelDoc& doc = rig.doc;
    std::vector<int> pauses;
    doc.SetPauseScheduler([&](int ms) { pauses.push_back(ms); });
    doc.OnConnect();
    ASSERT_TRUE(peer.WaitForClient());
    // Three quick losses: the server closes before it says anything.
    for (int i = 0; i < 3; ++i) {
        peer.Close();
        ASSERT_TRUE(PumpUntil([&] { return pauses.size() == static_cast<std::size_t>(i + 1); }));
        doc.TryReconnect();
        ASSERT_TRUE(PumpUntil([&] { return doc.IsConnected(); }));
        ASSERT_TRUE(peer.WaitForClient());
    }
    EXPECT_EQ(pauses[0], 0);
    EXPECT_EQ(pauses[1], 250);
    EXPECT_GE(pauses[2], 1000);
    // Now the server serves and ends with its end record, as a restart does.
    CMsg end;
    end.m_bEnd = 1;
    std::vector<uint8_t> bytes = EncodeMsg(CMsg(MSG_STOPPED, 0, 0));
    EncodeMsg(end, bytes);
    ASSERT_TRUE(peer.Send(bytes));
    ASSERT_TRUE(PumpUntil([&] { return pauses.size() == 4; }));
    EXPECT_EQ(pauses[3], 0);
}
