/*
 * Converts zone lists between structures and "name:flag:" text; names have no escaping, so one
 * with a ':' would not survive the round trip.
 */
#include "server/ZoneList.h"

namespace zserver {

std::vector<Zone> ParseZoneList(const std::string& text)
{
    std::vector<Zone> zones;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t colon = text.find(':', start);
        if (colon == std::string::npos)
            break;
        const std::size_t end = text.find(':', colon + 1);
        if (end == std::string::npos)
            break;
        // Only "1" means on; "Patio:yes:" gives a zone that is off.
        zones.push_back({text.substr(start, colon - start), text.substr(colon + 1, end - colon - 1) == "1"});
        start = end + 1;
    }
    return zones;
}

std::string FormatZoneList(const std::vector<Zone>& zones)
{
    std::string text;
    for (const Zone& z : zones)
        text += z.name + (z.on ? ":1:" : ":0:");
    return text;
}

} // namespace zserver
