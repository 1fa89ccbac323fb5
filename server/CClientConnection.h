// CClientConnection: one connected client of the stand-in server: its socket, the records
// arriving from it and the bytes waiting to go to it. Non-blocking; the server's loop drives it
// and decides when the client's next record is served.
#pragma once

#include "server/COutputQueue.h"
#include "server/CRecordStream.h"
#include "server/CWireBytes.h"

#include <chrono>
#include <cstdint>
#include <optional>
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
    const CRecordStream& Input() const { return m_in; }
    // The peer closed its side; the records it sent before are still served.
    bool InputEnded() const { return m_inputEnded; }

    // Since when the bytes of an incomplete record have been waiting; notes a record finished.
    void RecordTaken(Clock::time_point now) { m_partialSince = now; }
    bool PartialSince(Clock::time_point& since) const;

    // A record taken from the stream that waits for its turn (its answer would not fit yet).
    // While one waits, nothing behind it is served, and the unfinished-record clock stands.
    void Hold(CMsg msg) { m_held = std::move(msg); }
    bool IsHolding() const { return m_held.has_value(); }
    const CMsg* Held() const { return m_held ? &*m_held : nullptr; }
    CMsg TakeHeld(Clock::time_point now);

    // Appends encoded records to what is to be sent; shared bytes are referenced, not copied.
    // `key` names the request they answer (empty: none), so that the same request is not
    // answered again while this waits.
    void Queue(CWireBytes bytes, const std::string& key = {});
    bool HasPending() const { return !m_out.Empty(); }
    std::size_t PendingBytes() const { return m_out.Pending(); }
    // True while the answer to the request named `key` is being made or has not been taken
    // by the client.
    bool AnswerPending(const std::string& key) const;

    // Records handed to the player and not answered yet.
    void Asked(const std::string& key);
    void Answered(const std::string& key);
    int InFlight() const { return m_inFlight; }
    // The greeting has been queued; news for every client reach this one only from then on.
    void SetGreeted() { m_greeted = true; }
    bool IsGreeted() const { return m_greeted; }
    // Since when the client has taken nothing while bytes waited for it.
    Clock::time_point StalledSince() const { return m_lastProgress; }
    // Sends what the socket takes now, at most `maxBytes`; the count sent.
    std::size_t Flush(std::size_t maxBytes = SIZE_MAX);
    // Drops what has not been sent yet (the client said goodbye).
    void DiscardPending();

    void Close(std::string why);

private:
    int m_fd;
    int m_id;
    std::string m_peer;
    std::string m_why;
    CRecordStream m_in;
    bool m_inputEnded = false;
    Clock::time_point m_partialSince{};
    std::optional<CMsg> m_held;
    COutputQueue m_out;
    // Bytes ever queued and ever sent, so that a waiting answer is known by where it ends.
    std::uint64_t m_queuedTotal = 0;
    std::uint64_t m_sentTotal = 0;
    struct PendingAnswer
    {
        std::uint64_t end;
        std::string key;
    };
    std::vector<PendingAnswer> m_answers;
    std::vector<std::string> m_askedKeys;
    int m_inFlight = 0;
    bool m_greeted = false;
    Clock::time_point m_lastProgress{};
};

} // namespace zserver
