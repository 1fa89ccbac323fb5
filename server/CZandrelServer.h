// CZandrelServer: the stand-in server's connection handling. POSIX sockets and poll() on one
// thread, any number of clients at once: each is sent what a client is sent (the greeting, the
// answers to its requests), and every change of state goes to all of them. A client that does
// not finish a record it has begun within the record timeout is dropped; an idle one is kept,
// since a remote is idle most of the time.
#pragma once

#include "server/AccessRule.h"
#include "server/CClientConnection.h"
#include "server/CServerLogic.h"
#include "server/web/WebClients.h"

#include <atomic>
#include <chrono>
#include <cstdio>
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

    // Serves until Stop(). The logic is used from this thread only.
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

    // Browsers as clients of another kind: they hear every record the others hear and send
    // into the same logic (null: none). Set it before Run().
    void SetWebClients(IWebClients* web) { m_web = web; }

    int ClientsServed() const { return m_served.load(); }
    int ClientsConnected() const { return m_connected.load(); }

private:
    using Clock = std::chrono::steady_clock;

    void Accept(Clock::time_point now);
    void ReadClient(CClientConnection& client, Clock::time_point now);
    void Send(CClientConnection& client, const Records& records);
    void SendToAll(const Records& records, const CClientConnection* except = nullptr);
    void ServeWeb(Clock::time_point now);
    void DropLateRecords(Clock::time_point now);
    int NextWakeMs(Clock::time_point now) const;
    void Sweep();
    void Farewell();
    // `client` 0: a record for every client.
    void LogRecord(const char* dir, int client, const CMsg& msg) const;
    void LogLine(const std::string& line) const;

    CServerLogic& m_logic;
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
    std::FILE* m_log = nullptr;
    IWebClients* m_web = nullptr;
};

} // namespace zserver
