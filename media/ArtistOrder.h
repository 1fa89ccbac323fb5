// ArtistOrder: the library's artists as the tree lists them, made where the library is parsed so
// that the user interface does not read and sort every name itself.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

struct OrderedArtist
{
    std::string key;  // the name with its case folded
    std::string name; // as the library writes it (UTF-8)
    bool hasAlbums = false;
};

// The Artist children of `music` by name without regard to case, in document order among equal
// names. False, with `order` empty, when a child is not an element with a name (the tree then
// reads the document itself and reports where it stopped).
bool OrderArtists(pugi::xml_node music, std::vector<OrderedArtist>& order);
