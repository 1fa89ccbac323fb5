// ServerRunner: the stand-in server in-process, on an ephemeral port on 127.0.0.1, served on
// its own thread for the lifetime of the object.
#pragma once

#include "server/CServerLogic.h"
#include "server/CZandrelServer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class ServerRunner
{
public:
    // The demo library, playlists in memory, the stamp token "t", a playlist of the first
    // `entries` tracks and the zones Kitchen (on) and Patio; an unfinished record waits at
    // most `recordTimeout` for the rest.
    explicit ServerRunner(std::size_t entries = 6, bool lazy = false,
                          std::chrono::milliseconds recordTimeout = std::chrono::seconds(30));
    // The same, with the server's limits set by `configure` before it runs.
    explicit ServerRunner(const std::function<void(zserver::CZandrelServer&)>& configure, std::size_t entries = 6);
    // Any logic; it must not be touched by the test while the server runs.
    explicit ServerRunner(std::unique_ptr<zserver::CServerLogic> logic);
    ~ServerRunner();

    int Port() const { return m_server->Port(); }
    bool Listening() const { return m_listening; }
    // Stops the server and waits for its thread.
    void Stop();
    zserver::CZandrelServer& Server() { return *m_server; }

private:
    void Start(std::chrono::milliseconds recordTimeout = std::chrono::seconds(30),
               const std::function<void(zserver::CZandrelServer&)>& configure = {});
    void MakeDemoLogic(std::size_t entries, bool lazy);

    std::unique_ptr<zserver::CServerLogic> m_logic;
    std::unique_ptr<zserver::CZandrelServer> m_server;
    std::thread m_thread;
    bool m_listening = false;
};
