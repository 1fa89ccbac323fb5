/*
 * Decides and runs the start that has no stored server. Begin probes for servers and starts a
 * one-shot timer; when it fires, Finish reads what the browser has collected and either stores and
 * connects to the single server or opens the settings. With a single server, the settings are
 * filled in before the document's OnConnect is called.
 */
#include "app/FirstStart.h"

#include "app/CMainFrame.h"
#include "app/CSettingsStore.h"
#include "app/SettingNames.h"
#include "app/SettingsDecisions.h"
#include "link/CZandrelDoc.h"

bool IsFirstStart(bool serverStored, bool serverGiven, bool autoConnect)
{
    return !serverStored && !serverGiven && autoConnect;
}

FirstStartStep DecideFirstStart(const std::vector<FoundServer>& found)
{
    return found.size() == 1 ? FirstStartStep::ConnectToFound : FirstStartStep::OpenSettings;
}

void StoreChosenServer(CSettingsStore& store, CAppSettings& app, const FoundServer& server)
{
    app.m_strServer = server.host;
    app.m_nPort = server.port;
    app.m_strServerId = server.id;
    app.m_bServerUnset = false;
    store.WriteString(SECTION_CNCT, VALUE_SERVER, app.m_strServer);
    store.WriteInt(SECTION_CNCT, VALUE_PORT, app.m_nPort);
    store.WriteInt(SECTION_CNCT, VALUE_AUTOCONN, app.m_bAutoConnect ? 1 : 0);
    store.WriteString(SECTION_CNCT, VALUE_SERVER_ID, app.m_strServerId);
    const char* const values[] = {VALUE_MRU1, VALUE_MRU2, VALUE_MRU3, VALUE_MRU4};
    const char* const defaults[] = {DEFAULT_MRU1, DEFAULT_MRU2, DEFAULT_MRU3, DEFAULT_MRU4};
    // The loops below index the four names and defaults by this list's size, so it must not have
    // more places than they do.
    RecentServers recent;
    for (size_t i = 0; i < recent.size(); ++i)
        recent[i] = store.ReadString(SECTION_CNCT, values[i], defaults[i]);
    // Without a result the stored names stay as they are; with one, every place is written again.
    if (const std::optional<RecentServers> updated = UpdateRecentServers(recent, server.host))
        for (size_t i = 0; i < updated->size(); ++i)
            store.WriteString(SECTION_CNCT, values[i], (*updated)[i]);
}

CFirstStart::CFirstStart(CMainFrame& frame, CServerBrowser& browser, int waitMs)
    : m_frame(frame), m_browser(browser), m_nWaitMs(waitMs)
{
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Finish(); });
}

bool CFirstStart::Begin()
{
    // The flag is never reset, so a second call returns false even while the timer is still
    // running.
    if (m_bBegun)
        return false;
    m_bBegun = true;
    m_browser.ProbeLocal();
    m_frame.ShowStatus("Looking for servers...");
    m_timer.StartOnce(m_nWaitMs);
    return true;
}

void CFirstStart::Finish()
{
    m_frame.ShowStatus(wxString());
    const std::vector<FoundServer> found = m_browser.Found();
    if (DecideFirstStart(found) == FirstStartStep::ConnectToFound) {
        StoreChosenServer(m_frame.GetStore(), m_frame.GetApp(), found.front());
        m_frame.GetDocument().OnConnect();
        return;
    }
    // The sheet lists what was found; the user picks or types. A server named there is the
    // one this start was waiting for: it is tried at once.
    m_frame.OnSettings();
    // Still unset after the sheet means that no server was named, so no connection is tried.
    if (!m_frame.GetApp().m_bServerUnset)
        m_frame.GetDocument().OnConnect();
}
