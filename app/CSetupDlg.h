// CSetupDlg: the "Connection" page of the settings sheet: server (with the recent servers),
// port, automatic connection, the server's automatic refresh while connected, and how this
// device identifies itself on the network.
#pragma once

#include "app/SettingsDecisions.h"
#include "link/CServerBrowser.h"

#include <wx/panel.h>

class CSettingsStore;
struct CAppSettings;
class wxCheckBox;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;

class CSetupDlg : public wxPanel
{
public:
    static constexpr int IDC_PORT_LABEL = 1035;
    static constexpr int IDC_PORT = 1011;
    static constexpr int IDC_SERVER_LABEL = 1063;
    static constexpr int IDC_SERVER = 1030;
    static constexpr int IDC_AUTO_REFRESH = 1031;
    static constexpr int IDC_INTERVAL_LABEL = 1032;
    static constexpr int IDC_INTERVAL = 1009;
    static constexpr int IDC_AFTER_INTERVAL = 1033;
    static constexpr int IDC_AUTO_CONNECT = 1034;
    static constexpr int IDC_CLIENT_ID_LABEL = 1064;
    static constexpr int IDC_CLIENT_ID = 1036;
    static constexpr int IDC_NOTIFY_TRACK = 1037;

    // The recent-server list is read from and written to `store`; a reload takes the refresh
    // values from `app`.
    CSetupDlg(wxWindow* parent, CSettingsStore& store, const CAppSettings& app);

    // Members exchanged with the controls, in the order of the exchange. The frame fills them
    // before the sheet opens and reads them after OK.
    bool m_bConnected = false; // the document was connected when the sheet opened
    int m_nPort = 0;
    wxString m_strServer;
    bool m_bAutoRefresh = true;
    int m_nRefreshInterval = 100;
    wxString m_strClientId;
    bool m_bAutoConnect = false;
    bool m_bNotifyTrack = false;
    RecentServers m_mru;

    // First showing: the members into the controls, the enable states, the recent servers.
    void OnInitDialog();
    bool IsInitialised() const { return m_bInitialised; }
    // The controls into the members. A port or interval that is refused shows the message,
    // puts the focus back into the field and returns false; the members keep their values.
    bool TransferDataFromWindow() override;
    bool TransferDataToWindow() override;
    // After a successful exchange on OK: the recent-server list is updated and stored.
    void OnOK();
    // The server reported new refresh values (the frame posts 1000): reload them.
    void OnReloadRefresh();

    // Servers found on the network, listed by name after the recent ones (again whenever the
    // list changes). Picking one sets server and port as typing them would.
    void SetFoundServers(const std::vector<FoundServer>& found);
    const std::vector<FoundServer>& GetFoundServers() const { return m_found; }
    // The found server that the fields hold, picked and not changed since; empty otherwise.
    std::optional<FoundServer> GetChosenServer() const;

    wxComboBox* GetServerCombo() const { return m_pServer; }
    wxTextCtrl* GetPortEdit() const { return m_pPort; }
    wxTextCtrl* GetIntervalEdit() const { return m_pInterval; }
    wxCheckBox* GetAutoRefreshCheck() const { return m_pAutoRefresh; }
    wxCheckBox* GetAutoConnectCheck() const { return m_pAutoConnect; }
    wxCheckBox* GetNotifyTrackCheck() const { return m_pNotifyTrack; }
    wxStaticText* GetIntervalLabel() const { return m_pIntervalLabel; }
    wxStaticText* GetAfterInterval() const { return m_pAfterInterval; }
    wxStaticText* GetClientIdText() const { return m_pClientId; }

private:
    void OnAutoRefreshClicked();
    void OnAutoConnectClicked();
    void OnServerPicked();
    void ListFoundServers();
    void ApplyRefreshEnable();
    bool ReadIntField(wxTextCtrl* field, int min, int max, int& value);
    static void FocusField(wxTextCtrl* field);

    CSettingsStore& m_store;
    const CAppSettings& m_app;
    bool m_bInitialised = false;
    std::vector<FoundServer> m_found;
    std::optional<FoundServer> m_chosen;
    wxComboBox* m_pServer = nullptr;
    wxTextCtrl* m_pPort = nullptr;
    wxCheckBox* m_pAutoRefresh = nullptr;
    wxStaticText* m_pIntervalLabel = nullptr;
    wxTextCtrl* m_pInterval = nullptr;
    wxStaticText* m_pAfterInterval = nullptr;
    wxCheckBox* m_pAutoConnect = nullptr;
    wxCheckBox* m_pNotifyTrack = nullptr;
    wxStaticText* m_pClientId = nullptr;
};
