/*
 * Converts between zones and their colon-separated text; the parser cuts each group at two
 * successive colons, and the formatter writes both.
 */
#include "link/ZoneList.h"

std::vector<CZone> ParseZoneList(const wxString& text)
{
    std::vector<CZone> zones;
    size_t start = 0;
    while (start < text.length()) {
        const size_t colon = text.find(':', start);
        if (colon == wxString::npos)
            break;
        const size_t end = text.find(':', colon + 1);
        if (end == wxString::npos)
            break; // no end for this group: stop rather than walk again from the start
        // In "Hall:1:Bar:0:" start 0, colon 4 and end 6 give "Hall" and on; the next group starts
        // at 7.
        zones.push_back({text.substr(start, colon - start), text.substr(colon + 1, end - colon - 1) == "1"});
        start = end + 1;
    }
    return zones;
}

wxString FormatZoneList(const std::vector<std::unique_ptr<CZone>>& zones)
{
    wxString text;
    for (const auto& zone : zones)
        text << zone->m_strName << (zone->m_bOn ? ":1:" : ":0:");
    return text;
}
