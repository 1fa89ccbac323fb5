// The first start: no server stored yet and automatic connection on. Instead of trying the
// default host, the client waits a moment for servers on the network: exactly one found, it
// connects to it and stores it; none or several, it opens the settings sheet with the found
// ones listed, and connects to the server named there when the sheet closes with OK.
#pragma once

#include "link/CServerBrowser.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <vector>

class CMainFrame;
class CSettingsStore;
struct CAppSettings;

// No server in the settings file, none given on the command line, automatic connection on.
bool IsFirstStart(bool serverStored, bool serverGiven, bool autoConnect);

enum class FirstStartStep { ConnectToFound, OpenSettings };
FirstStartStep DecideFirstStart(const std::vector<FoundServer>& found);

// Takes `server` as the connection settings, and stores it as the settings sheet stores a
// typed server (server, port, automatic connection, the recent servers), with its id.
void StoreChosenServer(CSettingsStore& store, CAppSettings& app, const FoundServer& server);

// Runs the first start's wait on the frame's event loop.
class CFirstStart
{
public:
    static constexpr int kWaitMs = 2000;

    CFirstStart(CMainFrame& frame, CServerBrowser& browser, int waitMs = kWaitMs);
    // The auto-connect command arrived: starts the wait and takes the command over (true),
    // once; afterwards the command connects as always (false).
    bool Begin();
    bool IsWaiting() const { return m_timer.IsRunning(); }

private:
    void Finish();

    CMainFrame& m_frame;
    CServerBrowser& m_browser;
    int m_nWaitMs;
    bool m_bBegun = false;
    wxTimer m_timer;
};
