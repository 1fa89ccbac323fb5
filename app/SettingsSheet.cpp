/*
 * Runs the sheet on copies: the connection values go from the application object into the page and
 * come back only when the modal loop ends with OK. They are then set in the application object and
 * written to the store, except for the refresh pair, which goes to the server instead. While the
 * sheet is open, the server browser and the frame can both reach the page, and both ties are cut
 * before the sheet is destroyed on return.
 */
#include "app/SettingsSheet.h"

#include "app/CHardwarePage.h"
#include "app/CMainFrame.h"
#include "app/CRemPropertySheet.h"
#include "app/CSettingsStore.h"
#include "app/CSetupDlg.h"
#include "app/SettingNames.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"

#include <wx/bookctrl.h>

void RunSettingsSheet(CMainFrame& frame)
{
    CAppSettings& app = frame.GetApp();
    CSettingsStore& store = frame.GetStore();
    CRemPropertySheet sheet(&frame, "Settings...", 0);
    auto* buttons = new CHardwarePage(sheet.GetBookCtrl(), frame);
    auto* setup = new CSetupDlg(sheet.GetBookCtrl(), store, app);
    setup->m_strServer = app.m_strServer;
    setup->m_nPort = app.m_nPort;
    setup->m_bAutoConnect = app.m_bAutoConnect;
    setup->m_bNotifyTrack = app.m_bNotifyTrack;
    setup->m_bAutoRefresh = app.m_bAutoRefresh;
    setup->m_nRefreshInterval = app.m_nRefreshInterval;
    setup->m_bConnected = frame.GetDocument().IsConnected();
    setup->m_strClientId = GetClientIdentification();
    sheet.AddPage(setup, "Connection");
    sheet.AddPage(buttons, "Buttons");

    // Servers found on the network join the recent ones, and follow the browser while it runs.
    CServerBrowser* browser = frame.GetDocument().Browser();
    int listener = 0;
    if (browser) {
        setup->SetFoundServers(browser->Found());
        // The callback holds plain pointers, so it has to be removed before the page goes away
        // with the sheet.
        listener = browser->AddListener([setup, browser] { setup->SetFoundServers(browser->Found()); });
        // Comes after AddListener, so that a change in the found servers can already reach the
        // page.
        browser->ProbeLocal();
    }

    frame.SetSetupPage(setup);
    const bool ok = sheet.ShowModal() == wxID_OK;
    if (browser)
        browser->RemoveListener(listener);
    if (ok) {
        // A server picked from the found ones keeps its id, to be found again at a new address.
        const std::optional<FoundServer> chosen = setup->GetChosenServer();
        app.m_strServer = setup->m_strServer;
        app.m_nPort = setup->m_nPort;
        app.m_bAutoRefresh = setup->m_bAutoRefresh;
        app.m_nRefreshInterval = setup->m_nRefreshInterval;
        app.m_bAutoConnect = setup->m_bAutoConnect;
        app.m_bNotifyTrack = setup->m_bNotifyTrack;
        store.WriteString(SECTION_CNCT, VALUE_SERVER, app.m_strServer);
        store.WriteInt(SECTION_CNCT, VALUE_PORT, app.m_nPort);
        store.WriteInt(SECTION_CNCT, VALUE_AUTOCONN, app.m_bAutoConnect ? 1 : 0);
        // Without a picked server the id is emptied, so an earlier server's id does not stay
        // beside a newly typed address.
        app.m_strServerId = chosen ? chosen->id : wxString();
        app.m_bServerUnset = false;
        store.WriteString(SECTION_CNCT, VALUE_SERVER_ID, app.m_strServerId);
        store.WriteInt(SECTION_MISC, VALUE_NOTIFY_TRACK, app.m_bNotifyTrack ? 1 : 0);
        // Dropped when not connected.
        frame.GetDocument().SendCommand(MSG_AUTO_REFRESH, app.m_bAutoRefresh ? 1 : 0, app.m_nRefreshInterval);
    }
    frame.SetSetupPage(nullptr);
}
