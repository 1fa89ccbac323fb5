/*
 * Wraps one libmpdclient connection: parses its address, opens and owns it, and turns MPD's
 * answers into plain structs. Most requests take the same path: send, read the answer, and return
 * through Check when a step fails. Check keeps the message in m_error and decides whether the
 * connection survives: it does after a refusal by MPD and is closed after other errors, so callers
 * test Open() to tell the two apart. Song listings are assembled by SongLines, fed with
 * libmpdclient's pairs in Songs or with raw lines in ListAll.
 */
#include "server/CMpdConnection.h"

#include <mpd/async.h>
#include <mpd/client.h>

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace zserver {

namespace {
// The tags the library and the current playlist are built from; MPD sends no others.
constexpr mpd_tag_type kTags[] = {MPD_TAG_ARTIST, MPD_TAG_ALBUM_ARTIST, MPD_TAG_ALBUM, MPD_TAG_TITLE, MPD_TAG_TRACK,
                                  MPD_TAG_DISC};

} // namespace

// Takes "host", "host:6601", "[::1]:6601", a bare IPv6 address, a socket path or an '@' name.
// `out` is reset first, so without a port in the text it keeps the default one.
bool MpdAddress::Parse(const std::string& text, MpdAddress& out, std::string& error)
{
    out = MpdAddress{};
    // These pass unchanged: a colon in a socket path is part of the path, and an empty text leaves
    // the choice to libmpdclient.
    if (text.empty() || text[0] == '/' || text[0] == '@') {
        out.host = text;
        return true;
    }
    std::string host = text;
    std::string port;
    if (host[0] == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string::npos) {
            error = "bad MPD address '" + text + "'";
            return false;
        }
        // For "[::1]:6601" the bracket closes at index 4, so the port is the text from index 6 and
        // the host the 3 characters from index 1. Anything but a colon after the bracket is
        // refused.
        if (close + 1 < host.size()) {
            if (host[close + 1] != ':') {
                error = "bad MPD address '" + text + "'";
                return false;
            }
            port = host.substr(close + 2);
        }
        host = host.substr(1, close - 1);
    } else if (const std::size_t colon = host.rfind(':');
               colon != std::string::npos && host.find(':') == colon) {
        // Reached only when the text has a single colon. "::1" has more than one and is taken
        // whole as a host.
        port = host.substr(colon + 1);
        host.resize(colon);
    }
    // The second test catches "host:", where a port was announced but not given; it is refused
    // rather than given the default.
    if (!port.empty() || text.back() == ':') {
        char* end = nullptr;
        const long n = std::strtol(port.c_str(), &end, 10);
        // A character left over after the digits, as in "66x", fails the end test.
        if (port.empty() || *end != '\0' || n < 1 || n > 65535) {
            error = "bad MPD port in '" + text + "' (1 to 65535)";
            return false;
        }
        out.port = static_cast<unsigned>(n);
    }
    // ":6600" ends up here. An empty host must not pass, because it would mean the default MPD.
    if (host.empty()) {
        error = "bad MPD address '" + text + "'";
        return false;
    }
    out.host = host;
    return true;
}

std::string MpdAddress::Describe() const
{
    if (host.empty())
        return "the default MPD ($MPD_HOST, $MPD_PORT or localhost:6600)";
    if (host[0] == '/' || host[0] == '@')
        return host;
    // A host with a colon is IPv6 and gets its brackets back, so "::1" with no port set reads
    // "[::1]:6600".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port ? port : 6600);
}

CMpdConnection::~CMpdConnection() { Close(); }

// Takes the handle and leaves null behind, so that the other object's destructor does not free the
// connection now owned here.
CMpdConnection::CMpdConnection(CMpdConnection&& other) noexcept
    : m_conn(std::exchange(other.m_conn, nullptr)), m_error(std::move(other.m_error)), m_timeoutMs(other.m_timeoutMs)
{
}

CMpdConnection& CMpdConnection::operator=(CMpdConnection&& other) noexcept
{
    // Without this test a move onto itself would free the connection it is meant to keep.
    if (this != &other) {
        Close();
        m_conn = std::exchange(other.m_conn, nullptr);
        m_error = std::move(other.m_error);
        m_timeoutMs = other.m_timeoutMs;
    }
    return *this;
}

