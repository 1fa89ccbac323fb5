// COutputQueue: what a connection has yet to send, as the segments it was given, in order. It
// sends from the front and drops each segment once it has gone, so that a large answer is never
// copied, moved or reallocated while it leaves; a shared segment costs a reference.
#pragma once

#include "server/CWireBytes.h"

#include <cstddef>
#include <deque>

namespace zserver {

class COutputQueue
{
public:
    // Appends the segments behind those waiting; small ones of its own join the last one.
    void Push(CWireBytes bytes);

    // The bytes not sent yet.
    std::size_t Pending() const { return m_pending; }
    bool Empty() const { return m_pending == 0; }

    // Sends what the non-blocking socket `fd` takes now, at most `maxBytes`; the count sent.
    // `error` is the socket's error when it failed (0 otherwise).
    std::size_t Send(int fd, std::size_t maxBytes, int& error);

    // Drops what waits and gives its memory back.
    void Clear();

private:
    void Drop(std::size_t sent);

    std::deque<WireSegment> m_segments;
    // How much of the front segment has gone.
    std::size_t m_frontSent = 0;
    std::size_t m_pending = 0;
};

} // namespace zserver
