/*
 * Connects a blocking TCP socket to loopback and turns the byte stream into a queue of whole
 * records. Fill is where bytes come in: it appends them to m_buf, cuts off each complete record
 * and queues it, and the waiting methods call it until they have what they want or their deadline
 * passes. m_closed marks a stream ended by the other side, while m_fd below zero means no socket
 * at all.
 */
#include "tests/support/RecordClient.h"

#include "link/MsgCodes.h"

#include "link/codec/CMsgReader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

RecordClient::~RecordClient() { Close(); }

bool RecordClient::Connect(int port)
{
    // Drops the old socket with its unread bytes and records, so that they cannot mix with those
    // of the new connection.
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Has to come before connect, because TCP settles its window scaling during the handshake.
    if (m_receiveBuffer > 0)
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &m_receiveBuffer, sizeof m_receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        Close();
        return false;
    }
    m_closed = false;
    return true;
}

CServerExtensions RecordClient::Announcement(int timeoutMs)
{
    CServerExtensions announced;
    CMsg m;
    // This takes the first record off the queue even when its code is another one.
    if (Next(m, timeoutMs) && m.m_nCode == MSG_EXTENSIONS)
        announced.Announce(m.m_nValue1, m.m_strText1);
    return announced;
}

void RecordClient::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buf.clear();
    m_records.clear();
}

bool RecordClient::Send(const CMsg& msg) { return SendRaw(EncodeMsg(msg)); }

bool RecordClient::SendRaw(const std::vector<uint8_t>& bytes)
{
    std::size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        // send may accept only part of the bytes, hence the loop; MSG_NOSIGNAL turns a write to a
        // closed peer into an error return instead of a SIGPIPE that would end the test.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return m_fd >= 0;
}

// Reads what is there (waiting up to `timeoutMs` for the first byte) and splits off every
// complete record.
bool RecordClient::Fill(int timeoutMs)
{
    if (m_fd < 0 || m_closed)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    // A timeout and an ended stream both return false; callers look at m_closed to tell them
    // apart.
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    uint8_t chunk[65536];
    const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
        m_closed = true;
        return false;
    }
    m_byteCount += static_cast<std::size_t>(n);
    m_buf.insert(m_buf.end(), chunk, chunk + n);
    for (;;) {
        // Zero means that no complete record is there yet; the remainder stays in m_buf for the
        // next Fill to complete.
        const std::size_t size = MeasureRecord(m_buf.data(), m_buf.size());
        if (size == 0)
            break;
        Received r;
        r.bytes.assign(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(size));
        CMsgReader reader;
        reader.Append(r.bytes);
        reader.Next(r.msg);
        m_records.push_back(std::move(r));
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(size));
    }
    return true;
}

bool RecordClient::Next(Received& out, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // One Fill may bring only part of a record, so this loops against a deadline fixed at the
    // start. Records already queued are handed out even with a timeout of 0 or after the stream
    // has ended.
    while (m_records.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        if (!Fill(static_cast<int>(left.count())) && (m_closed || m_fd < 0))
            return false;
    }
    out = std::move(m_records.front());
    m_records.pop_front();
    return true;
}

bool RecordClient::Next(CMsg& out, int timeoutMs)
{
    Received r;
    if (!Next(r, timeoutMs))
        return false;
    out = r.msg;
    return true;
}

bool RecordClient::NextAfterAnnouncement(CMsg& out, int timeoutMs)
{
    CMsg first;
    if (!Next(first, timeoutMs) || first.m_nCode != MSG_EXTENSIONS)
        return false;
    // Each of the two waits gets the full timeout, so 5000 can take up to 10 seconds.
    return Next(out, timeoutMs);
}

bool RecordClient::WaitFor(int code, Received& out, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // Clamped to 0 so that records already queued are still looked through after the deadline.
        if (!Next(out, static_cast<int>(std::max<long long>(left.count(), 0))))
            return false;
        // End records with the same code are passed over too.
        if (out.msg.m_nCode == code && !out.msg.m_bEnd)
            return true;
    }
}

bool RecordClient::WaitFor(int code, CMsg& out, int timeoutMs)
{
    Received r;
    if (!WaitFor(code, r, timeoutMs))
        return false;
    out = r.msg;
    return true;
}

bool RecordClient::WaitClosed(int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_closed && m_fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Records that arrive during this wait stay queued for Next.
        Fill(static_cast<int>(left.count()));
    }
    return m_closed;
}

std::size_t RecordClient::TakeByteCount()
{
    const std::size_t n = m_byteCount;
    m_byteCount = 0;
    return n;
}
