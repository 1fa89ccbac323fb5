// TrackKey: the stable name of a track on the extension channel (the `key` attribute), by
// which clients ask for its cover art.
#pragma once

#include <string>

namespace zserver {

// The prefix of the simulated player's keys; a real player's key is its file name (MPD's URI).
inline constexpr const char* kDemoKeyPrefix = "demo:";

// `uri` when the player has one; else the simulated player's key of artist, album and title,
// in which a '/' or '\' of the names is escaped so that the three parts stay apart.
std::string TrackKey(const std::string& uri, const std::string& artist, const std::string& album,
                     const std::string& title);

} // namespace zserver
