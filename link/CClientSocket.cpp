/*
 * Connects a non-blocking TCP socket to an IPv4 host and tells a listener when it can be read or
 * written. BeginConnect starts the name lookup, and repeated calls of StepConnect carry it through
 * the TCP connect to Connected or Failed. From then on GLib watches call the listener, which can
 * move bytes with ReadAvailable and WriteSome. Two shared objects cover lifetimes: the lookup
 * result, which a detached thread may fill after everyone has stopped waiting, and the m_self
 * cell, which is nulled when the socket is destroyed so that a callback can tell.
 */
#include "link/CClientSocket.h"

#include "link/codec/CMsgReader.h"

#include <glib-unix.h>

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
#include <condition_variable>
#include <mutex>
#include <thread>

// The result of one lookup, shared with the thread that runs it: a lookup that outlives the
// caller's patience finishes into this and nothing else.
struct HostLookup
{
    // Guards the fields below; found, error and dotted have meaning only once finished is true.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool found = false;
    int error = 0; // getaddrinfo's result when not found
    std::string dotted;

    // Waits at most `ms` for the end of the lookup; true once it ended.
    bool Wait(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before waiting, so a finished lookup returns at once and a wait
        // of 0 is a mere query.
        return done.wait_for(lock, std::chrono::milliseconds(ms), [&] { return finished; });
    }
};

namespace {

void RunLookup(const std::shared_ptr<HostLookup>& lookup, const std::string& host);

// A name that needs no lookup: dotted IPv4.
bool IsDotted(const std::string& name)
{
    // Only the full four-part decimal form passes; a short form such as 127.1 goes to the system
    // lookup.
    in_addr numeric{};
    return ::inet_pton(AF_INET, name.c_str(), &numeric) == 1;
}

bool ValidHostText(const std::string& name)
{
    // A name with a NUL inside would be cut there by c_str(), and a different host would be looked
    // up.
    return !name.empty() && name.find('\0') == std::string::npos;
}

} // namespace

namespace {
void RunLookup(const std::shared_ptr<HostLookup>& lookup, const std::string& host)
{
    addrinfo hints{};
    // Restricting the family to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    bool found = false;
    std::string dotted;
    int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &result);
    if (error == 0 && !result)
        error = EAI_NONAME;
    if (error == 0) {
        char text[INET_ADDRSTRLEN] = {};
        // Only the first address of the result list is used.
        const auto* addr = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
        if (::inet_ntop(AF_INET, &addr->sin_addr, text, sizeof text)) {
            found = true;
            dotted = text;
        }
    }
    if (result)
        ::freeaddrinfo(result);
    // The lock is taken just to publish the result. Held during getaddrinfo, it would keep Wait
    // from returning at its timeout.
    std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->finished = true;
    lookup->found = found;
    // The error is 0 exactly when an address was found.
    lookup->error = found ? 0 : (error != 0 ? error : EAI_NONAME);
    lookup->dotted = dotted;
    lookup->done.notify_all();
}

// Starts a lookup on a thread of its own (the system lookup has no timeout of its own).
std::shared_ptr<HostLookup> StartLookup(const std::string& name)
{
    auto lookup = std::make_shared<HostLookup>();
    if (IsDotted(name)) {
        // No lock is needed, as no other thread has seen this object yet.
        lookup->finished = lookup->found = true;
        lookup->dotted = name;
        return lookup;
    }
    try {
        // The thread owns a reference to the result and a copy of the name, so it may outlive the
        // caller and the socket.
        std::thread([lookup, name] { RunLookup(lookup, name); }).detach();
    } catch (const std::system_error&) {
        // A thread that cannot be started is reported as a finished, failed lookup, so callers
        // need no separate path for it.
        lookup->finished = true;
        lookup->error = EAI_SYSTEM;
    }
    return lookup;
}
} // namespace

