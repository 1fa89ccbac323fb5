#include "server/CMpdBackend.h"

#include "link/CServerExtensions.h"
#include "link/codec/ArtParts.h"

#include "link/MsgCodes.h"
#include "server/CMpdListing.h"
#include "server/PlaylistXml.h"
#include "server/ServerText.h"

#include <mpd/client.h>
#include <poll.h>

#include <algorithm>

namespace zserver {

namespace {
constexpr unsigned kTimeoutMs = 5000;
constexpr std::chrono::milliseconds kFirstRetry{250};
constexpr std::chrono::milliseconds kLongestRetry{8000};
constexpr int kSeekStepMs = 5000;
constexpr int kPositionMax = 1000;
constexpr int kRefreshIntervalMin = 100;
constexpr int kRefreshIntervalMax = 600000;
constexpr std::chrono::milliseconds kAutoReportFloor{1000};
// MPD has no equalizer: every band and the preamplifier sit in the middle, and it is off.
constexpr int kNeutralEq = 31;
constexpr int kEqBands = 10;
constexpr mpd_idle kIdleMask = static_cast<mpd_idle>(MPD_IDLE_DATABASE | MPD_IDLE_STORED_PLAYLIST | MPD_IDLE_QUEUE |
                                                     MPD_IDLE_PLAYER | MPD_IDLE_MIXER | MPD_IDLE_OUTPUT |
                                                     MPD_IDLE_OPTIONS);

int NeutralEq(int index) { return index < EQ_ON ? kNeutralEq : 0; }

void Append(Records& out, const Records& more) { out.insert(out.end(), more.begin(), more.end()); }

bool Readable(int fd)
{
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
    Sync(std::chrono::steady_clock::now(), true);
    if (!Connected()) {
        error = m_cmd.LastError();
        return false;
    }
    return true;
}

bool CMpdBackend::OpenPair(const MpdAddress& address, CMpdConnection& cmd, CMpdConnection& idle, std::string& error)
{
    if (!cmd.Connect(address, kTimeoutMs, true, error) || !idle.Connect(address, kTimeoutMs, false, error) ||
        !mpd_send_idle_mask(idle.Get(), kIdleMask)) {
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
    if (!RefreshLibrary() || !RefreshPlaylists() || !m_zones.Refresh(m_cmd) || !RefreshQueue()) {
        error = m_cmd.LastError();
        m_cmd.Close();
        m_idle.Close();
        return false;
    }
    return true;
}

Records CMpdBackend::GoneAway(TimePoint now)
{
    m_cmd.Close();
    m_idle.Close();
    m_backoff = kFirstRetry;
    m_retryAt = now + m_backoff;
    m_status.state = MpdStatus::State::Stopped;
    m_status.elapsedMs = 0;
    if (!m_report.ToldAnything())
        return {};
    return {StateRecord(now)};
}

Records CMpdBackend::Reconnect(TimePoint now)
{
    // Connecting waits for MPD's greeting, up to the timeout for a host that does not answer:
    // that happens on a thread of its own, so that the clients are served meanwhile.
    if (!m_attempt.valid()) {
        m_attempt = std::async(std::launch::async, [address = m_address] {
            Attempt a;
            a.ok = OpenPair(address, a.cmd, a.idle, a.error);
            return a;
        });
        return {};
    }
    if (m_attempt.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return {};
    Attempt a = m_attempt.get();
    std::string error;
    bool ok = a.ok;
    if (ok) {
        m_cmd = std::move(a.cmd);
        m_idle = std::move(a.idle);
        ok = ReadAll(error);
    }
    if (!ok) {
        m_cmd.Close();
        m_idle.Close();
        m_backoff = std::min(m_backoff * 2, kLongestRetry);
        m_retryAt = now + m_backoff;
        return {};
    }
    Records out = Sync(now, true);
    out.push_back(m_zones.Record());
    return out;
}

bool CMpdBackend::RefreshLibrary()
{
    // Read whenever MPD says the database changed: its update time counts whole seconds, so
    // two updates in one second look alike.
    unsigned long update = 0;
    if (!m_cmd.DbUpdate(update))
        return false;
    SongGrouper songs;
    if (!CMpdListing(m_address, kTimeoutMs, m_cmd).Database(songs))
        return false;
    m_library = CServerLibrary(songs.Take());
    m_dbUpdate = update;
    m_libraryRead = true;
    return true;
}

bool CMpdBackend::RefreshQueue()
{
    MpdStatus status;
    if (!m_cmd.Status(status))
        return false;
    if (m_queueRead && status.queueVersion == m_queueVersion)
        return true;
    std::vector<MpdSong> songs;
    if (!CMpdListing(m_address, kTimeoutMs, m_cmd).Queue(static_cast<unsigned>(status.queueLength), songs))
        return false;
    m_queue.clear();
    Fingerprint f;
    for (const MpdSong& s : songs) {
        PlaylistEntry e = QueueEntry(s);
        // A song read without its tags is named from the library.
        if (s.title.empty() && s.artist.empty() && s.album.empty())
            m_library.FindUri(s.uri, e);
        m_queue.push_back(std::move(e));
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
    std::vector<std::pair<int, const PlaylistEntry*>> rows;
    rows.reserve(m_queue.size());
    for (std::size_t i = 0; i < m_queue.size(); ++i)
        rows.emplace_back(static_cast<int>(i), &m_queue[i]);
    return {CMsg(MSG_PLAYLIST_CONTENT, 0, 0, ToWx(ZNuItemsXml(m_stamp, rows))),
            CMsg(MSG_CURRENT_INDEX, std::max(m_status.songPos, 0), 0)};
}

// ---- the player's codes

Records CMpdBackend::Handle(const CMsg& msg, TimePoint now)
{
    const int v1 = msg.m_nValue1;
    const int v2 = msg.m_nValue2;
    switch (msg.m_nCode) {
    case MSG_REFRESH:
        return StateRecords(now);
    case MSG_AUTO_REFRESH:
        m_autoRefresh = v1 != 0;
        m_refreshInterval = std::clamp(v2, kRefreshIntervalMin, kRefreshIntervalMax);
        m_lastAutoReport = now;
        return {CMsg(MSG_AUTO_REFRESH, m_autoRefresh ? 1 : 0, m_refreshInterval)};
    case MSG_EQ_VALUE:
        // Nothing to set: the control goes back to where MPD stands.
        if (v2 < 0 || v2 > EQ_AUTO)
            return {};
        return {CMsg(MSG_EQ_VALUE, NeutralEq(v2), v2)};
    case MSG_EQ_PRESET: {
        Records out;
        for (int band = 0; band < kEqBands; ++band)
            out.emplace_back(MSG_EQ_VALUE, kNeutralEq, band);
        return out;
    }
    default:
        break;
    }
    if (!Connected())
        return {};
    mpd_connection* c = m_cmd.Get();
    switch (msg.m_nCode) {
    case MSG_PLAYER_COMMAND:
        return Command(v1, now);
    case MSG_SLIDER_VALUE:
        return Slider(v1, v2, now);
    case MSG_PLAY_ITEM:
        if (v1 < 0 || v1 >= static_cast<int>(m_queue.size()))
            return {};
        mpd_run_play_pos(c, static_cast<unsigned>(v1));
        m_cmd.Check();
        return Sync(now, true);
    case MSG_REMOVE_ITEM:
        if (v1 < 0 || v1 >= static_cast<int>(m_queue.size()))
            return {};
        mpd_run_delete(c, static_cast<unsigned>(v1));
        m_cmd.Check();
        if (!RefreshQueue())
            return GoneAway(now);
        return Sync(now, false);
    case MSG_MOVE_ITEM:
        if (v1 < 0 || v2 < 0 || v1 == v2 || v1 >= static_cast<int>(m_queue.size()) ||
            v2 >= static_cast<int>(m_queue.size()))
            return {};
        mpd_run_swap(c, static_cast<unsigned>(v1), static_cast<unsigned>(v2));
        m_cmd.Check();
        if (!RefreshQueue())
            return GoneAway(now);
        return Sync(now, false);
    case MSG_SELECT_ZONES:
        if (!m_zones.Select(m_cmd, ToUtf8(msg.m_strText1), ToUtf8(msg.m_strText2)))
            return GoneAway(now);
        return {m_zones.Record()};
    default:
        return {};
    }
}

Records CMpdBackend::Command(int number, TimePoint now)
{
    mpd_connection* c = m_cmd.Get();
    if (!m_cmd.Status(m_status))
        return GoneAway(now);
    const bool playing = m_status.state == MpdStatus::State::Playing;
    const bool paused = m_status.state == MpdStatus::State::Paused;
    switch (number) {
    case PLAYER_PLAY:
        // Paused: go on; playing: the current entry from its start; stopped: play.
        if (playing && m_status.songPos >= 0)
            mpd_run_play_pos(c, static_cast<unsigned>(m_status.songPos));
        else
            mpd_run_play(c);
        break;
    case PLAYER_PAUSE:
        if (playing || paused)
            mpd_run_toggle_pause(c);
        break;
    case PLAYER_STOP:
        mpd_run_stop(c);
        break;
    case PLAYER_PREVIOUS:
        mpd_run_previous(c);
        break;
    case PLAYER_NEXT:
        mpd_run_next(c);
        break;
    case PLAYER_BACK_5S:
    case PLAYER_FORWARD_5S: {
        if (!playing && !paused)
            break;
        const int target = m_status.elapsedMs + (number == PLAYER_FORWARD_5S ? kSeekStepMs : -kSeekStepMs);
        if (m_status.length > 0 && target >= m_status.length * 1000)
            mpd_run_next(c);
        else
            mpd_run_seek_current(c, std::max(target, 0) / 1000.0f, false);
        break;
    }
    case PLAYER_REPEAT:
        mpd_run_repeat(c, !m_status.repeat);
        break;
    case PLAYER_SHUFFLE:
        mpd_run_random(c, !m_status.random);
        break;
    default:
        // The auxiliary buttons (30022..30025) mean nothing to MPD; nor do unknown numbers.
        return {};
    }
    m_cmd.Check();
    return Sync(now, true);
}

Records CMpdBackend::Slider(int value, int subCode, TimePoint now)
{
    mpd_connection* c = m_cmd.Get();
    switch (subCode) {
    case SLIDER_VOLUME: {
        mpd_run_set_volume(c, static_cast<unsigned>(MpdVolume(value)));
        m_cmd.Check();
        Records out = Sync(now, false);
        // The slider goes to where MPD's volume is, even when that did not change.
        if (std::none_of(out.begin(), out.end(), [](const CMsg& m) { return m.m_nCode == MSG_VOLUME_BALANCE; }))
            out.emplace_back(MSG_VOLUME_BALANCE, ClientVolume(m_status.volume), 0);
        return out;
    }
    case SLIDER_BALANCE:
        // MPD has no balance: the slider goes back to the middle.
        return {CMsg(MSG_VOLUME_BALANCE, ClientVolume(m_status.volume), 0)};
    case SLIDER_POSITION: {
        if (!m_cmd.Status(m_status))
            return GoneAway(now);
        if (m_status.state == MpdStatus::State::Stopped || m_status.length <= 0)
            return {StateRecord(now)};
        const float seconds = static_cast<float>(m_status.length) * std::clamp(value, 0, kPositionMax) / kPositionMax;
        mpd_run_seek_current(c, seconds, false);
        m_cmd.Check();
        return Sync(now, true);
    }
    default:
        return {};
    }
}


// ---- lists

std::vector<std::string> CMpdBackend::ResolveUris(const std::vector<PlaylistItem>& items) const
{
    std::vector<std::string> uris;
    for (const PlaylistItem& item : items) {
        const PlaylistEntry e = m_library.Resolve(item);
        if (!e.uri.empty())
            uris.push_back(e.uri);
    }
    return uris;
}

Records CMpdBackend::LoadItems(const std::vector<PlaylistItem>& items, bool add, TimePoint now)
{
    if (!Connected())
        return {};
    const std::vector<std::string> uris = ResolveUris(items);
    mpd_connection* c = m_cmd.Get();
    if (!m_cmd.Status(m_status))
        return GoneAway(now);
    const bool playing = m_status.state == MpdStatus::State::Playing;
    // Every URI goes to MPD as a quoted argument of its own, in one command list.
    mpd_command_list_begin(c, false);
    if (!add)
        mpd_send_clear(c);
    for (const std::string& uri : uris)
        mpd_send_add(c, uri.c_str());
    if (!add && playing && !uris.empty())
        mpd_send_play_pos(c, 0);
    mpd_command_list_end(c);
    mpd_response_finish(c);
    m_cmd.Check();
    if (!RefreshQueue())
        return GoneAway(now);
    return Sync(now, !add);
}

bool CMpdBackend::LoadSaved(int id, bool add, TimePoint now, Records& out, std::string& problem)
{
    const std::string* name = m_stored.Name(id);
    if (!name) {
        problem = "no saved playlist " + std::to_string(id);
        return false;
    }
    if (!Connected()) {
        problem = "MPD is not connected";
        return false;
    }
    mpd_connection* c = m_cmd.Get();
    if (!m_cmd.Status(m_status)) {
        out = GoneAway(now);
        return true;
    }
    const bool playing = m_status.state == MpdStatus::State::Playing;
    mpd_command_list_begin(c, false);
    if (!add)
        mpd_send_clear(c);
    mpd_send_load(c, name->c_str());
    if (!add && playing)
        mpd_send_play_pos(c, 0);
    mpd_command_list_end(c);
    mpd_response_finish(c);
    if (!m_cmd.Check(&problem) && m_cmd.Open())
        problem = "MPD: " + problem;
    out = RefreshQueue() ? Sync(now, !add) : GoneAway(now);
    return true;
}

CSavedPlaylists::SaveResult CMpdBackend::Save(const std::string& title, std::vector<PlaylistItem> items)
{
    CSavedPlaylists::SaveResult r;
    r.error = CheckStoredPlaylistName(title);
    if (!r.error.empty())
        return r;
    if (items.empty() || items.size() > kMaxPlaylistEntries) {
        r.error = items.empty() ? "The playlist has no items"
                                : "The playlist has more than " + std::to_string(kMaxPlaylistEntries) + " items";
        return r;
    }
    const std::vector<std::string> uris = ResolveUris(items);
    if (uris.empty()) {
        r.error = "None of the playlist's items is in MPD's database";
        return r;
    }
    return m_stored.Save(m_cmd, title, uris);
}

// ---- the library

std::string CMpdBackend::LibraryId() const
{
    Fingerprint f;
    f.Add(static_cast<int64_t>(m_dbUpdate));
    f.Add(m_library.MusicFingerprint());
    f.Add(m_stored.Saves());
    for (const SavedPlaylistRef& p : m_stored.Refs()) {
        f.Add(p.id);
        f.Add(p.title);
    }
    return "mpd-" + f.Hex();
}

std::string CMpdBackend::LibraryXml(bool lazy) { return m_library.LibraryXml(LibraryId(), m_stored.Refs(), lazy); }

bool CMpdBackend::ArtistXml(const std::string& name, std::string& xml)
{
    if (!m_lazy || !Connected())
        return m_library.ArtistXml(name, xml);
    // Asked of MPD now.
    std::vector<MpdSong> songs;
    if (!CMpdListing(m_address, kTimeoutMs, m_cmd).Artist(name, songs))
        return m_library.ArtistXml(name, xml);
    const CServerLibrary one(GroupSongs(std::move(songs)));
    return one.ArtistXml(name, xml) || m_library.ArtistXml(name, xml);
}

// ---- time and MPD's news

Records CMpdBackend::Tick(TimePoint now)
{
    Records out;
    if (!Connected()) {
        if (now >= m_retryAt || m_attempt.valid())
            Append(out, Reconnect(now));
        return out;
    }
    if (Readable(m_idle.Fd())) {
        const unsigned events = mpd_recv_idle(m_idle.Get(), false);
        if (events == 0 || !mpd_send_idle_mask(m_idle.Get(), kIdleMask)) {
            m_idle.Check();
            return GoneAway(now);
        }
        if (events & MPD_IDLE_DATABASE)
            RefreshLibrary();
        if (events & MPD_IDLE_STORED_PLAYLIST)
            RefreshPlaylists();
        if (events & MPD_IDLE_QUEUE)
            RefreshQueue();
        if (events & MPD_IDLE_OUTPUT) {
            const CMsg before = m_zones.Record();
            if (m_zones.Refresh(m_cmd)) {
                const CMsg after = m_zones.Record();
                if (after.m_strText1 != before.m_strText1 || after.m_strText2 != before.m_strText2)
                    out.push_back(after);
            }
        }
        if (!m_cmd.Open())
            return GoneAway(now);
        Append(out, Sync(now, (events & MPD_IDLE_PLAYER) != 0));
        return out;
    }
    const bool playing = m_status.state == MpdStatus::State::Playing;
    bool report = playing && now - m_report.LastStateReport() >= kPlayReportPeriod;
    if (m_autoRefresh &&
        now - m_lastAutoReport >= std::max<std::chrono::milliseconds>(std::chrono::milliseconds(m_refreshInterval), kAutoReportFloor)) {
        m_lastAutoReport = now;
        report = true;
    }
    if (report)
        Append(out, Sync(now, true));
    return out;
}

std::vector<std::string> CMpdBackend::Extensions() const { return {ext::kMeta, ext::kArt}; }

bool CMpdBackend::CoverArt(const std::string& key, std::size_t maxBytes, std::string& bytes, std::string& contentType)
{
    // The key goes to MPD as a file name: only a song of the queue or the library is asked
    // for, never a path a client made up (MPD would read local files named by one).
    bool known = std::any_of(m_queue.begin(), m_queue.end(), [&](const PlaylistEntry& e) { return e.uri == key; });
    PlaylistEntry found;
    if (!known)
        known = m_library.FindUri(key, found);
    if (!known || key.empty() || !m_cmd.Open())
        return false;
    if (!m_cmd.Picture(key, maxBytes, bytes) || bytes.empty())
        return false;
    contentType = ArtContentType(bytes);
    return !contentType.empty();
}

} // namespace zserver
