/*
 * Keeps a local picture of MPD (library, stored playlists, outputs, queue and status) and turns
 * its changes into records for the clients. Start opens the command and idle connections and reads
 * everything once. After that Tick drives the work: it takes the idle connection's events,
 * refreshes the parts they name and ends in Sync, which reads the status and lets m_report work
 * out the records. A failed status read or a lost connection leads to GoneAway, which closes both
 * connections; later ticks then call Reconnect until a new pair is open and read.
 */
#include "server/CMpdBackend.h"

#include "link/CServerExtensions.h"
#include "link/MsgCodes.h"
#include "link/codec/ArtParts.h"
#include "server/CMpdListing.h"
#include "server/MpdBackendConstants.h"
#include "server/PlaylistXml.h"
#include "server/ServerText.h"

#include <mpd/client.h>
#include <poll.h>

#include <algorithm>

namespace zserver {

using namespace mpdbackend;

namespace {
// Asks with a timeout of zero, so it returns at once. Hang-up and error count as readable too: the
// caller then reads, fails, and so finds out that the connection is lost.
bool Readable(int fd)
{
    // A closed connection gives -1 as its descriptor.
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}
} // namespace

CMpdBackend::CMpdBackend(MpdAddress address, bool lazy) : m_address(std::move(address)), m_lazy(lazy) {}

bool CMpdBackend::Start(std::string& error)
{
    if (!OpenPair(m_address, m_cmd, m_idle, error) || !ReadAll(error))
        return false;
    // Sync has no error result. When the status cannot be read it runs GoneAway, which closes both
    // connections, so Connected() tells the outcome below. The records it returns are dropped
    // here.
    Sync(std::chrono::steady_clock::now(), true);
    if (!Connected()) {
        error = m_cmd.LastError();
        return false;
    }
    return true;
}

bool CMpdBackend::OpenPair(const MpdAddress& address, CMpdConnection& cmd, CMpdConnection& idle, std::string& error)
{
    // Tags are limited on the command connection only, since the idle one reads no songs. Once the
    // idle mask is sent, that connection takes no other command until mpd_recv_idle has read the
    // answer.
    if (!cmd.Connect(address, kTimeoutMs, true, error) || !idle.Connect(address, kTimeoutMs, false, error) ||
        !mpd_send_idle_mask(idle.Get(), kIdleMask)) {
        // If both connects succeeded and sending the mask failed, nothing has filled `error` yet;
        // Check fetches the message before Close frees it.
        if (idle.Open())
            idle.Check(&error);
        cmd.Close();
        idle.Close();
        return false;
    }
    return true;
}

bool CMpdBackend::ReadAll(std::string& error)
{
    // The library comes before the queue because RefreshQueue looks up songs without tags in it. A
    // failure in one part closes both connections, so a half-read state does not pass for
    // connected.
    if (!RefreshLibrary() || !RefreshPlaylists() || !m_zones.Refresh(m_cmd) || !RefreshQueue()) {
        error = m_cmd.LastError();
        m_cmd.Close();
        m_idle.Close();
        return false;
    }
    return true;
}

std::string CMpdBackend::LossReason() const
{
    // The connection that found the loss is closed already; the other may still look open.
    if (!m_idle.Open() && !m_idle.LastError().empty())
        return m_idle.LastError();
    if (!m_cmd.Open() && !m_cmd.LastError().empty())
        return m_cmd.LastError();
    return "MPD closed the connection";
}

bool CMpdBackend::Available(std::string* reason) const
{
    if (reason)
        *reason = m_lossReason;
    return Connected();
}

Records CMpdBackend::GoneAway(TimePoint now)
{
    // The reason must be taken before the Close calls below: LossReason recognises the connection
    // that found the loss by its being closed already. With both closed and a reason at hand, that
    // reason stays.
    if (m_cmd.Open() || m_idle.Open() || m_lossReason.empty())
        m_lossReason = LossReason();
    m_cmd.Close();
    m_idle.Close();
    // The wait starts again at its shortest; Reconnect doubles it after each failed attempt.
    m_backoff = kFirstRetry;
    m_retryAt = now + m_backoff;
    m_status.state = MpdStatus::State::Stopped;
    m_status.elapsedMs = 0;
    // No stream plays: the rates of the last one do not stay on show.
    m_status.sampleRate = 0;
    m_status.bitRate = 0;
    if (!m_report.ToldAnything())
        return {};
    return {StateRecord(now), FormatRecord()};
}

Records CMpdBackend::Reconnect(TimePoint now)
{
    // Connecting waits for MPD's greeting, up to the timeout for a host that does not answer:
    // that happens on a thread of its own, so that the clients are served meanwhile.
    if (!m_attempt.valid()) {
        // The thread gets its own copy of the address and calls a static method, so it touches no
        // member of this object. The finished pair is handed over through the future.
        m_attempt = std::async(std::launch::async, [address = m_address] {
            Attempt a;
            a.ok = OpenPair(address, a.cmd, a.idle, a.error);
            return a;
        });
        return {};
    }
    // A wait of zero only asks whether the attempt is done; if not, a later tick asks again.
    if (m_attempt.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return {};
    // get() leaves m_attempt invalid, which is what lets a later call start a new attempt after a
    // failure.
    Attempt a = m_attempt.get();
    std::string error;
    bool ok = a.ok;
    if (ok) {
        m_cmd = std::move(a.cmd);
        m_idle = std::move(a.idle);
        // Unlike connecting, this reading runs on the caller's thread, because it fills the
        // members.
        ok = ReadAll(error);
    }
    if (!ok) {
        m_cmd.Close();
        m_idle.Close();
        // GoneAway set the wait to kFirstRetry, so the first failure here makes it twice that, the
        // next four times, up to kLongestRetry.
        m_backoff = std::min(m_backoff * 2, kLongestRetry);
        m_retryAt = now + m_backoff;
        return {};
    }
    Records out = Sync(now, true);
    // Sync reports from the status alone, so the zones are added separately.
    out.push_back(m_zones.Record());
    return out;
}

bool CMpdBackend::RefreshLibrary()
{
    // Read whenever MPD says the database changed: its update time counts whole seconds, so
    // two updates in one second look alike.
    unsigned long update = 0;
    // The time goes into a local and reaches m_dbUpdate only after the listing succeeded: a failed
    // read leaves the former library and its time in place together.
    if (!m_cmd.DbUpdate(update))
        return false;
    if (m_lazy) {
        if (!ReadGroupedLibrary())
            return false;
    } else {
        SongGrouper songs;
        if (!CMpdListing(m_address, kTimeoutMs, m_cmd).Database(songs))
            return false;
        m_library = CServerLibrary(songs.Take());
    }
    m_dbUpdate = update;
    m_libraryRead = true;
    return true;
}

bool CMpdBackend::RefreshQueue()
{
    MpdStatus status;
    if (!m_cmd.Status(status))
        return false;
    // An unchanged version means unchanged rows, so a second call for the same change costs one
    // status request.
    if (m_queueRead && status.queueVersion == m_queueVersion)
        return true;
    std::vector<MpdSong> songs;
    if (!CMpdListing(m_address, kTimeoutMs, m_cmd).Queue(static_cast<unsigned>(status.queueLength), songs))
        return false;
    // The old rows are cleared only now, when the new ones have been read in full.
    m_queue.clear();
    Fingerprint f;
    for (const MpdSong& s : songs) {
        PlaylistEntry e = QueueEntry(s);
        // A song read without its tags is named from the library.
        if (s.title.empty() && s.artist.empty() && s.album.empty())
            FindUri(s.uri, e);
        m_queue.push_back(std::move(e));
        // The URIs go in row by row. Version 42 with a hash beginning 1a2b3c4d gives the stamp
        // "mpd.42.1a2b3c4d".
        f.Add(s.uri);
    }
    m_queueVersion = status.queueVersion;
    m_queueRead = true;
    // The queue's version, and what it holds: an MPD started afresh counts its versions anew.
    m_stamp = "mpd." + std::to_string(m_queueVersion) + "." + f.Hex().substr(0, 8);
    return true;
}

bool CMpdBackend::RefreshPlaylists() { return m_stored.Refresh(m_cmd); }


// ---- records


Records CMpdBackend::Sync(TimePoint now, bool forceState)
{
    // A failure here takes both connections down, even if MPD merely refused the command.
    if (!m_cmd.Status(m_status))
        return GoneAway(now);
    return m_report.Changes(m_status, now, forceState);
}

CMsg CMpdBackend::StateRecord(TimePoint now) { return m_report.State(m_status, now); }

CMsg CMpdBackend::FormatRecord() const { return CMpdReport::Format(m_status); }

Records CMpdBackend::StateRecords(TimePoint now)
{
    // While MPD is away the state read last stands (stopped).
    if (Connected() && !m_cmd.Status(m_status))
        GoneAway(now);
    // What GoneAway returned above is dropped: the full set below is built from the m_status it
    // has just set to stopped.
    const int volume = ClientVolume(m_status.volume);
    Records out{CMsg(MSG_REPEAT_SHUFFLE, m_status.random ? 1 : 0, m_status.repeat ? 1 : 0),
                FormatRecord(),
                CMsg(MSG_CURRENT_INDEX, std::max(m_status.songPos, 0), 0),
                CMsg(MSG_AUTO_REFRESH, m_autoRefresh ? 1 : 0, m_refreshInterval),
                CMsg(MSG_VOLUME_BALANCE, volume, 0),
                m_zones.Record(),
                StateRecord(now)};
    for (int i = 0; i <= EQ_AUTO; ++i)
        out.emplace_back(MSG_EQ_VALUE, NeutralEq(i), i);
    return out;
}

Records CMpdBackend::PlaylistRecords()
{
    // The rows point into m_queue, which stays untouched until the XML is made.
    std::vector<std::pair<int, const PlaylistEntry*>> rows;
    rows.reserve(m_queue.size());
    for (std::size_t i = 0; i < m_queue.size(); ++i)
        rows.emplace_back(static_cast<int>(i), &m_queue[i]);
    return {CMsg(MSG_PLAYLIST_CONTENT, 0, 0, ToWx(ZNuItemsXml(m_stamp, rows))),
            CMsg(MSG_CURRENT_INDEX, std::max(m_status.songPos, 0), 0)};
}

// ---- time and MPD's news

Records CMpdBackend::Tick(TimePoint now)
{
    Records out;
    if (!Connected()) {
        // An attempt under way is looked at on every tick; only starting a new one waits for
        // m_retryAt.
        if (now >= m_retryAt || m_attempt.valid())
            Append(out, Reconnect(now));
        return out;
    }
    if (Readable(m_idle.Fd())) {
        const unsigned events = mpd_recv_idle(m_idle.Get(), false);
        // An idle command ends with its answer, so it is sent again, and before the refreshes: a
        // change made while they run is then reported by this new idle. An answer without events
        // is treated as a loss.
        if (events == 0 || !mpd_send_idle_mask(m_idle.Get(), kIdleMask)) {
            m_idle.Check();
            return GoneAway(now);
        }
        // The results of these refreshes are not looked at; one that lost the connection is caught
        // by the Open() test below. The library again precedes the queue, so that untagged songs
        // are named from the new one.
        if (events & MPD_IDLE_DATABASE)
            RefreshLibrary();
        if (events & MPD_IDLE_STORED_PLAYLIST)
            RefreshPlaylists();
        if (events & MPD_IDLE_QUEUE)
            RefreshQueue();
        if (events & MPD_IDLE_OUTPUT) {
            // An output event may leave the zones' texts as they were, so the records before and
            // after are compared and an equal one is not sent.
            const CMsg before = m_zones.Record();
            if (m_zones.Refresh(m_cmd)) {
                const CMsg after = m_zones.Record();
                if (after.m_strText1 != before.m_strText1 || after.m_strText2 != before.m_strText2)
                    out.push_back(after);
            }
        }
        if (!m_cmd.Open())
            return GoneAway(now);
        // Only a player event forces the play state out; after other events Sync reports just what
        // differs.
        Append(out, Sync(now, (events & MPD_IDLE_PLAYER) != 0));
        return out;
    }
    const bool playing = m_status.state == MpdStatus::State::Playing;
    bool report = playing && now - m_report.LastStateReport() >= kPlayReportPeriod;
    // An interval shorter than kAutoReportFloor counts as the floor. If this and the playing
    // period fall due in one tick, a single Sync serves both.
    if (m_autoRefresh &&
        now - m_lastAutoReport >= std::max<std::chrono::milliseconds>(std::chrono::milliseconds(m_refreshInterval), kAutoReportFloor)) {
        m_lastAutoReport = now;
        report = true;
    }
    if (report)
        Append(out, Sync(now, true));
    return out;
}

std::vector<std::string> CMpdBackend::Extensions() const { return {ext::kMeta, ext::kArt, ext::kStatus}; }

bool CMpdBackend::CoverArt(const std::string& key, std::size_t maxBytes, std::string& bytes, std::string& contentType)
{
    // The key goes to MPD as a file name: only a song of the queue or the library is asked
    // for, never a path a client made up (MPD would read local files named by one).
    bool known = std::any_of(m_queue.begin(), m_queue.end(), [&](const PlaylistEntry& e) { return e.uri == key; });
    PlaylistEntry found;
    // With `lazy`, FindUri knows the tracks of the artists fetched so far, so a song may be found
    // in the queue and not here.
    if (!known)
        known = FindUri(key, found);
    if (!known || key.empty() || !m_cmd.Open())
        return false;
    if (!m_cmd.Picture(key, maxBytes, bytes) || bytes.empty())
        return false;
    contentType = ArtContentType(bytes);
    // A picture whose type ArtContentType cannot tell is reported as none, although `bytes` has
    // been filled by then.
    return !contentType.empty();
}

} // namespace zserver