// Can be called repeatedly. m_error is left alone, so the reason for a loss can still be read
// after closing.
void CMpdConnection::Close()
{
    if (m_conn)
        mpd_connection_free(m_conn);
    m_conn = nullptr;
}

int CMpdConnection::Fd() const { return m_conn ? mpd_connection_get_fd(m_conn) : -1; }

bool CMpdConnection::Connect(const MpdAddress& address, unsigned timeoutMs, bool tags, std::string& error)
{
    Close();
    m_timeoutMs = timeoutMs;
    // Waits for MPD's greeting, up to the timeout. A null host makes libmpdclient use its own
    // defaults. Null comes back only when memory runs out; a failed connect gives an object that
    // holds the error, hence the second test.
    m_conn = mpd_connection_new(address.host.empty() ? nullptr : address.host.c_str(), address.port, timeoutMs);
    if (!m_conn) {
        error = "out of memory";
        return false;
    }
    if (mpd_connection_get_error(m_conn) != MPD_ERROR_SUCCESS) {
        error = mpd_connection_get_error_message(m_conn);
        Close();
        return false;
    }
    const mpd_settings* settings = mpd_connection_get_settings(m_conn);
    // The password comes from the settings libmpdclient worked out; MPD_HOST may carry one as
    // "password@host". If MPD refuses it, Connect fails.
    if (const char* password = settings ? mpd_settings_get_password(settings) : nullptr) {
        if (!mpd_run_password(m_conn, password) && !Check(&error))
            return false;
    }
    // Limiting tags only saves traffic, so an MPD that refuses the commands is still used, and
    // just a lost connection counts as failure. `error` can therefore hold text although true is
    // returned.
    if (tags && !LimitTags(UsedTags())) {
        error = m_error;
        if (!Open())
            return false;
    }
    return true;
}

const std::vector<int>& CMpdConnection::UsedTags()
{
    static const std::vector<int> tags(std::begin(kTags), std::end(kTags));
    return tags;
}

bool CMpdConnection::LimitTags(const std::vector<int>& tags)
{
    // All tags are switched off first and the wanted ones then on; an empty list leaves none. The
    // setting belongs to this connection, so each new connection needs it again.
    if (!m_conn || !mpd_run_clear_tag_types(m_conn))
        return Check();
    std::vector<mpd_tag_type> types;
    for (const int t : tags)
        types.push_back(static_cast<mpd_tag_type>(t));
    if (!types.empty() && !mpd_run_enable_tag_types(m_conn, types.data(), static_cast<unsigned>(types.size())))
        return Check();
    return true;
}

// Called after a libmpdclient call to collect its error. True means there was none. After false
// the connection may be closed, and a raw pointer taken from Get() earlier must then not be used.
bool CMpdConnection::Check(std::string* error)
{
    // With the connection gone, the message that ended it is given again, so later calls still
    // tell why.
    if (!m_conn) {
        if (error)
            *error = m_error.empty() ? "not connected to MPD" : m_error;
        return false;
    }
    const mpd_error e = mpd_connection_get_error(m_conn);
    if (e == MPD_ERROR_SUCCESS)
        return true;
    // Copied before the lines below, which release libmpdclient's own text.
    m_error = mpd_connection_get_error_message(m_conn);
    if (error)
        *error = m_error;
    // After a refusal the conversation is still in step and can go on once the error is cleared.
    // After a timeout or a broken answer it is not: a late reply would be read as the answer to
    // the next command.
    if (e != MPD_ERROR_SERVER || !mpd_connection_clear_error(m_conn))
        Close();
    return false;
}