bool ResolveIPv4(const wxString& host, int timeoutMs, wxString& dotted)
{
    const std::string name = host.ToStdString(wxConvUTF8);
    if (!ValidHostText(name))
        return false;
    auto lookup = StartLookup(name);
    // Blocks the caller for up to timeoutMs. After a timeout the lookup thread runs on by itself,
    // and `dotted` is written only on success.
    if (!lookup->Wait(timeoutMs))
        return false;
    std::lock_guard<std::mutex> lock(lookup->mutex);
    if (!lookup->found)
        return false;
    dotted = wxString::FromUTF8(lookup->dotted);
    return true;
}

// The cell holds this object's address. Each watch keeps its own reference to the cell, so the
// cell can outlive the socket.
CClientSocket::CClientSocket(ISocketListener& listener)
    : m_listener(listener), m_self(std::make_shared<CClientSocket*>(this))
{
}

CClientSocket::~CClientSocket()
{
    *m_self = nullptr;
    Close();
}

void CClientSocket::Close()
{
    // Watches go before the descriptor is closed, because the system may give the same number to
    // another file, which they would then watch.
    WatchInput(false);
    WatchOutput(false);
    if (m_resumeIdle)
        g_source_remove(m_resumeIdle);
    m_resumeIdle = 0;
    if (m_fd >= 0)
        ::close(m_fd);
    // With -1 here Close can be called again, and the reading, writing and watching methods see
    // that there is no socket.
    m_fd = -1;
}

void CClientSocket::BeginConnect(const wxString& host, int port)
{
    Close();
    // Drops only this side's reference; a lookup still running finishes into an object nobody
    // reads.
    m_lookup.reset();
    // Failed is set first so that the early return for a bad port or host leaves the attempt
    // settled.
    m_state = ConnectState::Failed;
    m_outcome = ConnectOutcome{};
    const std::string name = host.ToStdString(wxConvUTF8);
    if (port <= 0 || port > 65535 || !ValidHostText(name)) {
        m_outcome.targetValid = false;
        return;
    }
    m_port = port;
    m_state = ConnectState::Pending;
    m_lookup = StartLookup(name);
}

bool CClientSocket::StartTcpConnect()
{
    std::string dotted;
    {
        // The inner block releases the lock before m_lookup is reset, which may destroy the mutex
        // with the object.
        std::lock_guard<std::mutex> lock(m_lookup->mutex);
        m_outcome.lookupFinished = true;
        m_outcome.lookupError = m_lookup->error;
        if (!m_lookup->found)
            return false;
        dotted = m_lookup->dotted;
    }
    // An empty m_lookup is how StepConnect knows that the TCP connect is already under way.
    m_lookup.reset();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(m_port));
    if (::inet_pton(AF_INET, dotted.c_str(), &addr.sin_addr) != 1)
        return false;
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_outcome.socketError = errno;
        return false;
    }
    // Records are small and each is flushed at once: nothing is gained by holding them back.
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
        return true;
    // True means only that connecting has begun; StepConnect learns the outcome by polling.
    if (errno == EINPROGRESS)
        return true;
    m_outcome.socketError = errno;
    return false;
}

