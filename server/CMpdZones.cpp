/*
 * Presents MPD's outputs as zones, matched by their ZoneName form, not the raw name. Select
 * switches outputs and then calls Refresh, which rereads them and settles the current zone. Record
 * uses only what the last Refresh stored.
 */
#include "server/CMpdZones.h"

#include "link/MsgCodes.h"
#include "server/ServerText.h"
#include "server/ZoneList.h"

#include <mpd/client.h>

#include <algorithm>

namespace zserver {

bool CMpdZones::Has(const std::string& zone) const
{
    return std::any_of(m_outputs.begin(), m_outputs.end(), [&](const MpdOutput& o) { return ZoneName(o.name) == zone; });
}

bool CMpdZones::Refresh(CMpdConnection& mpd)
{
    if (!mpd.Outputs(m_outputs))
        return false;
    // A current zone is kept while its output exists, even switched off. Otherwise the first
    // enabled output is taken, then the first of all, then an empty name.
    if (m_current.empty() || !Has(m_current)) {
        const auto on = std::find_if(m_outputs.begin(), m_outputs.end(), [](const MpdOutput& o) { return o.enabled; });
        m_current = on != m_outputs.end() ? ZoneName(on->name) : m_outputs.empty() ? "" : ZoneName(m_outputs[0].name);
    }
    return true;
}

bool CMpdZones::Select(CMpdConnection& mpd, const std::string& list, const std::string& current)
{
    // Only MPD's own outputs exist; names it does not know are passed over.
    for (const Zone& z : ParseZoneList(list))
        for (const MpdOutput& o : m_outputs)
            if (mpd.Open() && ZoneName(o.name) == z.name && o.enabled != z.on) {
                if (z.on)
                    mpd_run_enable_output(mpd.Get(), o.id);
                else
                    mpd_run_disable_output(mpd.Get(), o.id);
                // Clears a refusal so that the next output can still be switched; a broken
                // connection makes the Open() test above skip the rest.
                mpd.Check();
            }
    if (Has(current))
        m_current = current;
    return Refresh(mpd);
}

CMsg CMpdZones::Record() const
{
    std::vector<Zone> zones;
    for (const MpdOutput& o : m_outputs)
        zones.push_back({ZoneName(o.name), o.enabled});
    return CMsg(MSG_ZONE_LIST, 0, 0, ToWx(FormatZoneList(zones)), ToWx(m_current));
}

} // namespace zserver
