/*
 * Keeps the zone list and the pointer to the current zone in step: changes to the list clear the
 * pointer first, and it is only ever set to a zone the list owns.
 */
#include "link/CAppSettings.h"

#include "link/ZoneList.h"

#include <algorithm>

void CAppSettings::SetZoneList(const wxString& list, const wxString& current)
{
    ClearZones();
    for (CZone& zone : ParseZoneList(list))
        m_zones.push_back(std::make_unique<CZone>(std::move(zone)));
    SelectCurrentZone(current);
}

void CAppSettings::ClearZones()
{
    m_pCurrentZone = nullptr;
    m_zones.clear();
}

void CAppSettings::SelectCurrentZone(const wxString& name)
{
    m_pCurrentZone = nullptr;
    if (name.empty())
        return;
    const auto found = std::find_if(m_zones.begin(), m_zones.end(),
                                    [&](const auto& zone) { return zone->m_strName == name; });
    if (found != m_zones.end())
        m_pCurrentZone = found->get();
}

bool CAppSettings::HasZone(const CZone* zone) const
{
    // Compares addresses only, so a pointer to a zone of a replaced list can be asked about
    // without looking into it.
    return zone && std::any_of(m_zones.begin(), m_zones.end(), [&](const auto& z) { return z.get() == zone; });
}

bool CAppSettings::MakeZoneCurrent(CZone* zone)
{
    if (!HasZone(zone))
        return false;
    m_pCurrentZone = zone;
    return true;
}

wxString CAppSettings::GetZoneListText() const
{
    return FormatZoneList(m_zones);
}
