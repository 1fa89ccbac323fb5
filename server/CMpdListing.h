// CMpdListing: the song listings the MPD back end reads (the database, the queue, one
// artist), over its command connection, with a way round what libmpdclient cannot read.
#pragma once

#include "server/CMpdConnection.h"

#include <string>
#include <vector>

namespace zserver {

class CMpdListing
{
public:
    CMpdListing(const MpdAddress& address, unsigned timeoutMs, CMpdConnection& cmd);

    // Every song of the database, added to `songs` (empty at first): one listing, or folder by
    // folder when that is too much for libmpdclient or MPD. A song whose tags libmpdclient
    // cannot read keeps the tags it can, read one at a time. On failure `songs` holds part.
    bool Database(SongGrouper& songs);
    // The queue's `length` songs in order (at most as many as a current playlist holds), in
    // parts that MPD's output buffer holds, up to the first part MPD lists short; a song
    // libmpdclient cannot read comes without tags.
    bool Queue(unsigned length, std::vector<MpdSong>& songs);
    // The songs listed under that artist (album artist, else artist); false when MPD could not
    // be asked.
    bool Artist(const std::string& name, std::vector<MpdSong>& songs);

private:
    // One folder's songs, and its subfolders added to `subfolders`.
    bool Folder(const std::string& folder, std::vector<MpdSong>& songs, std::vector<std::string>& subfolders);
    bool QueueRange(unsigned start, unsigned end, std::vector<MpdSong>& songs);
    MpdSong TagByTag(const MpdSong& file) const;

    const MpdAddress& m_address;
    unsigned m_timeoutMs;
    CMpdConnection& m_cmd;
};

} // namespace zserver
