// Sending never waits for the peer, a slow but steady reader is never a loss, one that stops
// is; and a link that dies without a word is found by TCP keep-alive.
#include "base/MessageBox.h"
#include "link/CClientSocket.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingFrame.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kServerReset[] = "Server has reset the connection";

// A peer that reads only as fast as the test lets it: `perTurn` bytes every 20 ms (0: none).
class PacedPeer
{
public:
    explicit PacedPeer(const char* address = "127.0.0.1")
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 16 * 1024; // small buffers, so that the client's writes fill up soon
        ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &addr.sin_addr);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 4);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~PacedPeer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_client >= 0)
            ::close(m_client);
        ::close(m_listen);
    }
    void Start()
    {
        m_thread = std::thread([this] {
            while (!m_stop && m_client < 0) {
                pollfd p{m_listen, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0)
                    m_client = ::accept(m_listen, nullptr, nullptr);
            }
            std::vector<uint8_t> buf(1 << 20);
            while (!m_stop) {
                const std::size_t want = perTurn.load();
                std::size_t got = 0;
                while (got < want) {
                    const ssize_t n = ::recv(m_client, buf.data(), std::min(want - got, buf.size()), MSG_DONTWAIT);
                    if (n <= 0)
                        break;
                    got += static_cast<std::size_t>(n);
                    received += static_cast<std::size_t>(n);
                    last.assign(buf.data() + std::max<ssize_t>(0, n - 22), buf.data() + n);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    int Port() const { return m_port; }
    bool HasClient() const { return m_client >= 0; }

    std::atomic<std::size_t> perTurn{0};
    std::atomic<std::size_t> received{0};
    std::vector<uint8_t> last; // the last bytes read (read after the thread is idle)

private:
    int m_listen = -1;
    std::atomic<int> m_client{-1};
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class Sending : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.m_strServer = "127.0.0.1";
        app.m_nPort = peer.Port();
        SetMessageBoxHandler([this](const wxString& text, long) {
            boxes.push_back(text);
            return wxOK;
        });
        doc.SetFrame(&frame);
        peer.Start();
        doc.OnConnect();
        ASSERT_TRUE(doc.IsConnected());
        ASSERT_TRUE(PumpUntil([&] { return peer.HasClient(); }));
    }
    void TearDown() override
    {
        doc.SetFrame(nullptr);
        SetMessageBoxHandler({});
    }

    PacedPeer peer;
    CAppSettings app;
    RecordingFrame frame;
    CZandrelDoc doc{app};
    std::vector<wxString> boxes;
};

CMsg BigRecord(std::size_t chars) { return CMsg(MSG_PLAY_LIST, 0, 0, wxString('p', chars)); }

} // namespace

TEST_F(Sending, ASlowButSteadyReaderGetsEverythingInOrder)
{
    doc.SetSendLimits(4 * CZandrelDoc::kMaxSendBacklog, 300);
    // About 25 MB a second: the 16 MB take far longer than the 300 ms without progress that
    // count as a loss. The system's buffers hold a few MB; the rest waits in the document.
    peer.perTurn = 512 * 1024;
    const CMsg big = BigRecord(8 * 1024 * 1024);
    const std::size_t total = EncodeMsg(big).size() + 22;
    doc.SendMsg(CMsg(big));
    EXPECT_GT(doc.SendBacklog(), 0u) << "the send returned before the peer had read it";
    doc.SendCommand(MSG_REFRESH, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return peer.received.load() >= total; }, 10000)) << peer.received.load();
    EXPECT_TRUE(doc.IsConnected());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(doc.SendBacklog(), 0u);
    peer.perTurn = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::vector<uint8_t> refresh = EncodeMsg(CMsg(MSG_REFRESH, 0, 0));
    EXPECT_EQ(peer.last, refresh) << "the small record came after the large one";
}

TEST_F(Sending, AReaderThatStopsIsALossAfterTheInactivityLimit)
{
    doc.SetSendLimits(4 * CZandrelDoc::kMaxSendBacklog, 300);
    doc.SendMsg(BigRecord(8 * 1024 * 1024));
    EXPECT_TRUE(doc.IsConnected());
    EXPECT_GT(doc.SendBacklog(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsConnected(); }, 3000));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kServerReset);
}

TEST_F(Sending, MoreWaitingThanTheBoundIsALoss)
{
    doc.SetSendLimits(1024 * 1024, 10000);
    doc.SendMsg(BigRecord(8 * 1024 * 1024)); // 16 MB, nobody reads
    EXPECT_FALSE(doc.IsConnected());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kServerReset);
}

namespace {
struct NoListener : ISocketListener
{
    void OnSocketReadable() override {}
    void OnSocketWritable() override {}
};

int IntOption(int fd, int level, int name)
{
    int value = -1;
    socklen_t len = sizeof value;
    ::getsockopt(fd, level, name, &value, &len);
    return value;
}
} // namespace

