#include "server/CZandrelServer.h"

#include "link/MsgCodes.h"
#include "server/ServerText.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <algorithm>

namespace zserver {

namespace {
// A client that does not read what it asked for is dropped before the server's memory is.
constexpr std::size_t kMaxPendingOutput = 256u << 20;
// The player's clock is looked at this often at least.
constexpr int kPollMs = 200;
constexpr int kFarewellMs = 1000;
constexpr std::size_t kLogTextChars = 60;
// What one client may bring in one turn of the loop, so that a flood from one does not keep
// the others waiting; and how many waiting connections one turn takes.
constexpr std::size_t kReadPerTurn = 1u << 20;
constexpr int kAcceptsPerTurn = 64;
// After running out of descriptors, new connections wait in the backlog this long.
constexpr std::chrono::milliseconds kAcceptPause{100};
// The wake-up pipe, the listening socket, the player's descriptor and the web clients' events
// come before the clients.
constexpr std::size_t kFixedFds = 4;

std::string Shorten(const wxString& text)
{
    std::string s = ToUtf8(text.Left(kLogTextChars));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return text.length() > kLogTextChars ? s + "..." : s;
}

std::string Numeric(const sockaddr* sa, socklen_t len, int& port)
{
    char host[NI_MAXHOST] = "";
    char serv[NI_MAXSERV] = "";
    getnameinfo(sa, len, host, sizeof host, serv, sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV);
    port = std::atoi(serv);
    return host;
}
} // namespace

CZandrelServer::CZandrelServer(CServerLogic& logic) : m_logic(logic)
{
    m_logic.KeepEncodedLibrary();
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
}

CZandrelServer::~CZandrelServer()
{
    m_clients.clear();
    if (m_listen >= 0)
        ::close(m_listen);
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

bool CZandrelServer::Listen(const std::string& bind, int port, std::string& error)
{
    if (m_wake[0] < 0) {
        error = "cannot create the wake-up pipe: " + std::string(std::strerror(errno));
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int rc = ::getaddrinfo(bind.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        error = "cannot resolve " + bind + ": " + ::gai_strerror(rc);
        return false;
    }
    error = "no address to listen on for " + bind;
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
        if (fd < 0)
            continue;
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
            error = "cannot listen on " + bind + ":" + service + ": " + std::strerror(errno);
            ::close(fd);
            continue;
        }
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_host = Numeric(reinterpret_cast<sockaddr*>(&addr), len, m_port);
        m_listen = fd;
        error.clear();
        break;
    }
    ::freeaddrinfo(found);
    return m_listen >= 0;
}

std::string CZandrelServer::Address() const
{
    const bool v6 = m_host.find(':') != std::string::npos;
    return (v6 ? "[" + m_host + "]" : m_host) + ":" + std::to_string(m_port);
}

void CZandrelServer::Stop()
{
    m_stop.store(true);
    if (m_wake[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &c, 1);
    }
}

void CZandrelServer::LogLine(const std::string& line) const
{
    if (!m_log)
        return;
    std::fprintf(m_log, "%s\n", line.c_str());
    std::fflush(m_log);
}

void CZandrelServer::LogRecord(const char* dir, int client, const CMsg& msg) const
{
    if (!m_log)
        return;
    const std::string who = client > 0 ? std::to_string(client) : "all";
    std::fprintf(m_log, "%s [%s] %s%d %d %d", dir, who.c_str(), msg.m_bEnd ? "end " : "", msg.m_nCode, msg.m_nValue1,
                 msg.m_nValue2);
    if (!msg.m_strText1.empty() || !msg.m_strText2.empty())
        std::fprintf(m_log, " \"%s\" \"%s\"", Shorten(msg.m_strText1).c_str(), Shorten(msg.m_strText2).c_str());
    std::fputc('\n', m_log);
    std::fflush(m_log);
}

int CZandrelServer::NextWakeMs(Clock::time_point now) const
{
    auto wake = now + std::chrono::milliseconds(kPollMs);
    for (const auto& c : m_clients) {
        Clock::time_point since;
        if (c->PartialSince(since))
            wake = std::min(wake, since + m_recordTimeout);
    }
    if (m_acceptPausedUntil > now)
        wake = std::min(wake, m_acceptPausedUntil);
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, kPollMs));
}

