/*
 * Collects the artists with a folded copy of each name, so that folding is done once per artist
 * and not in each comparison of the sort.
 */
#include "media/ArtistOrder.h"

#include "media/LibraryNames.h"
#include "media/TextFold.h"

#include <algorithm>

bool OrderArtists(pugi::xml_node music, std::vector<OrderedArtist>& order)
{
    order.clear();
    for (pugi::xml_node artist = music.first_child(); artist; artist = artist.next_sibling()) {
        const pugi::xml_attribute name = artist.attribute(LibraryNames::kName);
        if (artist.type() != pugi::node_element || !name) {
            // Drops the artists collected so far, so the caller never gets a partial list.
            order.clear();
            return false;
        }
        OrderedArtist& a = order.emplace_back();
        a.name = name.value();
        a.key = FoldCase(a.name);
        a.hasAlbums = bool(artist.first_child());
    }
    std::stable_sort(order.begin(), order.end(), [](const OrderedArtist& a, const OrderedArtist& b) { return a.key < b.key; });
    return true;
}
