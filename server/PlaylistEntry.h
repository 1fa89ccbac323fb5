// One entry of a playlist as the stand-in player holds it.
#pragma once

#include <string>

namespace zserver {

struct PlaylistEntry
{
    std::string title;
    std::string artist;
    std::string album;
    int length = -1;     // seconds; -1 when the library does not know the track
    int bitRate = 0;     // kbps
    int sampleRate = 0;  // kHz
    std::string uri{};   // the player's name for the file (MPD); empty for the simulated player

    // The text a client shows for the entry.
    std::string DisplayText() const { return artist.empty() ? title : artist + " - " + title; }
    bool operator==(const PlaylistEntry&) const = default;
};

// What the editor sends: an Item of a Playlist text.
struct PlaylistItem
{
    std::string title;
    std::string artist;
    std::string album;
};

} // namespace zserver