bool CMpdConnection::Status(MpdStatus& out)
{
    if (!m_conn)
        return Check();
    mpd_status* s = mpd_run_status(m_conn);
    if (!s)
        return Check();
    // Filled only once the answer is here, so a failed call leaves the caller's last status as it
    // was.
    out = MpdStatus{};
    switch (mpd_status_get_state(s)) {
    case MPD_STATE_PLAY:
        out.state = MpdStatus::State::Playing;
        break;
    case MPD_STATE_PAUSE:
        out.state = MpdStatus::State::Paused;
        break;
    default:
        out.state = MpdStatus::State::Stopped;
        break;
    }
    out.elapsedMs = static_cast<int>(mpd_status_get_elapsed_ms(s));
    const unsigned total = mpd_status_get_total_time(s);
    // MPD's total of 0 means no known length, kept as -1 so that callers can test for a positive
    // one.
    out.length = total > 0 ? static_cast<int>(total) : -1;
    out.songPos = mpd_status_get_song_pos(s);
    out.repeat = mpd_status_get_repeat(s);
    out.random = mpd_status_get_random(s);
    out.volume = mpd_status_get_volume(s);
    // There is no audio format while nothing is decoded; the sample rate then keeps its default.
    if (const mpd_audio_format* f = mpd_status_get_audio_format(s))
        out.sampleRate = static_cast<int>(f->sample_rate);
    out.bitRate = static_cast<int>(mpd_status_get_kbit_rate(s));
    out.queueVersion = mpd_status_get_queue_version(s);
    out.queueLength = static_cast<int>(mpd_status_get_queue_length(s));
    out.updatingDb = mpd_status_get_update_id(s) != 0;
    mpd_status_free(s);
    return true;
}

bool CMpdConnection::DbUpdate(unsigned long& out, unsigned* songs)
{
    if (!m_conn)
        return Check();
    mpd_stats* s = mpd_run_stats(m_conn);
    if (!s)
        return Check();
    out = mpd_stats_get_db_update_time(s);
    if (songs)
        *songs = mpd_stats_get_number_of_songs(s);
    mpd_stats_free(s);
    return true;
}

bool CMpdConnection::Songs(const std::function<bool(mpd_connection*)>& send, std::vector<MpdSong>& out,
                           std::vector<std::string>* folders)
{
    // Appends and does not clear: UnknownArtistSongs relies on this to gather two searches in one
    // vector. After a failure the songs read so far remain in it.
    return Songs(send, [&](MpdSong&& song) { out.push_back(std::move(song)); }, folders);
}

namespace {
// Longer than any song; beyond it a duration is taken as unknown.
constexpr long kMaxSeconds = 1L << 30;

// The name/value lines of a song listing made into songs. A "file" line starts a song;
// "directory" and "playlist" lines start other entries, whose lines are passed over.
class SongLines
{
public:
    SongLines(const std::function<void(MpdSong&&)>& each, std::vector<std::string>* folders)
        : m_each(each), m_folders(folders)
    {
    }

    // Takes one line. Branching on the first letter spares most string comparisons, which counts
    // in a listing of a whole database. Where a tag is repeated, its first value is kept.
    void Pair(const char* name, const char* value)
    {
        const auto is = [](const char* n, const char* what) { return std::strcmp(n, what) == 0; };
        // Null outside a song, so that the lines of a directory or playlist entry are not added to
        // the song before it.
        MpdSong* s = m_inSong ? &m_song : nullptr;
        switch (name[0]) {
        case 'f':
            if (is(name, "file")) {
                // Nothing marks the end of a song except the start of the next entry, so the one
                // being read is handed over first.
                Finish();
                m_song.uri = value;
                m_inSong = true;
            }
            break;
        case 'd':
            if (is(name, "directory")) {
                Finish();
                if (m_folders)
                    m_folders->push_back(value);
            } else if (s && is(name, "duration")) {
                // Seconds that are no number of seconds (nan, inf, 1e300) leave it unknown.
                const double d = std::strtod(value, nullptr);
                // Rounds to whole seconds: 215.6 becomes 216. Less than 0.5 would round to 0 and
                // is left unknown. NaN fails both comparisons.
                if (d >= 0.5 && d < kMaxSeconds)
                    s->duration = static_cast<int>(d + 0.5);
            }
            break;
        case 'p':
            if (is(name, "playlist"))
                Finish();
            break;
        case 'A':
            if (!s)
                break;
            if (is(name, "Artist")) {
                if (s->artist.empty())
                    s->artist = value;
            } else if (is(name, "AlbumArtist")) {
                if (s->albumArtist.empty())
                    s->albumArtist = value;
            } else if (is(name, "Album")) {
                if (s->album.empty())
                    s->album = value;
            }
            break;
        case 'T':
            if (!s)
                break;
            if (is(name, "Title")) {
                if (s->title.empty())
                    s->title = value;
            } else if (is(name, "Track")) {
                if (s->track.empty())
                    s->track = value;
            } else if (is(name, "Time") && s->duration < 0) {
                // "Time" has whole seconds only and is used while no duration is set. A "duration"
                // line overwrites it, so the finer value wins in either order.
                const long t = std::strtol(value, nullptr, 10);
                s->duration = t > 0 && t < kMaxSeconds ? static_cast<int>(t) : -1;
            }
            break;
        case 'D':
            if (s && is(name, "Disc") && s->disc.empty())
                s->disc = value;
            break;
        default:
            break;
        }
    }

