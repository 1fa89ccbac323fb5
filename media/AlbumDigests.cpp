/*
 * Hashes each album's slice of the received text, so a merge can tell whether a library album
 * already holds the same content. Build appends entries in document order, which keeps the offsets
 * rising as Find's binary search needs. LibraryDigests keys by node address, so entries must be
 * forgotten before their nodes are freed.
 */
#include "media/AlbumDigests.h"

#include <xxhash.h>

#include <algorithm>

void UpdateDigests::Build(pugi::xml_node music, std::string_view received)
{
    m_albums.clear();
    const auto size = static_cast<std::ptrdiff_t>(received.size());
    for (pugi::xml_node artist = music.first_child(); artist; artist = artist.next_sibling()) {
        for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling()) {
            if (album.type() != pugi::node_element)
                continue;
            const std::ptrdiff_t name = album.offset_debug();
            if (name < 1 || name > size || received[static_cast<std::size_t>(name - 1)] != '<')
                continue;
            // The end: where the next node in document order starts, or the text's end.
            pugi::xml_node at = album;
            // An artist's last album has no next sibling, so climb until an ancestor has one, such
            // as the next artist.
            while (at && !at.next_sibling())
                at = at.parent();
            std::ptrdiff_t end = at ? at.next_sibling().offset_debug() : size;
            if (end < name || end > size)
                continue;
            const char* from = received.data() + name - 1;
            // An element's offset is that of its name, so the slice takes in the next "<": in
            // "<A/><B/>" name is 1 and end is 5, and the 5 bytes "<A/><" are hashed.
            m_albums.push_back(Entry{name, XXH3_64bits(from, static_cast<std::size_t>(end - name + 1))});
        }
    }
}

bool UpdateDigests::Find(pugi::xml_node album, AlbumDigest& digest) const
{
    const std::ptrdiff_t offset = album.offset_debug();
    const auto it = std::lower_bound(m_albums.begin(), m_albums.end(), offset,
                                     [](const Entry& e, std::ptrdiff_t o) { return e.offset < o; });
    if (offset < 0 || it == m_albums.end() || it->offset != offset)
        return false;
    digest = it->digest;
    return true;
}

bool LibraryDigests::Holds(pugi::xml_node album, AlbumDigest digest) const
{
    const auto it = m_digests.find(album.internal_object());
    return it != m_digests.end() && it->second == digest;
}

void LibraryDigests::ForgetChildren(pugi::xml_node artist)
{
    if (m_digests.empty())
        return;
    for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling())
        m_digests.erase(album.internal_object());
}
