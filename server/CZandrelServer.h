// CZandrelServer: the stand-in server's connection handling. POSIX sockets and poll(); one
// client at a time. While a client is served, further clients wait in the listen backlog and
// are served in turn once it leaves; the server keeps listening until Stop().
#pragma once

#include "server/CRecordStream.h"
#include "server/CServerLogic.h"

#include <atomic>
#include <cstdio>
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

    // Serves until Stop(). The logic is used from this thread only.
    void Run();
    // Ends Run() soon; safe from any thread and from a signal handler. A connected client is
    // sent the end record first.
    void Stop();

    // One line per record received and sent, and per connection event, to `log` (null: none).
    void SetLog(std::FILE* log) { m_log = log; }

    int ClientsServed() const { return m_served.load(); }

private:
    void Accept();
    void ReadClient();
    void Queue(const Records& records);
    void Flush();
    void CloseClient(const char* why);
    void LogRecord(const char* dir, const CMsg& msg) const;

    CServerLogic& m_logic;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_client = -1;
    int m_port = 0;
    std::string m_host;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_served{0};
    CRecordStream m_in;
    std::vector<uint8_t> m_out;
    std::size_t m_outPos = 0;
    std::FILE* m_log = nullptr;
};

} // namespace zserver
