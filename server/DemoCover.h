// DemoCover: the simulated player's cover art, drawn per album so that the demo has pictures
// without shipping any: colours and a pattern taken from the artist's and the album's names.
#pragma once

#include <string>

namespace zserver {

inline constexpr int kDemoCoverSize = 240;

// A PNG of kDemoCoverSize square pixels; the same names always give the same picture, two
// albums of one title by different artists different ones. Empty when encoding failed.
std::string DrawDemoCover(const std::string& artist, const std::string& album);

} // namespace zserver
