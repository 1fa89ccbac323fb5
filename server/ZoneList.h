// Zones of the stand-in player and their list text "name:flag:name:flag:".
#pragma once

#include <string>
#include <vector>

namespace zserver {

struct Zone
{
    std::string name;
    bool on = false;
    bool operator==(const Zone&) const = default;
};

// Walks groups "name:flag:"; flag "1" is on, anything else off. A last group without its
// closing colon ends the walk (it is dropped).
std::vector<Zone> ParseZoneList(const std::string& text);

// Each zone as its name followed by ":1:" or ":0:".
std::string FormatZoneList(const std::vector<Zone>& zones);

} // namespace zserver
