// CCurrentPlaylist: the player's playlist and its stamp, the identifier clients compare.
#pragma once

#include "server/PlaylistEntry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zserver {

// No playlist grows beyond this many entries; what a load or add brings beyond it is dropped.
inline constexpr std::size_t kMaxPlaylistEntries = 100000;

class CCurrentPlaylist
{
public:
    // The stamp is "<token>.<n>", n counting every change. The token tells runs of the server
    // apart, so that a client still holding an earlier run's stamp asks again.
    explicit CCurrentPlaylist(std::string token);

    const std::vector<PlaylistEntry>& Entries() const { return m_entries; }
    int Size() const { return static_cast<int>(m_entries.size()); }
    bool Valid(int index) const { return index >= 0 && index < Size(); }
    const PlaylistEntry& At(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    const std::string& Stamp() const { return m_stamp; }

    // Every change renews the stamp, even one that leaves equal content behind: a client that
    // emptied its rows before a load must be told to fetch them again.
    void Replace(std::vector<PlaylistEntry> entries);
    void Append(std::vector<PlaylistEntry> entries);
    bool Remove(int index);
    bool Exchange(int a, int b);

    // The list XML with every row, or with rows [from, to) / the given rows only.
    std::string FullXml() const { return RowsXml(0, Size()); }
    std::string RowsXml(int from, int to) const;
    std::string RowsXml(const std::vector<int>& rows) const;

private:
    void Renew();

    std::string m_token;
    unsigned long long m_changes = 0;
    std::string m_stamp;
    std::vector<PlaylistEntry> m_entries;
};

} // namespace zserver
