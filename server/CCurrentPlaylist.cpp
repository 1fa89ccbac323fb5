/*
 * Holds the entries in playing order and renews the stamp after each change it carries out, while
 * a refused removal or exchange leaves both alone. The XML methods pair each chosen entry with its
 * index and send the stamp along.
 */
#include "server/CCurrentPlaylist.h"

#include "server/PlaylistXml.h"

#include <algorithm>

namespace zserver {

CCurrentPlaylist::CCurrentPlaylist(std::string token) : m_token(std::move(token)) { Renew(); }

void CCurrentPlaylist::Renew() { m_stamp = m_token + "." + std::to_string(++m_changes); }

void CCurrentPlaylist::Replace(std::vector<PlaylistEntry> entries)
{
    if (entries.size() > kMaxPlaylistEntries)
        entries.resize(kMaxPlaylistEntries);
    m_entries = std::move(entries);
    Renew();
}

void CCurrentPlaylist::Append(std::vector<PlaylistEntry> entries)
{
    // The size never exceeds the limit, so this unsigned subtraction cannot wrap. With 99990
    // entries held, an addition of 25 keeps its first 10.
    const std::size_t room = kMaxPlaylistEntries - m_entries.size();
    if (entries.size() > room)
        entries.resize(room);
    m_entries.insert(m_entries.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    Renew();
}

bool CCurrentPlaylist::Remove(int index)
{
    if (!Valid(index))
        return false;
    m_entries.erase(m_entries.begin() + index);
    Renew();
    return true;
}

bool CCurrentPlaylist::Exchange(int a, int b)
{
    if (!Valid(a) || !Valid(b) || a == b)
        return false;
    std::swap(m_entries[static_cast<std::size_t>(a)], m_entries[static_cast<std::size_t>(b)]);
    Renew();
    return true;
}

std::string CCurrentPlaylist::RowsXml(int from, int to) const
{
    std::vector<std::pair<int, const PlaylistEntry*>> rows;
    // Bounds outside the list are cut to it: with 5 entries, -2 to 9 gives rows 0 to 4.
    for (int i = std::max(from, 0); i < std::min(to, Size()); ++i)
        rows.emplace_back(i, &At(i));
    return ZNuItemsXml(m_stamp, rows);
}

std::string CCurrentPlaylist::RowsXml(const std::vector<int>& indices) const
{
    std::vector<std::pair<int, const PlaylistEntry*>> rows;
    for (const int i : indices)
        if (Valid(i))
            rows.emplace_back(i, &At(i));
    return ZNuItemsXml(m_stamp, rows);
}

} // namespace zserver