CClientSocket::ConnectState CClientSocket::StepConnect(int waitMs)
{
    // A settled attempt keeps its answer, so further calls do nothing until the next BeginConnect.
    if (m_state != ConnectState::Pending)
        return m_state;
    if (m_lookup) {
        // A lookup still running leaves the state Pending, and the caller steps again.
        if (!m_lookup->Wait(waitMs))
            return m_state;
        if (!StartTcpConnect()) {
            Close();
            return m_state = ConnectState::Failed;
        }
        waitMs = 0; // the caller's wait went to the lookup
    }
    pollfd p{};
    p.fd = m_fd;
    p.events = POLLOUT;
    int ready;
    do
        ready = ::poll(&p, 1, waitMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return m_state;
    int error = 0;
    socklen_t len = sizeof error;
    // A refused connection also makes the socket writable, so SO_ERROR has to tell success from
    // failure.
    if (ready < 0 || ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
        // When SO_ERROR gave nothing, it was poll or getsockopt that failed, and errno has the
        // reason.
        m_outcome.socketError = error != 0 ? error : errno;
        Close();
        return m_state = ConnectState::Failed;
    }
    return m_state = ConnectState::Connected;
}

bool CClientSocket::ApplyKeepAlive(const KeepAliveTimings& t)
{
    if (m_fd < 0)
        return false;
    const int on = 1;
    // This option counts in milliseconds, the keep-alive ones in seconds. It bounds the wait for
    // sent data to be acknowledged, while keep-alive probes cover an idle connection.
    const unsigned userTimeout = static_cast<unsigned>(t.TotalMs());
    // Stops at the first option refused; those set before it stay set.
    return ::setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0 &&
           ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPIDLE, &t.idleSeconds, sizeof t.idleSeconds) == 0 &&
           ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPINTVL, &t.intervalSeconds, sizeof t.intervalSeconds) == 0 &&
           ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPCNT, &t.probes, sizeof t.probes) == 0 &&
           ::setsockopt(m_fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) == 0;
}

// The watches' callbacks, with the exact types the event loop calls them with.
struct ClientSocketWatch
{
    static gboolean Input(gint fd, GIOCondition condition, gpointer data);
    static gboolean Output(gint fd, GIOCondition condition, gpointer data);
    static gboolean Resume(gpointer data);
};

gboolean ClientSocketWatch::Resume(gpointer data)
{
    // A copy of the pointer, not a reference: if the listener destroys the socket, the source's
    // own cell pointer may be freed during the call.
    std::shared_ptr<CClientSocket*> self = *static_cast<std::shared_ptr<CClientSocket*>*>(data);
    if (CClientSocket* socket = *self) {
        // Cleared first because this source ends on return. A stale id would make Close remove a
        // source that no longer exists, and would block a new ResumeInputWhenIdle from the
        // listener.
        socket->m_resumeIdle = 0;
        socket->WatchInput(true);
        // Called without waiting for the descriptor to become ready, so a read may find nothing
        // new and return Drained.
        socket->m_listener.OnSocketReadable();
    }
    return G_SOURCE_REMOVE;
}

gboolean ClientSocketWatch::Input(gint /*fd*/, GIOCondition /*condition*/, gpointer data)
{
    // The socket may be gone by the time the listener returns; the shared cell says so.
    std::shared_ptr<CClientSocket*> self = *static_cast<std::shared_ptr<CClientSocket*>*>(data);
    if (CClientSocket* socket = *self) {
        // The socket must not be touched after this call, since the listener may have destroyed
        // it.
        socket->m_listener.OnSocketReadable();
        return G_SOURCE_CONTINUE;
    }
    return G_SOURCE_REMOVE;
}

gboolean ClientSocketWatch::Output(gint /*fd*/, GIOCondition /*condition*/, gpointer data)
{
    std::shared_ptr<CClientSocket*> self = *static_cast<std::shared_ptr<CClientSocket*>*>(data);
    if (CClientSocket* socket = *self) {
        // One notification per wait: the writer asks again when the system refuses once more.
        // An error shows in the write that follows.
        socket->m_outputWatch = 0;
        // With m_outputWatch already 0, the listener can call WatchOutput(true) from inside this
        // call and get a fresh watch.
        socket->m_listener.OnSocketWritable();
    }
    return G_SOURCE_REMOVE;
}

namespace {
using SelfCell = std::shared_ptr<CClientSocket*>;
void FreeCell(void* data)
{
    // Frees one source's reference; the cell itself goes with the last of them.
    delete static_cast<SelfCell*>(data);
}
} // namespace

