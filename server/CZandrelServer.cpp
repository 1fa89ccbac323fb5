#include "server/CZandrelServer.h"

#include "link/CServerExtensions.h"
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
// A client whose unsent output grows beyond this (news it does not read) is dropped before the
// stall timeout would.
constexpr std::size_t kMaxPendingOutput = 256u << 20;
// The player's clock is looked at this often at least.
constexpr int kPollMs = 200;
constexpr int kFarewellMs = 1000;
constexpr std::size_t kLogTextChars = 60;
// One client's slice of a turn: what is read from it, how many of its records are served and
// how much is handed to its socket. Its records beyond that wait in its stream (at most
// kMaxUnreadInput; then the system's buffers hold the rest and the client waits).
constexpr std::size_t kReadPerTurn = 64u << 10;
constexpr std::size_t kMaxUnreadInput = 256u << 10;
constexpr int kRecordsPerTurn = 16;
constexpr std::size_t kFlushPerTurn = 1u << 20;
// A client's next record is served only while less than this of its output waits: an answer
// is made as its socket takes the ones before.
constexpr std::size_t kLowWater = 256u << 10;
constexpr int kAcceptsPerTurn = 64;
// After running out of descriptors, new connections wait in the backlog this long.
constexpr std::chrono::milliseconds kAcceptPause{100};
// The wake-up pipe, the listening socket, the player's answers and the web clients' events
// come before the clients.
constexpr std::size_t kFixedFds = 4;
// Records of one client handed to the player and not answered yet; its next ones wait.
constexpr int kMaxInFlight = 8;

// Makes a text fit one log line. The cut is made in characters before the conversion, so no UTF-8
// sequence is split: 61 characters give the first 60 and "...", while 60 stay whole.
std::string Shorten(const wxString& text)
{
    std::string s = ToUtf8(text.Left(kLogTextChars));
    // Line breaks and other control bytes become spaces, which keeps a record on one line. The
    // cast matters where char is signed: the bytes of non-ASCII letters would be negative there
    // and turn into spaces too.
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

CZandrelServer::CZandrelServer(CServerLogic& logic) : m_logic(logic), m_player(logic)
{
    m_logic.KeepEncodedLibrary();
    // Answered by the loop itself, whatever the player.
    m_logic.AddExtension(ext::kPing);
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

// Tries the resolved addresses in order and keeps the first that binds, so a name with several
// addresses still gets one listening socket. m_listen is set only on success and decides the
// result.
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
            // The message is built before the close, which may change errno.
            error = "cannot listen on " + bind + ":" + service + ": " + std::strerror(errno);
            ::close(fd);
            continue;
        }
        // With port 0 the system picks the port during bind, so the real one has to be asked for.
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
    // The flag is set before the byte is written, so a loop woken by the byte finds it set. If the
    // pipe is full the write fails without harm, because the bytes already there wake poll.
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

void CZandrelServer::LogNotice(const std::string& line) const
{
    std::FILE* out = m_log ? m_log : m_notice;
    if (!out)
        return;
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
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
    if (m_moreWork)
        return 0;
    auto wake = now + std::chrono::milliseconds(kPollMs);
    for (const auto& c : m_clients) {
        Clock::time_point since;
        if (c->PartialSince(since))
            wake = std::min(wake, since + m_recordTimeout);
        if (c->HasPending())
            wake = std::min(wake, c->StalledSince() + m_stallTimeout);
    }
    if (m_acceptPausedUntil > now)
        wake = std::min(wake, m_acceptPausedUntil);
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, kPollMs));
}

void CZandrelServer::Run()
{
    m_player.Start();
    std::vector<pollfd> fds;
    while (!m_stop.load()) {
        const auto before = Clock::now();
        const bool accepting = m_listen >= 0 && before >= m_acceptPausedUntil;
        fds.clear();
        fds.push_back({m_wake[0], POLLIN, 0});
        fds.push_back({accepting ? m_listen : -1, POLLIN, 0});
        // The player's answers and news wake the loop at once.
        fds.push_back({m_player.Fd(), POLLIN, 0});
        fds.push_back({m_web ? m_web->WakeFd() : -1, POLLIN, 0});
        for (const auto& c : m_clients) {
            const short events = static_cast<short>((WantsInput(*c) ? POLLIN : 0) | (c->HasPending() ? POLLOUT : 0));
            fds.push_back({c->Fd(), events, 0});
        }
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
        // What the sockets take now makes room for the answers that wait.
        for (const auto& c : m_clients)
            if (c->HasPending())
                c->Flush(kFlushPerTurn);
        // Clients are served in the order they came, each its slice; those accepted in this
        // turn wait for the next, their greeting is being made by the player.
        m_moreWork = false;
        const std::size_t known = m_clients.size();
        for (std::size_t i = 0; i < known; ++i) {
            CClientConnection& c = *m_clients[i];
            const short ev = n > 0 ? fds[i + kFixedFds].revents : 0;
            if (!c.Open())
                continue;
            // Gone for good: what it still asked for could reach it no more.
            if ((ev & (POLLHUP | POLLERR)) && !WantsInput(c) && (c.IsHolding() || !c.Input().HasRecord())) {
                c.Close("connection lost");
                continue;
            }
            const bool readable = (ev & (POLLIN | POLLHUP | POLLERR)) && WantsInput(c);
            if (readable || c.IsHolding() || c.Input().Buffered() > 0 || c.InputEnded())
                m_moreWork = ServeClient(c, now, readable) || m_moreWork;
        }
        if (n > 0 && (fds[1].revents & POLLIN))
            Accept(now);
        if (n > 0 && (fds[3].revents & POLLIN))
            ServeWeb();
        TakeResults();
        DropLateRecords(now);
        DropStalled(now);
        for (const auto& c : m_clients)
            if (c->HasPending())
                c->Flush(kFlushPerTurn);
        Sweep();
        m_pendingOutput.store(TotalPending());
    }
    Farewell();
}

