// CClientConnection: one connected client of the stand-in server: its socket, the records
// arriving from it and the bytes waiting to go to it. Non-blocking; the server's loop drives it.
#pragma once

#include "server/CRecordStream.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zserver {

class CClientConnection
{
public:
    using Clock = std::chrono::steady_clock;

    // Takes ownership of the connected socket `fd`.
    CClientConnection(int fd, int id, std::string peer);
    ~CClientConnection();
    CClientConnection(const CClientConnection&) = delete;
    CClientConnection& operator=(const CClientConnection&) = delete;

    int Fd() const { return m_fd; }
    int Id() const { return m_id; }
    const std::string& Peer() const { return m_peer; }
    bool Open() const { return m_fd >= 0; }
    // Why the connection was closed (empty while open).
    const std::string& WhyClosed() const { return m_why; }

    enum class ReadResult { Data, Nothing, Closed };
    // Reads what the socket holds, at most `maxBytes`, into the record stream.
    ReadResult Read(std::size_t maxBytes, Clock::time_point now);
    CRecordStream& Input() { return m_in; }

    // Since when the bytes of an incomplete record have been waiting; notes a record finished.
    void RecordTaken(Clock::time_point now) { m_partialSince = now; }
    bool PartialSince(Clock::time_point& since) const;

    // Appends encoded records to what is to be sent; false (and closed) when the client had
    // left more unread than `maxPending` bytes before them.
    bool Queue(const std::vector<uint8_t>& bytes, std::size_t maxPending);
    bool HasPending() const { return m_outPos < m_out.size(); }
    // Sends what the socket takes now.
    void Flush();
    // Drops what has not been sent yet (the client said goodbye).
    void DiscardPending();

    void Close(std::string why);

private:
    int m_fd;
    int m_id;
    std::string m_peer;
    std::string m_why;
    CRecordStream m_in;
    Clock::time_point m_partialSince{};
    std::vector<uint8_t> m_out;
    std::size_t m_outPos = 0;
};

} // namespace zserver