    // Hands over the song being read, if any.
    void Finish()
    {
        if (m_inSong)
            m_each(std::move(m_song));
        // A moved-from song has unspecified contents, so a new one is put in its place before the
        // next lines arrive.
        m_song = MpdSong();
        m_inSong = false;
    }

private:
    // Held by reference: the callback must outlive this object, as the parameters of Songs and
    // ListAll do.
    const std::function<void(MpdSong&&)>& m_each;
    std::vector<std::string>* m_folders;
    MpdSong m_song;
    bool m_inSong = false;
};
} // namespace

bool CMpdConnection::Songs(const std::function<bool(mpd_connection*)>& send, const std::function<void(MpdSong&&)>& each,
                           std::vector<std::string>* folders)
{
    if (!m_conn || !send(m_conn))
        return Check();
    // Read as name/value pairs rather than as libmpdclient's songs: a song object parses every
    // line, its modification time through mktime, which costs more than MPD takes to send
    // the listing.
    SongLines lines(each, folders);
    // Null means the end of the list or an error; Check below tells which. Each pair is given back
    // before the next is asked for.
    while (mpd_pair* pair = mpd_recv_pair(m_conn)) {
        lines.Pair(pair->name, pair->value);
        mpd_return_pair(m_conn, pair);
    }
    // Comes before the error check, so after a failure `each` has already been given the songs
    // read until then, the last perhaps incomplete.
    lines.Finish();
    // A line too long for libmpdclient (a tag of thousands of characters) ends here too.
    if (!Check())
        return false;
    // Reads up to MPD's closing OK; otherwise the next command would find the rest of this answer.
    return mpd_response_finish(m_conn) || Check();
}

