#include "server/CClientConnection.h"

#include <sys/socket.h>
#include <unistd.h>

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
    while (m_fd >= 0 && total < maxBytes) {
        const ssize_t got = ::recv(m_fd, buf, sizeof buf, 0);
        if (got == 0) {
            Close("client closed the connection");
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
    return m_fd >= 0 ? ReadResult::Nothing : ReadResult::Closed;
}

bool CClientConnection::PartialSince(Clock::time_point& since) const
{
    if (m_fd < 0 || m_in.Buffered() == 0)
        return false;
    since = m_partialSince;
    return true;
}

bool CClientConnection::Queue(const std::vector<uint8_t>& bytes, std::size_t maxPending)
{
    if (m_fd < 0)
        return false;
    // What was left unread before counts: one record larger than the bound (the library of a
    // very large collection) is still sent to a client that reads.
    if (m_out.size() - m_outPos > maxPending) {
        Close("the client does not read what it is sent");
        return false;
    }
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    return true;
}

void CClientConnection::Flush()
{
    while (m_fd >= 0 && m_outPos < m_out.size()) {
        const ssize_t sent = ::send(m_fd, m_out.data() + m_outPos, m_out.size() - m_outPos, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                Close(std::strerror(errno));
            return;
        }
        m_outPos += static_cast<std::size_t>(sent);
    }
    if (m_outPos == m_out.size()) {
        m_out.clear();
        m_outPos = 0;
        // A large answer (the library) does not stay allocated for an idle client.
        if (m_out.capacity() > (1u << 20))
            m_out.shrink_to_fit();
    }
}

void CClientConnection::DiscardPending()
{
    m_out.clear();
    m_outPos = 0;
}

void CClientConnection::Close(std::string why)
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    m_why = std::move(why);
    m_in.Clear();
    m_out.clear();
    m_out.shrink_to_fit();
    m_outPos = 0;
}

} // namespace zserver
