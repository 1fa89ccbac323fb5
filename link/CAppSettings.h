// CAppSettings: the application object's values that the server link reads and changes.
#pragma once

#include "link/CZone.h"

#include <wx/string.h>

#include <memory>
#include <vector>

// A plain holder; the application object owns one and hands it to the document.
struct CAppSettings
{
    wxString m_strServer;          // host name or dotted IPv4 address of the server
    int m_nPort = 0;               // TCP port of the server
    wxString m_strServerId;        // instance id of the server when chosen from those found, else empty
    bool m_bServerUnset = false;   // m_strServer is the default: nothing stored, given or picked yet
    bool m_bAutoConnect = false;   // connect at start and after device events
    wxString m_strSkin;            // name of the current skin
    bool m_bNotifyTrack = false;   // a desktop notification when the playing track changes
    bool m_bAutoRefresh = false;   // the server's automatic-refresh flag (memory only)
    int m_nRefreshInterval = 100;  // the server's refresh interval (memory only)

    // The zones the server reported, in its order, and the current one (null when there is
    // none). The pointer always points into m_zones: every change of the list goes through
    // the operations below.
    std::vector<std::unique_ptr<CZone>> m_zones;
    CZone* m_pCurrentZone = nullptr;

    CAppSettings() = default;
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;
    virtual ~CAppSettings() = default;

    // The server reported its zones (record 1008): the list is rebuilt from `list` and the
    // zone named `current` becomes current.
    void SetZoneList(const wxString& list, const wxString& current);
    // Deletes every zone; no zone is current.
    void ClearZones();
    // Empty name: no current zone; otherwise the first zone of that exact name, or none.
    void SelectCurrentZone(const wxString& name);
    // Makes the zone current when it belongs to the list; false (nothing changed) otherwise,
    // as for a zone of a list that has since been replaced.
    bool MakeZoneCurrent(CZone* zone);
    bool HasZone(const CZone* zone) const;

    // The zone list text of the zones as they are now (record 1009).
    wxString GetZoneListText() const;
    // The current zone's name, empty when there is none.
    wxString GetCurrentZoneName() const { return m_pCurrentZone ? m_pCurrentZone->m_strName : wxString(); }
};
