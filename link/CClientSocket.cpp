#include "link/CClientSocket.h"

#include "link/CZandrelDoc.h"
#include "link/codec/CMsgReader.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A server that accepts nothing for this long is treated as gone.
constexpr long kWriteTimeoutSeconds = 10;

// The result of one lookup, shared with the thread that runs it: a lookup that outlives the
// caller's patience finishes into this and nothing else.
struct Lookup
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool found = false;
    std::string dotted;
};

void RunLookup(const std::shared_ptr<Lookup>& lookup, const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    bool found = false;
    std::string dotted;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) == 0 && result) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* addr = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
        if (::inet_ntop(AF_INET, &addr->sin_addr, text, sizeof text)) {
            found = true;
            dotted = text;
        }
    }
    if (result)
        ::freeaddrinfo(result);
    std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->finished = true;
    lookup->found = found;
    lookup->dotted = dotted;
    lookup->done.notify_all();
}

} // namespace

bool ResolveIPv4(const wxString& host, int timeoutMs, wxString& dotted)
{
    const std::string name = host.ToStdString(wxConvUTF8);
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    in_addr numeric{};
    if (::inet_pton(AF_INET, name.c_str(), &numeric) == 1) {
        dotted = wxString::FromUTF8(name);
        return true;
    }
    // The system lookup has no timeout of its own, so it runs on a thread of its own.
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, name] { RunLookup(lookup, name); }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return lookup->finished; }))
        return false;
    if (!lookup->found)
        return false;
    dotted = wxString::FromUTF8(lookup->dotted);
    return true;
}

CClientSocket::CClientSocket(CZandrelDoc* doc, int id)
    : wxSocketClient(wxSOCKET_BLOCK), m_pDoc(doc), m_nId(id)
{
    SetEventHandler(*doc, id);
    SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
}

bool CClientSocket::ConnectTo(const wxString& host, int port, int timeoutMs)
{
    if (port <= 0 || port > 65535)
        return false;
    const auto start = std::chrono::steady_clock::now();
    wxString dotted;
    if (!ResolveIPv4(host, timeoutMs, dotted))
        return false;
    wxIPV4address addr;
    if (!addr.Hostname(dotted) || !addr.Service(static_cast<unsigned short>(port)))
        return false;

    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const long left = std::max<long>(1, timeoutMs - static_cast<long>(spent.count()));
    // Blocking while connecting: the wait must not run the event loop, or a second Connect
    // or a Disconnect could be handled in the middle of this one.
    if (!Connect(addr, false)) {
        // Refused at once (nothing listens on loopback) or still under way.
        if (LastError() != wxSOCKET_WOULDBLOCK)
            return false;
        if (!WaitOnConnect(left / 1000, left % 1000) || !IsConnected())
            return false;
    }
    // From here on nothing waits inside wx: reads take what is there, writes wait in
    // WriteAll on the descriptor itself.
    SetFlags(wxSOCKET_NOWAIT);
    Notify(true);
    return true;
}

bool CClientSocket::WriteAll(const uint8_t* data, std::size_t size)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWriteTimeoutSeconds);
    while (size > 0) {
        const wxUint32 piece = static_cast<wxUint32>(std::min<std::size_t>(size, 1u << 30));
        Write(data, piece);
        const wxUint32 written = LastWriteCount();
        data += written;
        size -= written;
        if (size == 0)
            break;
        if (Error() && LastError() != wxSOCKET_WOULDBLOCK)
            return false;
        // The system's buffer is full: wait until the peer takes more, without dispatching
        // any event, so that no other record can start in between.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{};
        p.fd = static_cast<int>(GetSocket());
        p.events = POLLOUT;
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && (p.revents & (POLLERR | POLLNVAL)) != 0)
            return false;
    }
    return true;
}

CClientSocket::ReadResult CClientSocket::ReadAvailable(CMsgReader& reader, std::size_t budget)
{
    constexpr std::size_t kPiece = 16384;
    std::size_t total = 0;
    while (total < budget) {
        // Straight into the reader's buffer, so that the bytes are copied only by the system.
        Read(reader.PrepareAppend(kPiece), kPiece);
        const wxUint32 got = LastReadCount();
        reader.CommitAppend(got);
        if (got > 0) {
            total += got;
            continue;
        }
        if (IsClosed())
            return ReadResult::Closed;
        if (LastError() == wxSOCKET_WOULDBLOCK || !Error())
            return ReadResult::Drained;
        return ReadResult::Failed;
    }
    return ReadResult::More;
}

void CClientSocket::OnReceive()
{
    m_pDoc->ProcessPendingRead();
}

void CClientSocket::OnClose()
{
    m_pDoc->OnSocketClosed();
}

void CClientSocket::Deleter::operator()(CClientSocket* socket) const
{
    // Destroy() stops the notifications, closes the socket and frees it once the current
    // event has been handled.
    socket->Destroy();
}
