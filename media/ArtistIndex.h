// ArtistIndex: the library's artists by name, kept with the library document.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The first artist in document order for each name, as the selection of an artist by name finds
// it. Built once per load of the library and kept right through merges, replaced artists and
// rebuilt documents, so that a merge costs what the update holds and not what the library does.
// A small open-addressing table of (hash tag, entry) words keeps the probes in cache; the names
// are the index's own copies.
class ArtistIndex
{
public:
    // Indexes the Artist children of `music`, replacing what the index held.
    void Build(pugi::xml_node music);
    void Clear();
    // The artist of that name, or an empty node.
    pugi::xml_node Find(std::string_view name) const;
    // Adds `node` under `name` unless the name is there already.
    void Add(std::string_view name, pugi::xml_node node);
    // The artist of that name is now `node` (it took the old one's place).
    void Replace(std::string_view name, pugi::xml_node node);
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::string name;
        pugi::xml_node node;
        std::uint64_t hash;
    };
    // The slot of the entry of that name, or of the empty slot where it would go.
    std::size_t Probe(std::string_view name, std::uint64_t hash) const;

    void Take(pugi::xml_node n);
    static std::uint64_t Hash(std::string_view s);
    // Room for `count` entries at half load.
    void Reserve(std::size_t count);

    std::vector<std::uint64_t> m_slots = std::vector<std::uint64_t>(16); // 0 = empty
    std::vector<Entry> m_entries;
};
