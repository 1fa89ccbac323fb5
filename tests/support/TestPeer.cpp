/*
 * Runs a small TCP server on a thread of its own. The thread waits in poll for a client, for data
 * or for a wake-up through an eventfd, and is the one that accepts, receives and, while it runs,
 * closes. Test threads ask for an ending by setting m_ending and waking it, then wait on the
 * condition variable until it is carried out. The mutex guards the received bytes and the
 * requested ending, and keeps the client socket from being closed while Send duplicates it.
 */
#include "tests/support/TestPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

TestPeer::TestPeer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below. The socket
    // already listens when the thread starts, so a client may connect as soon as the constructor
    // returns.
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 4);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_thread = std::thread([this] { AcceptLoop(); });
}

TestPeer::~TestPeer()
{
    // The flag is set before the wake-up so that the thread sees it on its next pass. The sockets
    // are closed only after the join, when nothing polls them any more.
    m_stop = true;
    const uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
    int fd = m_client.exchange(-1);
    if (fd >= 0)
        ::close(fd);
    if (m_listen >= 0)
        ::close(m_listen);
    ::close(m_wake);
}

void TestPeer::CloseClient(int fd, Ending how)
{
    if (how == Ending::Reset) {
        // Lingering for zero seconds makes the final close send a reset instead of an orderly end.
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    } else if (how == Ending::Close) {
        ::shutdown(fd, SHUT_RDWR);
    }
    ::close(fd);
}

void TestPeer::AcceptLoop()
{
    while (!m_stop) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_ending != Ending::None) {
                const int fd = m_client.exchange(-1);
                if (fd >= 0)
                    CloseClient(fd, m_ending);
                // Cleared even when the client had already gone, since End waits for exactly this.
                m_ending = Ending::None;
                m_cv.notify_all();
            }
        }
        const int fd = m_client.load();
        pollfd p[2]{};
        // With a client connected the listening socket is not watched, so a second client waits in
        // the backlog until the first is gone.
        p[0].fd = fd >= 0 ? fd : m_listen;
        p[0].events = POLLIN;
        p[1].fd = m_wake;
        p[1].events = POLLIN;
        // The 20 ms limit also makes the loop look at m_stop and m_ending regularly without a
        // wake-up.
        if (::poll(p, 2, 20) <= 0)
            continue;
        if (p[1].revents) {
            uint64_t count = 0;
            (void)!::read(m_wake, &count, sizeof count);
            continue; // the ending first
        }
        if (fd < 0) {
            int c = ::accept(m_listen, nullptr, nullptr);
            if (c >= 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The flag describes the present client, so a new one clears it.
                m_clientClosed = false;
                m_client = c;
                m_cv.notify_all();
            }
            continue;
        }
        uint8_t buf[65536];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (n > 0) {
            m_received.insert(m_received.end(), buf, buf + n);
        } else {
            // The client is gone; the next one may connect.
            m_clientClosed = true;
            if (m_client.exchange(-1) == fd)
                CloseClient(fd, Ending::None);
        }
        m_cv.notify_all();
    }
}

void TestPeer::End(Ending how)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_client.load() < 0)
        return;
    m_ending = how;
    const uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
    // The wait releases the mutex, which the thread needs to carry out the ending. Close and Reset
    // thus return only after the socket has been dealt with.
    m_cv.wait(lock, [this] { return m_ending == Ending::None; });
}

bool TestPeer::WaitForClient(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_client.load() >= 0; });
}

bool TestPeer::Send(const std::vector<uint8_t>& bytes, std::size_t chunk, int pauseMs)
{
    // A number of its own, which only this call closes: the client may be closed meanwhile
    // (the writes fail then), and its number handed on, without this call noticing.
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int client = m_client.load();
        if (client < 0)
            return false;
        fd = ::dup(client);
    }
    if (fd < 0)
        return false;
    if (chunk == 0)
        chunk = bytes.size();
    // Ten bytes in chunks of 4 go out as 4, 4 and 2, with a pause after the first two. A short
    // write is made up for by continuing from what was really sent, and an empty vector sends
    // nothing and returns true.
    std::size_t sent = 0;
    bool ok = true;
    while (sent < bytes.size()) {
        std::size_t piece = std::min(chunk, bytes.size() - sent);
        // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise
        // SIGPIPE could end the test process.
        ssize_t n = ::send(fd, bytes.data() + sent, piece, MSG_NOSIGNAL);
        if (n <= 0) {
            ok = false;
            break;
        }
        sent += static_cast<std::size_t>(n);
        if (pauseMs > 0 && sent < bytes.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    ::close(fd);
    return ok;
}

void TestPeer::Close()
{
    End(Ending::Close);
}

void TestPeer::Reset()
{
    End(Ending::Reset);
}

std::vector<uint8_t> TestPeer::Received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::size_t TestPeer::ReceivedSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received.size();
}

void TestPeer::ClearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
}
