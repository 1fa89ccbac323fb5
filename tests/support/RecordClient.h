// RecordClient: a plain client socket on 127.0.0.1 that speaks records, for tests of the
// stand-in server. Every wait has a timeout; nothing here pumps an event loop.
#pragma once

#include "link/CServerExtensions.h"
#include "link/codec/CMsg.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class RecordClient
{
public:
    // A received record together with its bytes as they arrived.
    struct Received
    {
        CMsg msg;
        std::vector<uint8_t> bytes;
    };

    RecordClient() = default;
    ~RecordClient();
    RecordClient(const RecordClient&) = delete;
    RecordClient& operator=(const RecordClient&) = delete;

    bool Connect(int port);
    // The size of the system's receive buffer of the next connections (0: the system's own);
    // small, it keeps what the client does not read in the server.
    void SetReceiveBuffer(int bytes) { m_receiveBuffer = bytes; }
    bool Send(const CMsg& msg);
    bool SendRaw(const std::vector<uint8_t>& bytes);

    // The next record in arrival order.
    bool Next(Received& out, int timeoutMs = 5000);
    bool Next(CMsg& out, int timeoutMs = 5000);
    // The record after the server's announcement of its extensions (2000), which opens every
    // greeting: false when the first record is not that announcement.
    bool NextAfterAnnouncement(CMsg& out, int timeoutMs = 5000);
    // What the server announced in its first record (empty when that is not 2000).
    CServerExtensions Announcement(int timeoutMs = 5000);
    // The next record with `code`; records before it are dropped.
    bool WaitFor(int code, CMsg& out, int timeoutMs = 5000);
    bool WaitFor(int code, Received& out, int timeoutMs = 5000);
    // Until the server has closed the connection (end of stream or reset).
    bool WaitClosed(int timeoutMs = 5000);
    // Bytes received since the last call of this function (including those already parsed).
    std::size_t TakeByteCount();

    void Close();

private:
    bool Fill(int timeoutMs);

    int m_fd = -1;
    int m_receiveBuffer = 0;
    bool m_closed = false;
    std::vector<uint8_t> m_buf;
    std::deque<Received> m_records;
    std::size_t m_byteCount = 0;
};