bool CMpdConnection::ListAll(const std::function<void(MpdSong&&)>& each)
{
    if (!m_conn)
        return Check();
    // MPD sends the whole listing only once it has made all of it, and reading it is what
    // then takes the time: its lines are taken straight from libmpdclient's buffer and split
    // here, which costs a fraction of a parsed pair each. The command goes through the same
    // buffer, so the connection is in step again once the final line is read.
    mpd_async* async = mpd_connection_get_async(m_conn);
    // The error sits in the async object, where Check does not look, so the message is set and the
    // connection closed here. `why` is used when the async object has no error of its own.
    const auto broken = [&](const char* why) {
        m_error = mpd_async_get_error(async) != MPD_ERROR_SUCCESS ? mpd_async_get_error_message(async) : why;
        Close();
        return false;
    };
    if (!mpd_async_send_command(async, "listallinfo", nullptr))
        return broken("cannot send to MPD");
    SongLines lines(each, nullptr);
    // Each round takes a whole line from the buffer if there is one; otherwise it waits for the
    // socket, moves bytes and tries again.
    for (;;) {
        char* line = mpd_async_recv_line(async);
        if (!line) {
            // Nothing whole in the buffer: a line too long for it has set an error.
            if (mpd_async_get_error(async) != MPD_ERROR_SUCCESS)
                return broken("");
            // The first round usually wants to write as well, because the command has only been
            // put into the buffer so far.
            const mpd_async_event wanted = mpd_async_events(async);
            pollfd p{mpd_async_get_fd(async), 0, 0};
            if (wanted & MPD_ASYNC_EVENT_READ)
                p.events |= POLLIN;
            if (wanted & MPD_ASYNC_EVENT_WRITE)
                p.events |= POLLOUT;
            // The timeout limits each wait, not the whole listing: with 5000 a listing may take 20
            // seconds as long as no gap reaches 5.
            const int ready = ::poll(&p, 1, static_cast<int>(m_timeoutMs));
            // A signal cut the wait short, which says nothing about MPD, so the round is repeated.
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return broken(ready == 0 ? "MPD did not answer in time" : "cannot wait for MPD");
            // poll and libmpdclient use different flags, so the results are translated one by one
            // before mpd_async_io does the reading and writing.
            unsigned got = 0;
            if (p.revents & POLLIN)
                got |= MPD_ASYNC_EVENT_READ;
            if (p.revents & POLLOUT)
                got |= MPD_ASYNC_EVENT_WRITE;
            if (p.revents & POLLHUP)
                got |= MPD_ASYNC_EVENT_HUP;
            if (p.revents & (POLLERR | POLLNVAL))
                got |= MPD_ASYNC_EVENT_ERROR;
            if (!mpd_async_io(async, static_cast<mpd_async_event>(got)))
                return broken("MPD closed the connection");
            continue;
        }
        if (std::strcmp(line, "OK") == 0) {
            lines.Finish();
            return true;
        }
        if (std::strncmp(line, "ACK", 3) == 0) {
            // MPD refused; the connection stays, as after any refusal.
            lines.Finish();
            // A refusal reads like "ACK [5@0] {listallinfo} text"; what follows "} " is the
            // message. If that mark is not found, the whole line is kept.
            const char* text = std::strstr(line, "} ");
            m_error = text ? text + 2 : line;
            return false;
        }
        // The first ": " divides the line, so a value may contain another: "Title: Intro: Part 1"
        // gives "Title" and "Intro: Part 1".
        char* colon = std::strstr(line, ": ");
        if (!colon)
            return broken("MPD sent a line that is not a name and a value");
        *colon = '\0';
        // `line` lies in libmpdclient's buffer and lasts until the next receive; SongLines copies
        // the value it keeps.
        lines.Pair(line, colon + 2);
    }
}

// `sends` must queue its commands with mpd_send_ calls. An mpd_run_ call would wait for an answer
// that MPD gives only after the end of the list.
bool CMpdConnection::RunList(const std::function<bool(mpd_connection*)>& sends, std::string* error)
{
    // libmpdclient must not be called on once a call failed: every step only after the last.
    if (m_conn && mpd_command_list_begin(m_conn, false) && sends(m_conn) && mpd_command_list_end(m_conn))
        mpd_response_finish(m_conn);
    // Collects the error of whichever step failed, including a missing connection, and gives true
    // when all went through.
    return Check(error);
}

bool CMpdConnection::Outputs(std::vector<MpdOutput>& out)
{
    // Cleared before the request, so after a failure the list is empty or partial, not the former
    // one.
    out.clear();
    if (!m_conn || !mpd_send_outputs(m_conn))
        return Check();
    while (mpd_output* o = mpd_recv_output(m_conn)) {
        // An output that MPD lists without a name is listed with an empty one.
        const char* name = mpd_output_get_name(o);
        out.push_back({mpd_output_get_id(o), name ? name : "", mpd_output_get_enabled(o)});
        mpd_output_free(o);
    }
    // The loop ends with null both after the last output and on an error, so the two are told
    // apart here.
    if (!Check())
        return false;
    return mpd_response_finish(m_conn) || Check();
}

bool CMpdConnection::StoredPlaylists(std::vector<std::string>& names)
{
    names.clear();
    if (!m_conn || !mpd_send_list_playlists(m_conn))
        return Check();
    while (mpd_playlist* p = mpd_recv_playlist(m_conn)) {
        // The path belongs to the playlist object and is copied into the vector before that object
        // is freed.
        names.push_back(mpd_playlist_get_path(p));
        mpd_playlist_free(p);
    }
    if (!Check())
        return false;
    return mpd_response_finish(m_conn) || Check();
}

} // namespace zserver
