/*
 * Puts a server logic and the server built on it behind one object, with the server loop on a
 * second thread. Each constructor fills m_logic first and then calls Start, which dereferences it.
 * Stop ends the loop and joins the thread.
 */
#include "tests/support/ServerRunner.h"

#include "server/DemoLibrary.h"
#include "server/ZoneList.h"

ServerRunner::ServerRunner(std::size_t entries, bool lazy, std::chrono::milliseconds recordTimeout)
{
    MakeDemoLogic(entries, lazy);
    Start(recordTimeout);
}

ServerRunner::ServerRunner(const std::function<void(zserver::CZandrelServer&)>& configure, std::size_t entries)
{
    MakeDemoLogic(entries, false);
    Start(std::chrono::seconds(30), configure);
}

void ServerRunner::MakeDemoLogic(std::size_t entries, bool lazy)
{
    m_logic = std::make_unique<zserver::CServerLogic>(zserver::MakeDemoLibrary(), zserver::CSavedPlaylists(), "t", lazy);
    m_logic->Player().SetPlaylist(m_logic->Library().FirstTracks(entries));
    m_logic->Player().SetZones(zserver::ParseZoneList("Kitchen:1:Patio:0:"), {});
}

ServerRunner::ServerRunner(std::unique_ptr<zserver::CServerLogic> logic) : m_logic(std::move(logic)) { Start(); }

void ServerRunner::Start(std::chrono::milliseconds recordTimeout,
                         const std::function<void(zserver::CZandrelServer&)>& configure)
{
    m_server = std::make_unique<zserver::CZandrelServer>(*m_logic);
    m_server->SetRecordTimeout(recordTimeout);
    // An empty std::function throws when called, so the default argument has to be skipped.
    if (configure)
        configure(*m_server);
    std::string error;
    // Port 0 lets the system pick a free port, which Port() then reports.
    m_listening = m_server->Listen("127.0.0.1", 0, error);
    if (m_listening)
        m_thread = std::thread([this] { m_server->Run(); });
}

void ServerRunner::Stop()
{
    m_server->Stop();
    // The destructor calls Stop again after an explicit one; joining an already joined thread
    // would throw.
    if (m_thread.joinable())
        m_thread.join();
}

ServerRunner::~ServerRunner() { Stop(); }
