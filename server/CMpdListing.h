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

    // Every song of the database, appended to `songs`. A song whose tags libmpdclient cannot
    // read keeps the tags it can, read one at a time.
    bool Database(std::vector<MpdSong>& songs);
    // The queue's songs in order; read without tags when libmpdclient cannot read them.
    bool Queue(std::vector<MpdSong>& songs);
    // The songs listed under that artist (album artist, else artist); false when MPD could not
    // be asked.
    bool Artist(const std::string& name, std::vector<MpdSong>& songs);

private:
    MpdSong TagByTag(const MpdSong& file) const;

    const MpdAddress& m_address;
    unsigned m_timeoutMs;
    CMpdConnection& m_cmd;
};

} // namespace zserver
