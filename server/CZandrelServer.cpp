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

namespace zserver {

namespace {
// A client that does not read what it asked for is dropped before the server's memory is.
constexpr std::size_t kMaxPendingOutput = 256u << 20;
constexpr int kPollMs = 200;
constexpr int kFarewellMs = 1000;
constexpr std::size_t kLogTextChars = 60;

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
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
}

CZandrelServer::~CZandrelServer()
{
    if (m_client >= 0)
        ::close(m_client);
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
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0)
            continue;
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(fd, 4) != 0) {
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

void CZandrelServer::LogRecord(const char* dir, const CMsg& msg) const
{
    if (!m_log)
        return;
    std::fprintf(m_log, "%s %s%d %d %d", dir, msg.m_bEnd ? "end " : "", msg.m_nCode, msg.m_nValue1, msg.m_nValue2);
    if (!msg.m_strText1.empty() || !msg.m_strText2.empty())
        std::fprintf(m_log, " \"%s\" \"%s\"", Shorten(msg.m_strText1).c_str(), Shorten(msg.m_strText2).c_str());
    std::fputc('\n', m_log);
    std::fflush(m_log);
}

void CZandrelServer::Run()
{
    while (!m_stop.load()) {
        pollfd fds[2] = {};
        fds[0].fd = m_wake[0];
        fds[0].events = POLLIN;
        fds[1].fd = m_client >= 0 ? m_client : m_listen;
        fds[1].events = POLLIN;
        if (m_client >= 0 && m_outPos < m_out.size())
            fds[1].events |= POLLOUT;
        const int n = ::poll(fds, 2, kPollMs);
        if (n < 0 && errno != EINTR) {
            if (m_log)
                std::fprintf(m_log, "poll failed: %s\n", std::strerror(errno));
            break;
        }
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (m_stop.load())
            break;
        if (n > 0 && fds[1].revents) {
            if (m_client < 0)
                Accept();
            else if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
                ReadClient();
        }
        // The player runs on whether or not anyone is listening.
        const Records tick = m_logic.Tick(std::chrono::steady_clock::now());
        if (m_client >= 0) {
            Queue(tick);
            Flush();
        }
    }
    if (m_client >= 0) {
        CMsg end;
        end.m_bEnd = 1;
        Queue({end});
        // Give the farewell a moment to leave; a client that does not read loses it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFarewellMs);
        while (m_client >= 0 && m_outPos < m_out.size() && std::chrono::steady_clock::now() < until) {
            pollfd p{m_client, POLLOUT, 0};
            if (::poll(&p, 1, 50) > 0)
                Flush();
        }
        CloseClient("server stopping");
    }
}

void CZandrelServer::Accept()
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int fd = ::accept4(m_listen, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        // Out of descriptors or the like: the connection stays queued, so wait a little
        // instead of spinning on it.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
            ::poll(nullptr, 0, 100);
        return;
    }
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    m_client = fd;
    m_in.Clear();
    m_out.clear();
    m_outPos = 0;
    ++m_served;
    if (m_log) {
        int port = 0;
        const std::string host = Numeric(reinterpret_cast<sockaddr*>(&addr), len, port);
        std::fprintf(m_log, "client %s:%d connected\n", host.c_str(), port);
        std::fflush(m_log);
    }
    Queue(m_logic.OnConnect(std::chrono::steady_clock::now()));
    Flush();
}

void CZandrelServer::ReadClient()
{
    uint8_t buf[65536];
    // A bounded number of reads per wake keeps the ticks and the writes going under a flood.
    for (int round = 0; round < 16 && m_client >= 0; ++round) {
        const ssize_t got = ::recv(m_client, buf, sizeof buf, 0);
        if (got == 0) {
            CloseClient("client closed the connection");
            return;
        }
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            CloseClient(std::strerror(errno));
            return;
        }
        m_in.Append(buf, static_cast<std::size_t>(got));
        for (;;) {
            CMsg msg;
            const CRecordStream::Result r = m_in.Next(msg);
            if (r == CRecordStream::Result::NeedMore)
                break;
            if (r == CRecordStream::Result::TooLarge) {
                CloseClient("a record announced a text beyond the size limit");
                return;
            }
            LogRecord("<-", msg);
            if (msg.m_bEnd) {
                // The client says goodbye; nothing is sent back.
                m_out.clear();
                m_outPos = 0;
                CloseClient("end record");
                return;
            }
            Queue(m_logic.Handle(msg, std::chrono::steady_clock::now()));
            if (m_log && !m_logic.LastProblem().empty()) {
                std::fprintf(m_log, "   not served: %s\n", m_logic.LastProblem().c_str());
                std::fflush(m_log);
            }
            if (m_client < 0)
                return;
        }
        Flush();
    }
}

void CZandrelServer::Queue(const Records& records)
{
    if (m_client < 0)
        return;
    for (const CMsg& msg : records) {
        LogRecord("->", msg);
        EncodeMsg(msg, m_out);
    }
    if (m_out.size() - m_outPos > kMaxPendingOutput)
        CloseClient("the client does not read what it asked for");
}

void CZandrelServer::Flush()
{
    while (m_client >= 0 && m_outPos < m_out.size()) {
        const ssize_t sent = ::send(m_client, m_out.data() + m_outPos, m_out.size() - m_outPos, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            CloseClient(std::strerror(errno));
            return;
        }
        m_outPos += static_cast<std::size_t>(sent);
    }
    if (m_outPos == m_out.size()) {
        m_out.clear();
        m_outPos = 0;
    }
}

void CZandrelServer::CloseClient(const char* why)
{
    if (m_client < 0)
        return;
    ::close(m_client);
    m_client = -1;
    m_in.Clear();
    m_out.clear();
    m_out.shrink_to_fit();
    m_outPos = 0;
    if (m_log) {
        std::fprintf(m_log, "client left: %s\n", why);
        std::fflush(m_log);
    }
}

} // namespace zserver