void CZandrelServer::Run()
{
    std::vector<pollfd> fds;
    while (!m_stop.load()) {
        const auto before = Clock::now();
        const bool accepting = m_listen >= 0 && before >= m_acceptPausedUntil;
        fds.clear();
        fds.push_back({m_wake[0], POLLIN, 0});
        fds.push_back({accepting ? m_listen : -1, POLLIN, 0});
        // The player's own news (MPD's idle answers) wake the loop at once.
        fds.push_back({m_logic.WatchFd(), POLLIN, 0});
        fds.push_back({m_web ? m_web->WakeFd() : -1, POLLIN, 0});
        for (const auto& c : m_clients)
            fds.push_back({c->Fd(), static_cast<short>(POLLIN | (c->HasPending() ? POLLOUT : 0)), 0});
        const int n = ::poll(fds.data(), fds.size(), NextWakeMs(before));
        if (n < 0 && errno != EINTR) {
            LogLine(std::string("poll failed: ") + std::strerror(errno));
            break;
        }
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (m_stop.load())
            break;
        const auto now = Clock::now();
        // Clients are served in the order they came; those accepted in this turn wait for
        // the next, their greeting is already queued.
        const std::size_t known = m_clients.size();
        for (std::size_t i = 0; n > 0 && i < known; ++i) {
            CClientConnection& c = *m_clients[i];
            const short ev = fds[i + kFixedFds].revents;
            if (c.Open() && (ev & (POLLIN | POLLHUP | POLLERR)))
                ReadClient(c, now);
        }
        if (n > 0 && (fds[1].revents & POLLIN))
            Accept(now);
        if (n > 0 && (fds[3].revents & POLLIN))
            ServeWeb(now);
        DropLateRecords(now);
        // The player runs on whether or not anyone is listening.
        SendToAll(m_logic.Tick(now));
        for (const auto& c : m_clients)
            if (c->HasPending())
                c->Flush();
        Sweep();
    }
    Farewell();
}

void CZandrelServer::Farewell()
{
    CMsg end;
    end.m_bEnd = 1;
    SendToAll({end});
    // Give the farewell a moment to leave; a client that does not read loses it.
    const auto until = Clock::now() + std::chrono::milliseconds(kFarewellMs);
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        for (const auto& c : m_clients) {
            c->Flush();
            if (c->Open() && c->HasPending())
                fds.push_back({c->Fd(), POLLOUT, 0});
        }
        if (fds.empty() || Clock::now() >= until)
            break;
        ::poll(fds.data(), fds.size(), 50);
    }
    for (const auto& c : m_clients)
        c->Close("server stopping");
    Sweep();
}

void CZandrelServer::Accept(Clock::time_point now)
{
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        const int fd = ::accept4(m_listen, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors or the like: the connection stays queued; serve the others
            // and try again a little later instead of spinning on it.
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                m_acceptPausedUntil = now + kAcceptPause;
                LogLine(std::string("cannot accept a connection: ") + std::strerror(errno));
            }
            return;
        }
        int port = 0;
        const std::string host = Numeric(reinterpret_cast<sockaddr*>(&addr), len, port);
        const std::optional<NetAddress> from = NetAddress::FromSockaddr(reinterpret_cast<sockaddr*>(&addr));
        if (!from || !m_access.Allows(*from)) {
            ::close(fd);
            std::fprintf(stderr, "zandrel-server: refused a connection from %s: not an allowed network (--allow)\n",
                         host.c_str());
            std::fflush(stderr);
            continue;
        }
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        m_clients.push_back(std::make_unique<CClientConnection>(fd, ++m_nextId, host + ":" + std::to_string(port)));
        CClientConnection& c = *m_clients.back();
        ++m_served;
        ++m_connected;
        LogLine("client " + std::to_string(c.Id()) + " " + c.Peer() + " connected");
        Records others;
        Send(c, m_logic.OnConnect(now, &others));
        SendToAll(others, &c);
        c.Flush();
    }
}

