// CMpdZones: MPD's outputs as the zones clients pick from. The current zone is the one a
// client chose, remembered here; until one is chosen (or when it goes away), the first output
// that is on.
#pragma once

#include "link/codec/CMsg.h"
#include "server/CMpdConnection.h"

#include <string>
#include <vector>

namespace zserver {

class CMpdZones
{
public:
    // Reads the outputs; false when MPD could not be asked.
    bool Refresh(CMpdConnection& mpd);
    // Turns the outputs named in a zone list on or off, makes `current` the current zone when
    // it is one of them, and reads the outputs again.
    bool Select(CMpdConnection& mpd, const std::string& list, const std::string& current);
    // The zone list record (1008).
    CMsg Record() const;

private:
    bool Has(const std::string& zone) const;

    std::vector<MpdOutput> m_outputs;
    std::string m_current;
};

} // namespace zserver
