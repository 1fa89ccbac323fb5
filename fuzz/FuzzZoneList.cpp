// Feeds arbitrary zone lists to the client, as record 1008 brings them: the list text and the
// name of the current zone. The list is taken apart, the current zone picked, and the text the
// client sends back (record 1009) must read again as the same zones.
//
// Input: the list text, a NUL byte, the current zone's name (each UTF-8, else Windows-1252).
#include "fuzz/FuzzCheck.h"
#include "base/ProgramFiles.h"
#include "link/CAppSettings.h"
#include "link/ZoneList.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const wxString list = DecodeLocalText(input.substr(0, split));
    const wxString current = split == std::string::npos ? wxString() : DecodeLocalText(input.substr(split + 1));

    CAppSettings app;
    app.SetZoneList(list, current);
    if (app.m_pCurrentZone) {
        Check(app.HasZone(app.m_pCurrentZone));
        Check(app.GetCurrentZoneName() == current);
    }
    for (const auto& zone : app.m_zones)
        Check(!zone->m_strName.Contains(":"));

    const std::vector<CZone> again = ParseZoneList(app.GetZoneListText());
    Check(again.size() == app.m_zones.size());
    for (size_t i = 0; i < again.size(); ++i)
        Check(again[i] == *app.m_zones[i]);

    // Choosing zones by name, as the zones dialog does, keeps the pointer inside the list.
    for (const auto& zone : app.m_zones) {
        if (zone->m_strName.empty())
            continue; // an empty name means no current zone
        app.SelectCurrentZone(zone->m_strName);
        Check(app.m_pCurrentZone && app.m_pCurrentZone->m_strName == zone->m_strName);
    }
    return 0;
}