void CClientSocket::WatchInput(bool on)
{
    // Asking for the state already in force does nothing, so there is at most one input watch at a
    // time.
    if (on == (m_inputWatch != 0))
        return;
    if (!on) {
        g_source_remove(m_inputWatch);
        m_inputWatch = 0;
        return;
    }
    if (m_fd < 0)
        return;
    // Hang-up and error are watched too, so that a lost connection reaches the listener and shows
    // in its next read.
    m_inputWatch = g_unix_fd_add_full(G_PRIORITY_DEFAULT, m_fd,
                                      static_cast<GIOCondition>(G_IO_IN | G_IO_PRI | G_IO_HUP | G_IO_ERR),
                                      &ClientSocketWatch::Input,
                                      new SelfCell(m_self), FreeCell);
}

void CClientSocket::WatchOutput(bool on)
{
    if (on == (m_outputWatch != 0))
        return;
    if (!on) {
        g_source_remove(m_outputWatch);
        m_outputWatch = 0;
        return;
    }
    if (m_fd < 0)
        return;
    m_outputWatch = g_unix_fd_add_full(G_PRIORITY_DEFAULT, m_fd, static_cast<GIOCondition>(G_IO_OUT | G_IO_ERR | G_IO_HUP),
                                       &ClientSocketWatch::Output,
                                       new SelfCell(m_self), FreeCell);
}

void CClientSocket::ResumeInputWhenIdle()
{
    // Input is paused until the idle call turns it on again, so a steady stream of data cannot
    // starve other work in the event loop.
    WatchInput(false);
    if (m_resumeIdle || m_fd < 0)
        return;
    // The toolkit's own idle work (posted events) runs at this priority too, so neither waits
    // for the other; everything of higher priority goes first.
    m_resumeIdle = g_idle_add_full(G_PRIORITY_LOW, &ClientSocketWatch::Resume, new SelfCell(m_self), FreeCell);
}

CClientSocket::ReadResult CClientSocket::ReadAvailable(CMsgReader& reader, std::size_t budget)
{
    if (m_fd < 0)
        return ReadResult::Failed;
    constexpr std::size_t kPiece = 64 * 1024;
    std::size_t total = 0;
    // The budget is tested between pieces, so it can be overrun by almost one piece: with a budget
    // of 100000, two full reads give 131072 bytes.
    while (total < budget) {
        // Straight into the reader's buffer, so that the bytes are copied only by the system.
        uint8_t* room = reader.PrepareAppend(kPiece);
        const ssize_t got = ::recv(m_fd, room, kPiece, 0);
        // Runs after failed reads as well, with 0, so that each PrepareAppend is matched by a
        // CommitAppend.
        reader.CommitAppend(got > 0 ? static_cast<std::size_t>(got) : 0);
        if (got > 0) {
            total += static_cast<std::size_t>(got);
            continue;
        }
        // The peer has finished sending. Bytes read earlier in this call are already in the reader
        // and still count.
        if (got == 0)
            return ReadResult::Closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return ReadResult::Drained;
        return ReadResult::Failed;
    }
    // The budget is spent, but the system may hold more, so the caller has to come back for it.
    return ReadResult::More;
}

long CClientSocket::WriteSome(const uint8_t* data, std::size_t size)
{
    if (m_fd < 0)
        return -1;
    std::size_t total = 0;
    while (total < size) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which would end the process by default.
        const ssize_t n = ::send(m_fd, data + total, size - total, MSG_NOSIGNAL);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The system's buffer is full: the count so far is returned, possibly 0, and the caller
        // keeps the rest.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // An error gives -1 even when earlier rounds of this call sent some bytes.
        return -1;
    }
    return static_cast<long>(total);
}

bool CClientSocket::WaitWritable(int ms)
{
    if (m_fd < 0)
        return false;
    pollfd p{};
    p.fd = m_fd;
    p.events = POLLOUT;
    int ready;
    do
        ready = ::poll(&p, 1, ms);
    while (ready < 0 && errno == EINTR);
    // A timeout gives false, and so does a socket reported ready only because of an error or
    // hang-up.
    return ready > 0 && (p.revents & (POLLERR | POLLNVAL | POLLHUP)) == 0;
}

void CClientSocket::ShutdownOutput()
{
    // Closes the sending half only: the peer sees the end of the data, while reading goes on until
    // Close.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_WR);
}