void CZandrelServer::ReadClient(CClientConnection& client, Clock::time_point now)
{
    if (client.Read(kReadPerTurn, now) != CClientConnection::ReadResult::Data)
        return;
    CRecordStream& in = client.Input();
    for (;;) {
        CMsg msg;
        const CRecordStream::Result r = in.Next(msg);
        if (r == CRecordStream::Result::NeedMore)
            break;
        if (r == CRecordStream::Result::TooLarge) {
            client.Close("a record announced a text beyond the size limit");
            return;
        }
        client.RecordTaken(now);
        LogRecord("<-", client.Id(), msg);
        if (msg.m_bEnd) {
            // The client says goodbye; nothing more is sent to it.
            client.DiscardPending();
            client.Close("end record");
            return;
        }
        Records others;
        const Records mine = m_logic.Handle(msg, now, &others);
        if (!m_logic.LastProblem().empty())
            LogLine("   not served: " + m_logic.LastProblem());
        Send(client, mine);
        SendToAll(others, &client);
        if (!client.Open())
            return;
    }
}

void CZandrelServer::ServeWeb(Clock::time_point now)
{
    for (const WebEvent& e : m_web->TakeEvents()) {
        Records others;
        switch (e.kind) {
        case WebEvent::Kind::Opened:
            ++m_served;
            LogLine("web client " + std::to_string(e.client) + " " + e.peer + " connected");
            m_web->Send(e.client, m_logic.OnConnect(now, &others));
            break;
        case WebEvent::Kind::Closed:
            LogLine("web client " + std::to_string(e.client) + " left");
            break;
        case WebEvent::Kind::Record: {
            LogRecord("<- web", e.client, e.msg);
            if (e.msg.m_nCode == 0) { // the end record: the page says goodbye
                m_web->Close(e.client);
                break;
            }
            Records answer = m_logic.Handle(e.msg, now, &others);
            m_logic.FillLibraryText(answer);
            m_web->Send(e.client, answer);
            if (!m_logic.LastProblem().empty())
                LogLine("   not served: " + m_logic.LastProblem());
            break;
        }
        }
        if (others.empty())
            continue;
        for (const CMsg& msg : others)
            LogRecord("->", 0, msg);
        std::vector<uint8_t> bytes;
        for (const CMsg& msg : others)
            EncodeMsg(msg, bytes);
        for (const auto& c : m_clients)
            if (c->Open())
                c->Queue(bytes, kMaxPendingOutput);
        m_web->SendToAll(others, e.client);
    }
}

void CZandrelServer::Send(CClientConnection& client, const Records& records)
{
    if (records.empty() || !client.Open())
        return;
    std::vector<uint8_t> bytes;
    for (const CMsg& msg : records)
        LogRecord("->", client.Id(), msg);
    m_logic.Encode(records, bytes);
    client.Queue(bytes, kMaxPendingOutput);
}

void CZandrelServer::SendToAll(const Records& records, const CClientConnection* except)
{
    if (records.empty())
        return;
    if (m_web)
        m_web->SendToAll(records);
    if (m_clients.empty())
        return;
    // Encoded once for everyone.
    std::vector<uint8_t> bytes;
    for (const CMsg& msg : records)
        LogRecord("->", 0, msg);
    m_logic.Encode(records, bytes);
    for (const auto& c : m_clients)
        if (c.get() != except && c->Open())
            c->Queue(bytes, kMaxPendingOutput);
}

void CZandrelServer::DropLateRecords(Clock::time_point now)
{
    for (const auto& c : m_clients) {
        Clock::time_point since;
        if (c->PartialSince(since) && now - since >= m_recordTimeout)
            c->Close("a record stayed unfinished too long");
    }
}

void CZandrelServer::Sweep()
{
    const auto gone = std::remove_if(m_clients.begin(), m_clients.end(), [this](const auto& c) {
        if (c->Open())
            return false;
        LogLine("client " + std::to_string(c->Id()) + " left: " + c->WhyClosed());
        --m_connected;
        return true;
    });
    m_clients.erase(gone, m_clients.end());
}

} // namespace zserver