// The options as the system has them: idle 15 s, every 5 s, 3 probes, and the same 30 s for
// bytes the peer does not acknowledge.
TEST(KeepAlive, TheSocketCarriesTheTimings)
{
    TestPeer peer;
    NoListener listener;
    CClientSocket socket(listener);
    socket.BeginConnect("127.0.0.1", peer.Port());
    CClientSocket::ConnectState state = CClientSocket::ConnectState::Pending;
    for (int i = 0; i < 100 && state == CClientSocket::ConnectState::Pending; ++i)
        state = socket.StepConnect(20);
    ASSERT_EQ(state, CClientSocket::ConnectState::Connected);
    ASSERT_TRUE(socket.ApplyKeepAlive(KeepAliveTimings{}));
    EXPECT_EQ(IntOption(socket.Fd(), SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(IntOption(socket.Fd(), IPPROTO_TCP, TCP_KEEPIDLE), 15);
    EXPECT_EQ(IntOption(socket.Fd(), IPPROTO_TCP, TCP_KEEPINTVL), 5);
    EXPECT_EQ(IntOption(socket.Fd(), IPPROTO_TCP, TCP_KEEPCNT), 3);
    EXPECT_EQ(IntOption(socket.Fd(), IPPROTO_TCP, TCP_USER_TIMEOUT), 30000);
}

namespace {
// Two network namespaces of the test's own joined by a veth pair, so that the peer's side of
// the link can be cut without a word to the client. Needs root and iproute2 ("ip netns").
class CutLink
{
public:
    CutLink()
    {
        const std::string id = std::to_string(::getpid() % 100000);
        m_client = "zkc" + id;
        m_server = "zks" + id;
        m_clientDev = "zvc" + id;
        m_serverDev = "zvs" + id;
        if (::geteuid() != 0)
            return;
        const std::string setup = "ip netns add " + m_client + " && ip netns add " + m_server + " && ip link add " +
                                  m_clientDev + " type veth peer name " + m_serverDev + " && ip link set " +
                                  m_clientDev + " netns " + m_client + " && ip link set " + m_serverDev + " netns " +
                                  m_server + " && ip -n " + m_client + " addr add 10.211.77.1/30 dev " + m_clientDev +
                                  " && ip -n " + m_server + " addr add 10.211.77.2/30 dev " + m_serverDev +
                                  " && ip -n " + m_client + " link set " + m_clientDev + " up && ip -n " + m_server +
                                  " link set " + m_serverDev + " up";
        m_ok = std::system((setup + " >/dev/null 2>&1").c_str()) == 0;
        m_home = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    }
    ~CutLink()
    {
        Enter("");
        if (m_home >= 0)
            ::close(m_home);
        std::system(("ip netns del " + m_client + " >/dev/null 2>&1; ip netns del " + m_server + " >/dev/null 2>&1").c_str());
    }
    bool Ok() const { return m_ok && m_home >= 0; }
    // Moves this thread into the client's or the server's namespace, or ("") back home.
    bool Enter(const std::string& which)
    {
        if (which.empty())
            return m_home < 0 || ::setns(m_home, CLONE_NEWNET) == 0;
        const int fd = ::open(("/var/run/netns/" + which).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool done = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        return done;
    }
    // The server's end stops answering: nothing is sent back, not even a reset.
    bool Cut() { return std::system(("ip -n " + m_server + " link set " + m_serverDev + " down").c_str()) == 0; }

    std::string m_client, m_server;

private:
    std::string m_clientDev, m_serverDev;
    bool m_ok = false;
    int m_home = -1;
};
} // namespace

TEST(KeepAlive, ALinkThatDiesSilentlyIsFoundAndTheTriesBegin)
{
    CutLink link;
    if (!link.Ok())
        GTEST_SKIP() << "needs root and iproute2: network namespaces joined by a veth pair";
    ASSERT_TRUE(link.Enter(link.m_server));
    auto peer = std::make_unique<PacedPeer>("10.211.77.2");
    ASSERT_TRUE(link.Enter(""));
    peer->Start();

    CAppSettings app;
    app.m_strServer = "10.211.77.2";
    app.m_nPort = peer->Port();
    app.m_bAutoConnect = true;
    RecordingFrame frame;
    CZandrelDoc doc(app);
    doc.SetFrame(&frame);
    std::vector<int> pauses;
    doc.SetPauseScheduler([&](int ms) { pauses.push_back(ms); });
    std::vector<wxString> boxes;
    SetMessageBoxHandler([&](const wxString& text, long) {
        boxes.push_back(text);
        return wxOK;
    });
    const KeepAliveTimings quick{1, 1, 2}; // found within about 3 s
    doc.SetKeepAlive(quick);
    // The socket belongs to the namespace it is made in.
    ASSERT_TRUE(link.Enter(link.m_client));
    doc.OnConnect();
    ASSERT_TRUE(link.Enter(""));
    ASSERT_TRUE(doc.IsConnected());
    ASSERT_TRUE(PumpUntil([&] { return peer->HasClient(); }));

    ASSERT_TRUE(link.Cut());
    const auto cut = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsConnected(); }, quick.TotalMs() + 5000));
    const auto found = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cut);
    EXPECT_GE(found.count(), quick.idleSeconds * 1000 - 100);
    EXPECT_TRUE(boxes.empty()) << "a loss while receiving shows no box";
    EXPECT_TRUE(doc.IsReconnecting());
    EXPECT_EQ(pauses, std::vector<int>{0});
    doc.SetFrame(nullptr);
    SetMessageBoxHandler({});
}
