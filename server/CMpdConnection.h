// CMpdConnection: one connection to MPD through libmpdclient, and the listings the server
// needs from it. Every call is checked: an error of MPD's (a bad position) is cleared and the
// connection stays; a broken connection is closed, and Open() tells.
#pragma once

#include "server/MpdMapping.h"

#include <functional>
#include <string>
#include <vector>

struct mpd_connection;

namespace zserver {

// Where MPD is: a host with a port, or a Unix socket path; an empty host takes $MPD_HOST and
// $MPD_PORT, then localhost:6600 (libmpdclient's defaults).
struct MpdAddress
{
    std::string host;
    unsigned port = 0;

    // "HOST", "HOST:PORT", "[V6]:PORT", "/path/to/socket"; false with `error` for a bad port.
    static bool Parse(const std::string& text, MpdAddress& out, std::string& error);
    std::string Describe() const;
};

struct MpdOutput
{
    unsigned id = 0;
    std::string name;
    bool enabled = false;
};

struct MpdStatus
{
    enum class State { Stopped, Playing, Paused } state = State::Stopped;
    int elapsedMs = 0;
    int length = -1;     // seconds; -1 unknown
    int songPos = -1;    // -1: no current song
    bool repeat = false;
    bool random = false;
    int volume = -1;     // 0..100; -1 without a mixer
    int sampleRate = 0;  // Hz
    int bitRate = 0;     // kbps
    unsigned queueVersion = 0;
    int queueLength = 0;
    bool updatingDb = false;
};

class CMpdConnection
{
public:
    CMpdConnection() = default;
    ~CMpdConnection();
    CMpdConnection(const CMpdConnection&) = delete;
    CMpdConnection& operator=(const CMpdConnection&) = delete;
    // A connection made on another thread is handed over by moving it.
    CMpdConnection(CMpdConnection&& other) noexcept;
    CMpdConnection& operator=(CMpdConnection&& other) noexcept;

    // Connects, sends the password of $MPD_HOST when there is one, and, when `tags` is set,
    // limits the tags of every listing to those the server uses.
    bool Connect(const MpdAddress& address, unsigned timeoutMs, bool tags, std::string& error);
    void Close();
    bool Open() const { return m_conn != nullptr; }
    mpd_connection* Get() { return m_conn; }
    int Fd() const;

    // After a command: true when it worked. MPD's own refusals are cleared (the connection
    // stays); anything else closes the connection. `error` gets the text.
    bool Check(std::string* error = nullptr);
    const std::string& LastError() const { return m_error; }

    // Listings carry only these tags (libmpdclient's mpd_tag_type values); none when empty.
    bool LimitTags(const std::vector<int>& tags);
    // The tags the server uses, in the order of MpdSong's fields artist, albumArtist, album,
    // title, track, disc.
    static const std::vector<int>& UsedTags();

    bool Status(MpdStatus& out);
    // The database's last update (seconds since 1970), 0 when unknown; and how many songs it holds.
    bool DbUpdate(unsigned long& out, unsigned* songs = nullptr);
    // The songs a command sent by `send` lists (listallinfo, lsinfo, find, playlistinfo...),
    // appended to what `out` holds; the folders it lists go to `folders` when given.
    bool Songs(const std::function<bool(mpd_connection*)>& send, std::vector<MpdSong>& out,
               std::vector<std::string>* folders = nullptr);
    // The same, each song handed to `each` as soon as its last line is in.
    bool Songs(const std::function<bool(mpd_connection*)>& send, const std::function<void(MpdSong&&)>& each,
               std::vector<std::string>* folders = nullptr);
    // Every song of the database (listallinfo), each handed to `each`, read faster than
    // through Songs. A refusal of MPD's keeps the connection; a line too long for
    // libmpdclient, a timeout or a broken connection closes it.
    bool ListAll(const std::function<void(MpdSong&&)>& each);
    // Sends the commands of `sends` as one command list and reads its answer; true when MPD
    // did all of them. `sends` returns false when a command could not be sent; the list then
    // ends there, unsent.
    bool RunList(const std::function<bool(mpd_connection*)>& sends, std::string* error = nullptr);
    bool Outputs(std::vector<MpdOutput>& out);
    bool StoredPlaylists(std::vector<std::string>& names);
    // The picture of the song `uri`: the one embedded in the file (readpicture), else the
    // folder's cover file (albumart). True with `bytes` empty when there is none; a picture of
    // more than `maxBytes` counts as none. False only when the connection broke.
    bool Picture(const std::string& uri, std::size_t maxBytes, std::string& bytes);

private:
    mpd_connection* m_conn = nullptr;
    std::string m_error;
    unsigned m_timeoutMs = 30000; // as given to Connect
};

} // namespace zserver
