// CMpdGroupedListing: the library's artists and albums from MPD's grouped tag listing
// (`list album group albumartist`), without its songs: MPD sends one line per album instead of
// a dozen per song, and the tracks of an artist are asked for when a client opens it.
#pragma once

#include "server/CMpdConnection.h"
#include "server/CServerLibrary.h"

#include <string>
#include <vector>

namespace zserver {

// One name/value line of MPD's answer.
struct MpdPair
{
    std::string name;
    std::string value;
};

// The artists and albums of a grouped listing: an "AlbumArtist" line starts an artist (MPD
// gives the artist where a song has no album artist), each "Album" line under it is an album;
// other lines are passed over. The names are those of the whole listing: texts cleaned, a
// blank artist "Unknown Artist", a blank album "Unknown Album", sorted the same way, and what
// becomes the same name after that is one artist or album. Every album is marked for its
// tracks to be asked for.
std::vector<LibArtist> GroupedAlbums(const std::vector<MpdPair>& pairs);

// Asks MPD for the grouped listing; false (and `artists` untouched) when MPD refused or the
// connection broke.
bool ListGroupedAlbums(CMpdConnection& cmd, std::vector<LibArtist>& artists);

} // namespace zserver
