/*
 * Moves bytes between one client's socket and its input and output queues. Read fills the record
 * stream, Queue appends answers and Flush sends them, while two running byte totals tell which
 * answers have left. Asked and Answered bracket the making of an answer, and Queue tracks it from
 * there until it is sent. Close, also reached from socket errors, drops the descriptor and
 * everything buffered.
 */
#include "server/CClientConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zserver {

CClientConnection::CClientConnection(int fd, int id, std::string peer) : m_fd(fd), m_id(id), m_peer(std::move(peer)) {}

CClientConnection::~CClientConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

CClientConnection::ReadResult CClientConnection::Read(std::size_t maxBytes, Clock::time_point now)
{
    uint8_t buf[65536];
    std::size_t total = 0;
    while (m_fd >= 0 && !m_inputEnded && total < maxBytes) {
        const ssize_t got = ::recv(m_fd, buf, std::min(sizeof buf, maxBytes - total), 0);
        // End of input leaves the descriptor open, so that waiting answers can still be sent.
        if (got == 0) {
            m_inputEnded = true;
            break;
        }
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                Close(std::strerror(errno));
            break;
        }
        // The clock starts with the first byte into an empty stream; later pieces of the same
        // record do not restart it.
        if (m_in.Buffered() == 0)
            m_partialSince = now;
        m_in.Append(buf, static_cast<std::size_t>(got));
        total += static_cast<std::size_t>(got);
    }
    // Records that arrived before the close are still served.
    if (total > 0)
        return ReadResult::Data;
    return m_fd >= 0 && !m_inputEnded ? ReadResult::Nothing : ReadResult::Closed;
}

bool CClientConnection::PartialSince(Clock::time_point& since) const
{
    if (m_fd < 0 || m_held || m_in.Buffered() == 0)
        return false;
    since = m_partialSince;
    return true;
}

// Call only while IsHolding is true. A moved-from optional still has a value, hence the reset.
CMsg CClientConnection::TakeHeld(Clock::time_point now)
{
    CMsg msg = std::move(*m_held);
    m_held.reset();
    // The time it waited is the server's, not the client's.
    m_partialSince = now;
    return msg;
}

void CClientConnection::Queue(CWireBytes bytes, const std::string& key)
{
    const std::size_t size = bytes.Size();
    if (m_fd < 0 || size == 0)
        return;
    // Without this, time spent with nothing to send would count as a stall.
    if (!HasPending())
        m_lastProgress = Clock::now();
    m_out.Push(std::move(bytes));
    m_queuedTotal += size;
    // After 100 and then 50 bytes the answers end at 100 and 150; once 120 are sent, Flush forgets
    // only the first.
    if (!key.empty())
        m_answers.push_back({m_queuedTotal, key});
}

bool CClientConnection::AnswerPending(const std::string& key) const
{
    return std::find(m_askedKeys.begin(), m_askedKeys.end(), key) != m_askedKeys.end() ||
           std::any_of(m_answers.begin(), m_answers.end(), [&](const PendingAnswer& a) { return a.key == key; });
}

void CClientConnection::Asked(const std::string& key)
{
    ++m_inFlight;
    if (!key.empty())
        m_askedKeys.push_back(key);
}

void CClientConnection::Answered(const std::string& key)
{
    if (m_inFlight > 0)
        --m_inFlight;
    if (const auto it = std::find(m_askedKeys.begin(), m_askedKeys.end(), key); !key.empty() && it != m_askedKeys.end())
        m_askedKeys.erase(it);
}

std::size_t CClientConnection::Flush(std::size_t maxBytes)
{
    if (m_fd < 0)
        return 0;
    int error = 0;
    const std::size_t total = m_out.Send(m_fd, maxBytes, error);
    if (total > 0) {
        m_sentTotal += total;
        m_lastProgress = Clock::now();
        std::erase_if(m_answers, [this](const PendingAnswer& a) { return a.end <= m_sentTotal; });
    }
    if (error != 0)
        Close(std::strerror(error));
    return total;
}

void CClientConnection::DiscardPending()
{
    m_out.Clear();
    m_answers.clear();
}

void CClientConnection::Close(std::string why)
{
    // A second call changes nothing, so the first reason is kept.
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    m_why = std::move(why);
    m_in.Clear();
    m_held.reset();
    DiscardPending();
}

} // namespace zserver
