#include "server/CMpdListing.h"

#include <mpd/client.h>

#include <algorithm>
#include <map>

namespace zserver {

CMpdListing::CMpdListing(const MpdAddress& address, unsigned timeoutMs, CMpdConnection& cmd)
    : m_address(address), m_timeoutMs(timeoutMs), m_cmd(cmd)
{
}

bool CMpdListing::Database(std::vector<MpdSong>& songs)
{
    if (m_cmd.Songs([](mpd_connection* c) { return mpd_send_list_all_meta(c, ""); }, songs))
        return true;
    if (m_cmd.Open())
        return false; // MPD refused: nothing to fall back on
    // libmpdclient could not read a song's tags (a line of more than about 4 KB; the connection
    // is then closed). Read the files without tags, then each folder with them, and each song of
    // a folder that still cannot be read on its own.
    std::string error;
    CMpdConnection bare;
    if (!bare.Connect(m_address, m_timeoutMs, false, error) || !bare.LimitTags({}) ||
        !m_cmd.Connect(m_address, m_timeoutMs, true, error))
        return false;
    std::vector<MpdSong> files;
    if (!bare.Songs([](mpd_connection* c) { return mpd_send_list_all_meta(c, ""); }, files))
        return false;
    std::map<std::string, std::vector<const MpdSong*>> folders;
    for (const MpdSong& f : files) {
        const std::size_t slash = f.uri.find_last_of('/');
        folders[slash == std::string::npos ? std::string() : f.uri.substr(0, slash)].push_back(&f);
    }
    songs.clear();
    for (const auto& [folder, inFolder] : folders) {
        std::vector<MpdSong> listed;
        const std::string& path = folder;
        if (m_cmd.Songs([&](mpd_connection* c) { return mpd_send_list_meta(c, path.c_str()); }, listed)) {
            for (MpdSong& s : listed)
                songs.push_back(std::move(s));
            continue;
        }
        if (!m_cmd.Connect(m_address, m_timeoutMs, true, error))
            return false;
        for (const MpdSong* f : inFolder) {
            std::vector<MpdSong> one;
            const std::string& uri = f->uri;
            if (m_cmd.Songs([&](mpd_connection* c) { return mpd_send_list_meta(c, uri.c_str()); }, one) && !one.empty()) {
                songs.push_back(std::move(one.front()));
                continue;
            }
            if (!m_cmd.Open() && !m_cmd.Connect(m_address, m_timeoutMs, true, error))
                return false;
            songs.push_back(TagByTag(*f));
        }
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

bool CMpdListing::Queue(std::vector<MpdSong>& songs)
{
    if (m_cmd.Songs([](mpd_connection* c) { return mpd_send_list_queue_meta(c); }, songs))
        return true;
    if (m_cmd.Open())
        return false;
    // A queued song whose tags libmpdclient cannot read: the queue's files without tags; the
    // caller names them from the library.
    std::string error;
    CMpdConnection bare;
    songs.clear();
    if (!bare.Connect(m_address, m_timeoutMs, false, error) || !bare.LimitTags({}) ||
        !bare.Songs([](mpd_connection* c) { return mpd_send_list_queue_meta(c); }, songs))
        return false;
    return m_cmd.Connect(m_address, m_timeoutMs, true, error);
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
