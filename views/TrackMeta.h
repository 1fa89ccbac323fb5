// TrackMeta: the extra attributes of a current-playlist entry ("meta" extension) packed into
// one text per row, so that a long list keeps them in one buffer beside its row texts.
#pragma once

#include "link/TrackInfo.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

// The packed attributes of an entry element (name, artist, album, duration, key); empty when
// it has none of them.
std::string PackTrackMeta(pugi::xml_node item);

// The track of a row from its row text and packed attributes: the attributes where they are,
// the row text as the title where there is no name.
TrackInfo UnpackTrackMeta(std::string_view rowText, std::string_view packed);
