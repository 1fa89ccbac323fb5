// The zone list text of records 1008 and 1009, and the pictures the lists show in front of a
// zone or a server.
//
// The text is a run of groups "name:flag:" with nothing between them; the flag "1" means on,
// any other text off. A name cannot hold a colon: the first colon of a group ends its name.
#pragma once

#include "link/CZone.h"

#include <memory>
#include <vector>

// Walks the groups in order. The walk stops where no further colon is found, so a last group
// without its closing colon (or a lone name) is dropped.
std::vector<CZone> ParseZoneList(const wxString& text);

// Each zone's name followed by ":1:" when it is on, else ":0:".
wxString FormatZoneList(const std::vector<std::unique_ptr<CZone>>& zones);

// State images of the zones and servers lists (1-based, as the image strip is numbered).
inline constexpr int STATE_IMAGE_OFF = 1;     // white disc with a black ring: zone off, other server
inline constexpr int STATE_IMAGE_CURRENT = 2; // checkered disc: the current zone or server
inline constexpr int STATE_IMAGE_ON = 3;      // yellow disc: zone on

// The current zone shows as current whatever its flag; the others as on or off.
inline int ZoneStateImage(bool current, bool on)
{
    return current ? STATE_IMAGE_CURRENT : on ? STATE_IMAGE_ON : STATE_IMAGE_OFF;
}