void CZandrelServer::Farewell()
{
    m_player.Stop();
    // Answers made before the end go out before the end record.
    TakeResults();
    CMsg end;
    end.m_bEnd = 1;
    // Everyone, greeted or not.
    CWireBytes bytes;
    EncodeMsg(end, bytes.Tail());
    LogRecord("->", 0, end);
    for (const auto& c : m_clients)
        c->Queue(bytes);
    if (m_web)
        m_web->SendToAll({end});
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
        if (m_sendBuffer > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &m_sendBuffer, sizeof m_sendBuffer);
        m_clients.push_back(std::make_unique<CClientConnection>(fd, ++m_nextId, host + ":" + std::to_string(port)));
        CClientConnection& c = *m_clients.back();
        ++m_served;
        ++m_connected;
        LogLine("client " + std::to_string(c.Id()) + " " + c.Peer() + " connected");
        // Greeted once the player has said what to greet it with.
        c.Asked({});
        m_player.Post({PlayerJob::Kind::Connect, c.Id(), CMsg(), {}});
    }
}

bool CZandrelServer::WantsInput(const CClientConnection& client) const
{
    return client.Open() && !client.InputEnded() && !client.IsHolding() && client.Input().Buffered() < kMaxUnreadInput;
}

std::size_t CZandrelServer::TotalPending() const
{
    std::size_t total = 0;
    for (const auto& c : m_clients)
        total += c->PendingBytes();
    return total;
}

bool CZandrelServer::MustWait(const CClientConnection& client, const CMsg& msg) const
{
    if (client.PendingBytes() > kLowWater || client.InFlight() >= kMaxInFlight)
        return true;
    // The announcement opens every connection, a pong included.
    if (msg.m_nCode == MSG_PING)
        return !client.IsGreeted();
    if (AnswerKey(msg).empty())
        return false;
    // Judged by the size the last answer of its kind had; the first of a kind is served.
    const auto size = m_answerSizes.find(msg.m_nCode);
    const std::size_t expected = size == m_answerSizes.end() ? 0 : size->second;
    const std::size_t pending = TotalPending();
    return pending > 0 && pending + expected > m_budget;
}

bool CZandrelServer::ServeClient(CClientConnection& client, Clock::time_point now, bool readable)
{
    if (readable)
        client.Read(kReadPerTurn, now);
    CRecordStream& in = client.Input();
    for (int served = 0; served < kRecordsPerTurn; ++served) {
        if (!client.Open())
            return false;
        if (const CMsg* held = client.Held()) {
            if (MustWait(client, *held))
                return false;
            ServeRecord(client, client.TakeHeld(now));
            continue;
        }
        CMsg msg;
        const CRecordStream::Result r = in.Next(msg);
        if (r == CRecordStream::Result::NeedMore)
            break;
        if (r == CRecordStream::Result::TooLarge) {
            client.Close("a record announced a text beyond the size limit");
            return false;
        }
        client.RecordTaken(now);
        LogRecord("<-", client.Id(), msg);
        if (msg.m_bEnd) {
            // The client says goodbye; nothing more is sent to it.
            client.DiscardPending();
            client.Close("end record");
            return false;
        }
        const std::string key = AnswerKey(msg);
        if (!key.empty() && client.AnswerPending(key)) {
            // Its answer has not been taken yet: that one answers this request too.
            ++m_repeatsDropped;
            LogLine("   already being answered");
            continue;
        }
        if (MustWait(client, msg)) {
            client.Hold(std::move(msg));
            return false;
        }
        ServeRecord(client, std::move(msg));
    }
    if (!client.Open())
        return false;
    // Only whole records are more work; part of one waits for its rest.
    const bool more = !client.IsHolding() && in.HasRecord();
    // After the peer's end, what it sent is served first; a record it left unfinished never
    // will be.
    if (client.InputEnded() && !client.IsHolding() && !more)
        client.Close("client closed the connection");
    return more && client.Open();
}

