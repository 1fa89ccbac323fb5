// CZone: one audio zone as the server reports it. A value type; the application's settings own
// the zones of the current list.
#pragma once

#include <wx/string.h>

struct CZone
{
    wxString m_strName; // as the server gives it
    bool m_bOn = false; // the server's flag for the zone, shown as "on"

    bool operator==(const CZone&) const = default;
};
