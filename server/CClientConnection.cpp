#include "server/CClientConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zserver {

namespace {
// Memory of a large answer is given back once it has gone, rather than kept for an idle client.
constexpr std::size_t kKeptOutputCapacity = 1u << 20;
} // namespace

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

CMsg CClientConnection::TakeHeld(Clock::time_point now)
{
    CMsg msg = std::move(*m_held);
    m_held.reset();
    // The time it waited is the server's, not the client's.
    m_partialSince = now;
    return msg;
}

void CClientConnection::Queue(const std::vector<uint8_t>& bytes, const std::string& key)
{
    if (m_fd < 0 || bytes.empty())
        return;
    if (!HasPending())
        m_lastProgress = Clock::now();
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    m_queuedTotal += bytes.size();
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
    std::size_t total = 0;
    while (m_fd >= 0 && m_outPos < m_out.size() && total < maxBytes) {
        const std::size_t want = std::min(m_out.size() - m_outPos, maxBytes - total);
        const ssize_t sent = ::send(m_fd, m_out.data() + m_outPos, want, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                Close(std::strerror(errno));
            break;
        }
        m_outPos += static_cast<std::size_t>(sent);
        m_sentTotal += static_cast<std::uint64_t>(sent);
        total += static_cast<std::size_t>(sent);
    }
    if (total > 0) {
        m_lastProgress = Clock::now();
        std::erase_if(m_answers, [this](const PendingAnswer& a) { return a.end <= m_sentTotal; });
    }
    if (m_outPos == m_out.size()) {
        m_out.clear();
        m_outPos = 0;
        if (m_out.capacity() > kKeptOutputCapacity)
            m_out.shrink_to_fit();
    } else if (m_outPos > kKeptOutputCapacity && m_outPos > m_out.size() / 2) {
        // What went is given back while the rest of a large answer waits.
        m_out.erase(m_out.begin(), m_out.begin() + static_cast<std::ptrdiff_t>(m_outPos));
        m_out.shrink_to_fit();
        m_outPos = 0;
    }
    return total;
}

void CClientConnection::DiscardPending()
{
    m_out.clear();
    m_out.shrink_to_fit();
    m_outPos = 0;
    m_answers.clear();
}

void CClientConnection::Close(std::string why)
{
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
