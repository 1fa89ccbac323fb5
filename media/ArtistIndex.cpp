#include "media/ArtistIndex.h"

#include "media/LibraryNames.h"

#include <cstring>

void ArtistIndex::Clear()
{
    m_slots.assign(16, 0);
    m_entries.clear();
}

void ArtistIndex::Build(pugi::xml_node music)
{
    Clear();
    // The artists lie far apart in a big library, so each step along the chain is a cache
    // miss. The names and attributes of the artists just passed are fetched meanwhile and read
    // a few steps later, when they have arrived.
    Reserve(4096);
    m_entries.reserve(4096);
    constexpr std::size_t kLag = 8; // a power of two
    pugi::xml_node pending[kLag];
    std::size_t seen = 0;
    for (pugi::xml_node n = music.first_child(); n; n = n.next_sibling(), ++seen) {
        __builtin_prefetch(n.name());
        __builtin_prefetch(n.first_attribute().internal_object());
        if (seen >= kLag)
            Take(pending[seen & (kLag - 1)]);
        pending[seen & (kLag - 1)] = n;
    }
    for (std::size_t k = seen > kLag ? seen - kLag : 0; k < seen; ++k)
        Take(pending[k & (kLag - 1)]);
}

std::size_t ArtistIndex::Probe(std::string_view name, std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0 || ((slot >> 32) == (hash >> 32) && m_entries[static_cast<std::uint32_t>(slot) - 1].name == name))
            return i;
    }
}

pugi::xml_node ArtistIndex::Find(std::string_view name) const
{
    const std::uint64_t slot = m_slots[Probe(name, Hash(name))];
    return slot ? m_entries[static_cast<std::uint32_t>(slot) - 1].node : pugi::xml_node();
}

void ArtistIndex::Add(std::string_view name, pugi::xml_node node)
{
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        Reserve(m_slots.size());
    const std::uint64_t hash = Hash(name);
    const std::size_t i = Probe(name, hash);
    if (m_slots[i] != 0)
        return;
    m_entries.push_back({std::string(name), node, hash});
    m_slots[i] = (hash & 0xFFFFFFFF00000000ull) | m_entries.size();
}

void ArtistIndex::Replace(std::string_view name, pugi::xml_node node)
{
    const std::uint64_t slot = m_slots[Probe(name, Hash(name))];
    if (slot)
        m_entries[static_cast<std::uint32_t>(slot) - 1].node = node;
    else
        Add(name, node);
}

void ArtistIndex::Take(pugi::xml_node n)
{
    if (n.type() != pugi::node_element || std::strcmp(n.name(), LibraryNames::kArtist) != 0)
        return;
    if (pugi::xml_attribute a = n.attribute(LibraryNames::kName))
        Add(a.value(), n);
}

std::uint64_t ArtistIndex::Hash(std::string_view s)
{
    // 64-bit FNV-1a, folded so both halves mix all bytes: the low bits pick the slot, the high
    // bits are the tag.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h ^ (h >> 29);
}

void ArtistIndex::Reserve(std::size_t count)
{
    std::size_t capacity = 16;
    while (capacity < count * 2)
        capacity *= 2;
    if (capacity <= m_slots.size())
        return;
    m_slots.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        std::size_t i = m_entries[k].hash & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = (m_entries[k].hash & 0xFFFFFFFF00000000ull) | (k + 1);
    }
}
