// CZandrelServer: the stand-in server's connection handling. POSIX sockets and poll() on one
// thread, any number of clients at once: each is sent what a client is sent (the greeting, the
// answers to its requests), and every change of state goes to all of them. A client that does
// not finish a record it has begun within the record timeout is dropped; an idle one is kept,
// since a remote is idle most of the time.
//
// No client can starve the others or the server's memory:
// - Each turn of the loop serves each client a bounded slice: a few records, a bounded read.
// - A client's next request is served only once it has taken most of what it was sent, and an
//   answer that would take the unsent output of all clients beyond the budget waits until it
//   fits; the same request is not answered twice while its answer waits.
// - A client that takes nothing of its waiting output for the stall timeout is dropped.
#pragma once

#include "server/AccessRule.h"
#include "server/CClientConnection.h"
#include "server/CPlayerWorker.h"
#include "server/CServerLogic.h"
#include "server/web/WebClients.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zserver {

class CZandrelServer
{
public:
    explicit CZandrelServer(CServerLogic& logic);
    ~CZandrelServer();
    CZandrelServer(const CZandrelServer&) = delete;
    CZandrelServer& operator=(const CZandrelServer&) = delete;

    // Binds and listens; port 0 picks a free port. False with `error` set on failure.
    bool Listen(const std::string& bind, int port, std::string& error);
    int Port() const { return m_port; }
    // "host:port" as bound, numeric ("[::1]:7060" for IPv6).
    std::string Address() const;
    // The address as bound, numeric ("127.0.0.1", "::").
    const std::string& Host() const { return m_host; }

    // Serves until Stop(). The logic is used from the player's thread only (CPlayerWorker),
    // which runs while this does.
    void Run();
    // Ends Run() soon; safe from any thread and from a signal handler. Every connected client
    // is sent the end record first.
    void Stop();

    // Who may connect (default: anyone). A connection from elsewhere is closed at accept, with
    // one line on standard error.
    void SetAccessRule(AccessRule rule) { m_access = std::move(rule); }
    const AccessRule& Access() const { return m_access; }

    // One line per record received and sent, and per connection event, to `log` (null: none).
    void SetLog(std::FILE* log) { m_log = log; }

    // How long the bytes of an unfinished record may wait for the rest (default 30 s); set it
    // before Run().
    void SetRecordTimeout(std::chrono::milliseconds timeout) { m_recordTimeout = timeout; }
    // The unsent output of all clients together (default 64 MiB), and how long a client may
    // take nothing of its waiting output (default 30 s); set them before Run().
    static constexpr std::size_t kOutputBudget = 64u << 20;
    void SetOutputBudget(std::size_t bytes) { m_budget = bytes; }
    void SetStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }
    // The size of each client socket's send buffer in the system (0: the system's own); tests
    // make it small so that unsent output stays in the server where they can see it.
    void SetSendBufferBytes(int bytes) { m_sendBuffer = bytes; }
    // The unsent output of all clients at the end of the last turn.
    std::size_t PendingOutput() const { return m_pendingOutput.load(); }
    // Requests not answered because the same answer was still waiting.
    int RepeatsDropped() const { return m_repeatsDropped.load(); }

    // Events worth a line whether or not the records are logged (a client dropped for not
    // reading, the player lost or back), to `log` (default stderr; null: none).
    void SetNoticeLog(std::FILE* log) { m_notice = log; }

    // Browsers as clients of another kind: they hear every record the others hear and send
    // into the same logic (null: none). Set it before Run().
    void SetWebClients(IWebClients* web) { m_web = web; }

    int ClientsServed() const { return m_served.load(); }
    int ClientsConnected() const { return m_connected.load(); }

private:
    using Clock = std::chrono::steady_clock;

    void Accept(Clock::time_point now);
    // One turn's slice of one client: reads a bounded amount, serves a few records; true when
    // more of its records wait for the next turn.
    bool ServeClient(CClientConnection& client, Clock::time_point now, bool readable);
    // Hands a record to the player (a ping is answered here).
    void ServeRecord(CClientConnection& client, CMsg&& msg);
    // The record's answer would not fit yet: the client's earlier output waits, or the budget.
    bool MustWait(const CClientConnection& client, const CMsg& msg) const;
    std::size_t TotalPending() const;
    bool WantsInput(const CClientConnection& client) const;
    void Send(CClientConnection& client, const Records& records, const std::string& key = {});
    // The player's answers and news, to those they are for.
    void TakeResults();
    CClientConnection* Find(int id);
    // To every client but `except` and the web client numbered `exceptWeb` (0: none).
    void SendToAll(const Records& records, const CClientConnection* except = nullptr, int exceptWeb = 0);
    // The browsers' events: their records go to the player as the others' do.
    void ServeWeb();
    void DropLateRecords(Clock::time_point now);
    void DropStalled(Clock::time_point now);
    int NextWakeMs(Clock::time_point now) const;
    void Sweep();
    void Farewell();
    // `client` 0: a record for every client.
    void LogRecord(const char* dir, int client, const CMsg& msg) const;
    void LogLine(const std::string& line) const;
    void LogNotice(const std::string& line) const;

    CServerLogic& m_logic;
    CPlayerWorker m_player;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::string m_host;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_served{0};
    std::atomic<int> m_connected{0};
    AccessRule m_access;
    int m_nextId = 0;
    std::vector<std::unique_ptr<CClientConnection>> m_clients;
    Clock::time_point m_acceptPausedUntil{};
    std::chrono::milliseconds m_recordTimeout{30000};
    std::chrono::milliseconds m_stallTimeout{30000};
    std::size_t m_budget = kOutputBudget;
    int m_sendBuffer = 0;
    // The size the last answer to each kind of request had, to judge whether the next fits.
    std::map<int, std::size_t> m_answerSizes;
    std::atomic<std::size_t> m_pendingOutput{0};
    std::atomic<int> m_repeatsDropped{0};
    bool m_moreWork = false;
    std::FILE* m_log = nullptr;
    std::FILE* m_notice = stderr;
    IWebClients* m_web = nullptr;
};

} // namespace zserver