void CZandrelServer::ServeRecord(CClientConnection& client, CMsg&& msg)
{
    if (msg.m_nCode == MSG_PING) {
        Send(client, {CMsg(MSG_PONG, 0, 0)});
        return;
    }
    std::string key = AnswerKey(msg);
    client.Asked(key);
    m_player.Post({PlayerJob::Kind::Record, client.Id(), std::move(msg), std::move(key)});
}

CClientConnection* CZandrelServer::Find(int id)
{
    for (const auto& c : m_clients)
        if (c->Id() == id && c->Open())
            return c.get();
    return nullptr;
}

void CZandrelServer::TakeResults()
{
    for (PlayerResult& r : m_player.Take()) {
        if (!r.problem.empty())
            LogLine("   not served: " + r.problem);
        for (const std::string& line : r.notices)
            LogNotice(line);
        if (r.web) {
            if (m_web) {
                m_logic.FillLibraryText(r.mine);
                m_web->Send(r.client, r.mine);
                SendToAll(r.others, nullptr, r.client);
            }
            continue;
        }
        CClientConnection* client = r.client > 0 ? Find(r.client) : nullptr;
        if (client) {
            client->Answered(r.key);
            if (r.connect)
                client->SetGreeted();
            Send(*client, r.mine, r.key);
        }
        SendToAll(r.others, client);
    }
}

void CZandrelServer::ServeWeb()
{
    // Browsers go through the player as the other clients do; their own link bounds what
    // waits for them.
    for (WebEvent& e : m_web->TakeEvents()) {
        switch (e.kind) {
        case WebEvent::Kind::Opened:
            ++m_served;
            LogLine("web client " + std::to_string(e.client) + " " + e.peer + " connected");
            m_player.Post({PlayerJob::Kind::Connect, e.client, CMsg(), {}, true});
            break;
        case WebEvent::Kind::Closed:
            LogLine("web client " + std::to_string(e.client) + " left");
            break;
        case WebEvent::Kind::Record:
            LogRecord("<- web", e.client, e.msg);
            if (e.msg.m_nCode == 0) { // the end record: the page says goodbye
                m_web->Close(e.client);
                break;
            }
            if (e.msg.m_nCode == MSG_PING) {
                m_web->Send(e.client, {CMsg(MSG_PONG, 0, 0)});
                break;
            }
            m_player.Post({PlayerJob::Kind::Record, e.client, std::move(e.msg), {}, true});
            break;
        }
    }
}

void CZandrelServer::Send(CClientConnection& client, const Records& records, const std::string& key)
{
    if (records.empty() || !client.Open())
        return;
    CWireBytes bytes;
    for (const CMsg& msg : records)
        LogRecord("->", client.Id(), msg);
    m_logic.Encode(records, bytes);
    if (!key.empty())
        m_answerSizes[std::stoi(key)] = bytes.Size(); // keys start with the request's code
    // What was left unread before counts: one record larger than the bound (the library of a
    // very large collection) still goes to a client that reads.
    if (client.PendingBytes() > kMaxPendingOutput) {
        client.Close("the client does not read what it is sent");
        return;
    }
    client.Queue(std::move(bytes), key);
}

void CZandrelServer::SendToAll(const Records& records, const CClientConnection* except, int exceptWeb)
{
    if (records.empty())
        return;
    if (m_web)
        m_web->SendToAll(records, exceptWeb);
    if (m_clients.empty())
        return;
    // Encoded once for everyone.
    CWireBytes bytes;
    for (const CMsg& msg : records)
        LogRecord("->", 0, msg);
    m_logic.Encode(records, bytes);
    for (const auto& c : m_clients)
        if (c.get() != except && c->Open() && c->IsGreeted()) {
            if (c->PendingBytes() > kMaxPendingOutput)
                c->Close("the client does not read what it is sent");
            else
                c->Queue(bytes);
        }
}

// Uses the same deadline as NextWakeMs, so the loop wakes when a record falls due. Clients with no
// unfinished record are not touched, however long they are silent.
void CZandrelServer::DropLateRecords(Clock::time_point now)
{
    for (const auto& c : m_clients) {
        Clock::time_point since;
        if (c->PartialSince(since) && now - since >= m_recordTimeout)
            c->Close("a record stayed unfinished too long");
    }
}

void CZandrelServer::DropStalled(Clock::time_point now)
{
    for (const auto& c : m_clients) {
        if (!c->Open() || !c->HasPending() || now - c->StalledSince() < m_stallTimeout)
            continue;
        const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(m_stallTimeout).count() / 1000.0;
        char line[200];
        std::snprintf(line, sizeof line, "client %d %s dropped: it took none of its %zu waiting bytes for %.3g s",
                      c->Id(), c->Peer().c_str(), c->PendingBytes(), seconds);
        LogNotice(line);
        c->Close("it took nothing of what it was sent");
    }
}

// The predicate also logs and counts, which works because remove_if calls it exactly once for each
// element. The remaining clients keep their order, and so their turn in Run.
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
