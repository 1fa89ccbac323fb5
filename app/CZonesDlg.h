// CZonesDlg: "Zones", the modal dialog that shows the server's audio zones or the servers of the
// server list file, one list at a time. A double tap makes a zone current (the frame tells the
// server) or switches to another server (the frame disconnects and connects again).
#pragma once

#include "base/CRemDialog.h"
#include "link/CServerBrowser.h"

#include <memory>
#include <vector>

struct CAppSettings;
class wxButton;
class wxImageList;
class wxListCtrl;
class wxListEvent;

class CZonesDlg : public CRemDialog
{
public:
    static constexpr int IDC_ZONE_LIST = 1064;
    static constexpr int IDC_SERVER_LIST = 1066;
    static constexpr int IDC_TOGGLE = 1001;

    // `commands` receives the posted commands (the main frame): 32813 after a zone was made
    // current, 32773 and 32772 after a server was picked. `serverListPath` is the server list
    // file. Opening reads the file and fills both lists.
    CZonesDlg(wxWindow* parent, CAppSettings& app, wxEvtHandler* commands, const wxString& serverListPath);
    ~CZonesDlg() override;

    // The zone list rebuilt from the application's zones (also on the posted reload, 1000).
    void FillZoneList();
    // Reads the server list file into the server list; reports a file that cannot be read.
    void LoadServerList();
    // Servers found on the network, listed after those of the file (again whenever the list
    // changes). Picking one sets server and port, and keeps its id in memory.
    void SetFoundServers(const std::vector<FoundServer>& found);
    // What a double tap on each list does (nothing unless exactly one row is selected).
    void OnZoneDoubleTap();
    void OnServerDoubleTap();
    // Shows the other list.
    void OnTogglePage();

    wxListCtrl* GetZoneList() const { return m_pZoneList; }
    wxListCtrl* GetServerList() const { return m_pServerList; }
    wxButton* GetToggleButton() const { return m_pToggle; }
    // The state image (1 to 3) in front of a row of either list.
    static int GetStateImage(const wxListCtrl& list, long row);
    // The address of a row of the server list.
    wxString GetServerAddress(long row) const;

private:
    void OnListActivated(wxListEvent& event);
    void PostCommand(int id);
    static void SetStateImage(wxListCtrl& list, long row, int state);

    CAppSettings& m_app;
    wxEvtHandler* m_pCommands;
    wxString m_strServerListPath;
    wxListCtrl* m_pZoneList = nullptr;
    wxListCtrl* m_pServerList = nullptr;
    wxButton* m_pToggle = nullptr;
    std::unique_ptr<wxImageList> m_pImages;
    bool m_bPageFlag = false; // true: the next toggle shows the server list
    std::vector<FoundServer> m_found; // rows with item data N > 0 are m_found[N - 1]
    wxDECLARE_CLASS(CZonesDlg);
};
