#include "server/COutputQueue.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>

namespace zserver {

namespace {
// A record this small is copied behind the last segment of its own rather than kept apart, so
// that the news waiting for a slow client take little more than their bytes...
constexpr std::size_t kJoinBytes = 4096;
// ...as long as that segment stays small; copying onto it never moves much.
constexpr std::size_t kJoinedSegmentBytes = 64u << 10;
// Segments handed to the system in one call.
constexpr int kMaxIovecs = 64;
} // namespace

void COutputQueue::Push(CWireBytes bytes)
{
    for (WireSegment& s : bytes.Segments()) {
        const std::size_t size = s.Size();
        if (size == 0)
            continue;
        m_pending += size;
        WireSegment* back = m_segments.empty() ? nullptr : &m_segments.back();
        if (!s.shared && size <= kJoinBytes && back && !back->shared &&
            back->owned.size() + size <= kJoinedSegmentBytes) {
            back->owned.insert(back->owned.end(), s.owned.begin(), s.owned.end());
            continue;
        }
        m_segments.push_back(std::move(s));
    }
}

std::size_t COutputQueue::Send(int fd, std::size_t maxBytes, int& error)
{
    error = 0;
    std::size_t total = 0;
    while (m_pending > 0 && total < maxBytes) {
        iovec iov[kMaxIovecs];
        int count = 0;
        std::size_t want = 0;
        std::size_t skip = m_frontSent;
        for (auto it = m_segments.begin(); it != m_segments.end() && count < kMaxIovecs && want < maxBytes - total;
             ++it, skip = 0) {
            const std::size_t len = std::min(it->Size() - skip, maxBytes - total - want);
            iov[count].iov_base = const_cast<uint8_t*>(it->Data() + skip);
            iov[count].iov_len = len;
            ++count;
            want += len;
        }
        msghdr msg{};
        msg.msg_iov = iov;
        msg.msg_iovlen = static_cast<decltype(msg.msg_iovlen)>(count);
        const ssize_t sent = ::sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                error = errno;
            break;
        }
        Drop(static_cast<std::size_t>(sent));
        total += static_cast<std::size_t>(sent);
        // The socket took less than offered: it is full for now.
        if (static_cast<std::size_t>(sent) < want)
            break;
    }
    return total;
}

void COutputQueue::Drop(std::size_t sent)
{
    m_pending -= sent;
    while (sent > 0) {
        const std::size_t left = m_segments.front().Size() - m_frontSent;
        if (sent < left) {
            m_frontSent += sent;
            return;
        }
        sent -= left;
        m_segments.pop_front();
        m_frontSent = 0;
    }
}

void COutputQueue::Clear()
{
    // A deque keeps a block of its own when emptied; a fresh one holds nothing.
    std::deque<WireSegment>().swap(m_segments);
    m_frontSent = 0;
    m_pending = 0;
}

} // namespace zserver
