#include "server/CMpdListing.h"

#include "server/CCurrentPlaylist.h"

#include <mpd/client.h>

#include <algorithm>

namespace zserver {

namespace {
constexpr unsigned kQueuePart = 2000;
} // namespace

CMpdListing::CMpdListing(const MpdAddress& address, unsigned timeoutMs, CMpdConnection& cmd)
    : m_address(address), m_timeoutMs(timeoutMs), m_cmd(cmd)
{
}

bool CMpdListing::Database(SongGrouper& songs)
{
    // Grouped as the songs arrive: MPD takes longer to send the listing than the grouping
    // takes, so it costs no time of its own.
    const auto add = [&](MpdSong&& song) { songs.Add(std::move(song)); };
    if (m_cmd.ListAll(add))
        return true;
    if (m_cmd.Open())
        return false; // MPD refused: nothing to fall back on
    // The connection broke: a song's tags are more than libmpdclient reads in one line (about
    // 4 KB), or the listing is more than MPD's output buffer holds. Walk the folders one at a
    // time instead.
    songs.Clear();
    std::string error;
    if (!m_cmd.Connect(m_address, m_timeoutMs, true, error))
        return false;
    std::vector<std::string> pending{""};
    std::vector<MpdSong> folderSongs;
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        folderSongs.clear();
        if (!Folder(folder, folderSongs, pending))
            return false;
        for (MpdSong& song : folderSongs)
            songs.Add(std::move(song));
    }
    return true;
}

bool CMpdListing::Folder(const std::string& folder, std::vector<MpdSong>& songs, std::vector<std::string>& subfolders)
{
    const std::size_t before = songs.size(), foldersBefore = subfolders.size();
    const auto lsinfo = [&](mpd_connection* c) { return mpd_send_list_meta(c, folder.c_str()); };
    if (m_cmd.Songs(lsinfo, songs, &subfolders))
        return true;
    if (m_cmd.Open())
        return true; // MPD refused this folder (gone meanwhile): what the others hold still counts
    // A song of this folder cannot be read: list it without tags, then each song on its own.
    songs.resize(before);
    subfolders.resize(foldersBefore);
    std::string error;
    CMpdConnection bare;
    std::vector<MpdSong> files;
    if (!m_cmd.Connect(m_address, m_timeoutMs, true, error) || !bare.Connect(m_address, m_timeoutMs, false, error) ||
        !bare.LimitTags({}) || !bare.Songs(lsinfo, files, &subfolders))
        return false;
    for (const MpdSong& f : files) {
        std::vector<MpdSong> one;
        if (m_cmd.Songs([&](mpd_connection* c) { return mpd_send_list_meta(c, f.uri.c_str()); }, one) && !one.empty()) {
            songs.push_back(std::move(one.front()));
            continue;
        }
        if (!m_cmd.Open() && !m_cmd.Connect(m_address, m_timeoutMs, true, error))
            return false;
        songs.push_back(TagByTag(f));
    }
    return true;
}

MpdSong CMpdListing::TagByTag(const MpdSong& file) const
{
    // One tag at a time: those that can be read are kept; a title that cannot becomes the
    // file's name later.
    MpdSong song = file;
    std::string* fields[] = {&song.artist, &song.albumArtist, &song.album, &song.title, &song.track, &song.disc};
    const std::vector<int>& tags = CMpdConnection::UsedTags();
    for (std::size_t i = 0; i < tags.size(); ++i) {
        CMpdConnection one;
        std::string error;
        std::vector<MpdSong> got;
        if (!one.Connect(m_address, m_timeoutMs, false, error) || !one.LimitTags({tags[i]}))
            break;
        if (one.Songs([&](mpd_connection* c) { return mpd_send_list_meta(c, file.uri.c_str()); }, got) && !got.empty()) {
            const MpdSong& g = got.front();
            const std::string* from[] = {&g.artist, &g.albumArtist, &g.album, &g.title, &g.track, &g.disc};
            *fields[i] = *from[i];
        }
    }
    return song;
}

bool CMpdListing::Queue(unsigned length, std::vector<MpdSong>& songs)
{
    songs.clear();
    // The length is MPD's word: no more than a current playlist holds is asked for, and a part
    // that comes back short is where the queue ends.
    length = std::min<unsigned>(length, kMaxPlaylistEntries);
    songs.reserve(std::min(length, kQueuePart));
    for (unsigned start = 0; start < length; start += kQueuePart) {
        const unsigned end = std::min(length, start + kQueuePart);
        if (!QueueRange(start, end, songs))
            return false;
        if (songs.size() < end)
            break;
    }
    return true;
}

bool CMpdListing::QueueRange(unsigned start, unsigned end, std::vector<MpdSong>& songs)
{
    const auto range = [&](mpd_connection* c) { return mpd_send_list_queue_range_meta(c, start, end); };
    const std::size_t before = songs.size();
    if (m_cmd.Songs(range, songs))
        return true;
    if (m_cmd.Open())
        return false;
    songs.resize(before);
    std::string error;
    if (!m_cmd.Connect(m_address, m_timeoutMs, true, error))
        return false;
    // More than MPD's output buffer holds, or a song libmpdclient cannot read: halves, down to
    // one song, which is then read without tags and named from the library by the caller.
    if (end - start > 1) {
        const unsigned middle = start + (end - start) / 2;
        return QueueRange(start, middle, songs) && QueueRange(middle, end, songs);
    }
    CMpdConnection bare;
    return bare.Connect(m_address, m_timeoutMs, false, error) && bare.LimitTags({}) && bare.Songs(range, songs);
}

bool CMpdListing::Artist(const std::string& name, std::vector<MpdSong>& songs)
{
    // The songs of that album artist, and those of that artist without one; each value goes
    // to MPD as a quoted argument.
    std::vector<MpdSong> byAlbumArtist, byArtist;
    const auto find = [&](mpd_tag_type tag, std::vector<MpdSong>& out) {
        return m_cmd.Songs(
            [&](mpd_connection* c) {
                return mpd_search_db_songs(c, true) &&
                       mpd_search_add_tag_constraint(c, MPD_OPERATOR_DEFAULT, tag, name.c_str()) && mpd_search_commit(c);
            },
            out);
    };
    if (!find(MPD_TAG_ALBUM_ARTIST, byAlbumArtist) || !find(MPD_TAG_ARTIST, byArtist)) {
        std::string error;
        if (!m_cmd.Open())
            m_cmd.Connect(m_address, m_timeoutMs, true, error);
        return false;
    }
    songs.clear();
    for (std::vector<MpdSong>* part : {&byAlbumArtist, &byArtist})
        for (MpdSong& s : *part)
            if (GroupArtist(s) == name &&
                std::none_of(songs.begin(), songs.end(), [&](const MpdSong& k) { return k.uri == s.uri; }))
                songs.push_back(std::move(s));
    return true;
}

} // namespace zserver
