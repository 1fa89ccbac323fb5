// CAppSettings: the application object's values that the server link reads and changes.
#pragma once

#include <wx/string.h>

// A plain holder; the application object owns one and hands it to the document.
struct CAppSettings
{
    wxString m_strServer;          // host name or dotted IPv4 address of the server
    int m_nPort = 0;               // TCP port of the server
    bool m_bAutoConnect = false;   // connect at start and after device events
    wxString m_strSkin;            // name of the current skin
    bool m_bAutoRefresh = false;   // the server's automatic-refresh flag (memory only)
    int m_nRefreshInterval = 100;  // the server's refresh interval (memory only)
    wxString m_strZoneList;        // the zone list text last reported by the server
    wxString m_strCurrentZone;     // name of the current zone, empty when there is none

    // The server reported its zones; the zone list proper is built on this.
    virtual void SetZoneList(const wxString& zones, const wxString& current)
    {
        m_strZoneList = zones;
        m_strCurrentZone = current;
    }
    virtual void ClearZones()
    {
        m_strZoneList.clear();
        m_strCurrentZone.clear();
    }
    virtual ~CAppSettings() = default;
};
