// ArtistIndex: the library's artists by name, for one merge.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The first artist in document order for each name, as the selection of an artist by name finds
// it. Built once per merge; a small open-addressing table of (hash tag, entry) words keeps the
// probes in cache. Names are views into the library's own text and stay valid while the
// artists do.
class ArtistIndex
{
public:
    // Indexes the Artist children of `music`.
    void Build(pugi::xml_node music);
    // The artist of that name, or an empty node.
    pugi::xml_node Find(std::string_view name) const;
    // Adds `node` under `name` unless the name is there already.
    void Add(std::string_view name, pugi::xml_node node);

private:
    struct Entry
    {
        std::string_view name;
        pugi::xml_node node;
        std::uint64_t hash;
    };

    void Take(pugi::xml_node n);
    static std::uint64_t Hash(std::string_view s);
    // Room for `count` entries at half load.
    void Reserve(std::size_t count);

    std::vector<std::uint64_t> m_slots = std::vector<std::uint64_t>(16); // 0 = empty
    std::vector<Entry> m_entries;
};
