// AlbumDigests: a digest of each album's text as it came from the wire, so that an album an
// update sends again unchanged is known without walking it.
//
// An album's digest covers the received bytes from its "<" up to the start of the next node in
// document order: the whole of the album's text and perhaps some of what follows it. Equal
// digests so mean equal albums; an album followed by other text than before only has another
// digest and is merged the long way.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

using AlbumDigest = std::uint64_t;

// The albums (children of the children of `music`) of a document parsed in place from a copy
// of `received`, with their digests, in document order. An album whose place in the text is
// not known gets none.
class UpdateDigests
{
public:
    void Build(pugi::xml_node music, std::string_view received);
    // The digest of `album`, an album of that document; false when it has none.
    bool Find(pugi::xml_node album, AlbumDigest& digest) const;
    bool Empty() const { return m_albums.empty(); }

private:
    struct Entry
    {
        std::ptrdiff_t offset; // of the album's name in the text
        AlbumDigest digest;
    };
    std::vector<Entry> m_albums; // by offset
};

// The digests of the library's albums that an update merged (the album holds what that
// update's album held), by node. Kept with the library and forgotten whenever an album might
// change another way.
class LibraryDigests
{
public:
    void Clear() { m_digests.clear(); }
    // True when `album` holds what an album of this digest holds.
    bool Holds(pugi::xml_node album, AlbumDigest digest) const;
    void Set(pugi::xml_node album, AlbumDigest digest) { m_digests[album.internal_object()] = digest; }
    void Forget(pugi::xml_node album) { m_digests.erase(album.internal_object()); }
    // Forgets the albums of `artist`.
    void ForgetChildren(pugi::xml_node artist);
    std::size_t Size() const { return m_digests.size(); }

private:
    std::unordered_map<const void*, AlbumDigest> m_digests;
};
