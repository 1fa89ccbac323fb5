/*
 * Plays through a playlist without sound or timers: the position is a stored offset plus the clock
 * time since it was stored, worked out anew from the time the caller passes in. Handle first
 * applies any track ends that time has reached, then turns one client record into a state change
 * and returns the records that report it. Advance carries surplus time into following entries, and
 * GoTo is the common way to start another entry at zero. Tick must be called regularly for tracks
 * to end and periodic reports to appear while no client sends anything.
 */
#include "server/CSimPlayer.h"

#include "link/MsgCodes.h"
#include "server/EqPresets.h"
#include "server/ServerText.h"

#include <algorithm>

namespace zserver {

namespace {
constexpr int kSeekStepMs = 5000;
constexpr int kEqMax = 63;
constexpr int kVolumeMax = 255;
constexpr int kBalanceMax = 127;
constexpr int kPositionMax = 1000;
// In milliseconds; a request outside this range is clamped, not refused.
constexpr int kRefreshIntervalMin = 100;
constexpr int kRefreshIntervalMax = 600000;
// Automatic refresh reports no more often than this, whatever interval a client asks for.
constexpr std::chrono::milliseconds kAutoReportFloor{1000};
// A jump of the clock over many short tracks is applied one track at a time, up to this many.
constexpr int kMaxTrackSteps = 10000;

void Append(Records& out, Records more) { out.insert(out.end(), more.begin(), more.end()); }
} // namespace

CSimPlayer::CSimPlayer(std::string stampToken, unsigned shuffleSeed)
    : m_list(std::move(stampToken)), m_rng(shuffleSeed)
{
}

void CSimPlayer::SetZones(std::vector<Zone> zones, std::string current)
{
    m_zones = std::move(zones);
    // The names come from the command line, in any encoding; clients get valid text.
    for (Zone& z : m_zones)
        z.name = CleanText(z.name);
    // Cleaned like the zone names, or the comparison below could miss a match.
    current = CleanText(current);
    m_currentZone.clear();
    for (const Zone& z : m_zones)
        if (z.name == current)
            m_currentZone = current;
    // Only an empty request falls back, to the first zone that is on, else the first of all. An
    // unknown name leaves no current zone.
    if (m_currentZone.empty() && current.empty() && !m_zones.empty()) {
        const auto on = std::find_if(m_zones.begin(), m_zones.end(), [](const Zone& z) { return z.on; });
        m_currentZone = on != m_zones.end() ? on->name : m_zones.front().name;
    }
}

int64_t CSimPlayer::ElapsedMs(TimePoint now) const
{
    // With 3000 stored and two seconds of play since m_since this gives 5000. The result may
    // exceed the track's length until Advance deals with it.
    int64_t ms = m_elapsedMs;
    if (m_state == PlayState::Playing && now > m_since)
        ms += std::chrono::duration_cast<std::chrono::milliseconds>(now - m_since).count();
    return ms;
}

// In seconds. Callers take zero or less as unknown: such an entry never ends by itself and has no
// position to set.
int CSimPlayer::Length() const { return m_list.Valid(m_index) ? m_list.At(m_index).length : -1; }

// Call it while the state is still Playing; after the change ElapsedMs no longer adds the running
// time, and it would be lost.
void CSimPlayer::Settle(TimePoint now) { SetElapsedMs(ElapsedMs(now), now); }

void CSimPlayer::SetElapsedMs(int64_t ms, TimePoint now)
{
    // Offset and timestamp change together, otherwise time already in the offset would be counted
    // again.
    m_elapsedMs = ms;
    m_since = now;
}

CMsg CSimPlayer::StateRecord(TimePoint now)
{
    // Any state record counts as a report, so the periodic one in Tick waits its full period
    // again.
    m_lastReport = now;
    switch (m_state) {
    case PlayState::Playing:
        return CMsg(MSG_PLAYING, ElapsedSeconds(now), Length());
    case PlayState::Paused:
        return CMsg(MSG_PAUSED, ElapsedSeconds(now), Length());
    case PlayState::Stopped:
        break;
    }
    return CMsg(MSG_STOPPED, 0, 0);
}

CMsg CSimPlayer::FormatRecord() const
{
    if (!m_list.Valid(m_index))
        return CMsg(MSG_STREAM_FORMAT, 0, 0);
    const PlaylistEntry& e = m_list.At(m_index);
    return CMsg(MSG_STREAM_FORMAT, e.sampleRate, e.bitRate);
}

CMsg CSimPlayer::ZoneRecord() const
{
    return CMsg(MSG_ZONE_LIST, 0, 0, ToWx(FormatZoneList(m_zones)), ToWx(m_currentZone));
}

Records CSimPlayer::GoTo(int index, PlayState state, TimePoint now)
{
    // std::clamp needs a non-empty range, hence the size test; an empty list gives index 0 and is
    // forced to Stopped.
    m_index = m_list.Size() > 0 ? std::clamp(index, 0, m_list.Size() - 1) : 0;
    m_state = m_list.Size() > 0 ? state : PlayState::Stopped;
    SetElapsedMs(0, now);
    return {CMsg(MSG_CURRENT_INDEX, m_index, 0), FormatRecord(), StateRecord(now)};
}

int CSimPlayer::NextIndex(bool manual)
{
    const int n = m_list.Size();
    if (n == 0)
        return -1;
    if (m_shuffle && n > 1) {
        // Any other entry, uniformly.
        std::uniform_int_distribution<int> pick(0, n - 2);
        // The draw has one value fewer than the list, and those from the current index up shift by
        // one. With 5 entries and index 2, draws 0, 1, 2, 3 become 0, 1, 3, 4.
        const int k = pick(m_rng);
        return k >= m_index ? k + 1 : k;
    }
    if (m_index + 1 < n)
        return m_index + 1;
    // At the last entry a client's "next" wraps to the first; a track running out does so only
    // with repeat on, and otherwise -1 ends the list.
    return manual || m_repeat ? 0 : -1;
}

// Wraps from the first entry to the last and ignores shuffle; the max keeps an empty list at 0.
int CSimPlayer::PreviousIndex() const { return m_index > 0 ? m_index - 1 : std::max(m_list.Size() - 1, 0); }

Records CSimPlayer::Advance(TimePoint now)
{
    if (m_state != PlayState::Playing || Length() <= 0)
        return {};
    int64_t elapsed = ElapsedMs(now);
    if (elapsed < Length() * 1000LL)
        return {};
    // Each pass takes one finished track off the elapsed time: 390 s over tracks of 200 s and 180
    // s leaves the third at 10 s. An entry of unknown length ends the walk and keeps the
    // remainder.
    for (int step = 0; m_state == PlayState::Playing && Length() > 0 && elapsed >= Length() * 1000LL; ++step) {
        elapsed -= Length() * 1000LL;
        const int next = NextIndex(false);
        if (next < 0) {
            // The end of the list: stop on its last entry.
            m_state = PlayState::Stopped;
            elapsed = 0;
            break;
        }
        m_index = next;
        // At the cap the leftover time is dropped and the entry reached starts from zero.
        if (step >= kMaxTrackSteps) {
            elapsed = 0;
            break;
        }
    }
    SetElapsedMs(elapsed, now);
    // One set of records covers the whole jump, however many tracks it passed.
    return {CMsg(MSG_CURRENT_INDEX, m_index, 0), FormatRecord(), StateRecord(now)};
}

Records CSimPlayer::Handle(const CMsg& msg, TimePoint now)
{
    // Track ends come first, so that a command acts on the entry playing now and not on one
    // already over. Their records are returned even if the code below is unknown.
    Records out = Advance(now);
    const int v1 = msg.m_nValue1;
    const int v2 = msg.m_nValue2;
    switch (msg.m_nCode) {
    case MSG_PLAYER_COMMAND:
        Append(out, Command(v1, now));
        break;
    case MSG_SLIDER_VALUE:
        Append(out, Slider(v1, v2, now));
        break;
    case MSG_EQ_VALUE:
        Append(out, EqValue(v1, v2));
        break;
    case MSG_EQ_PRESET:
        Append(out, Preset(v1));
        break;
    case MSG_PLAY_ITEM:
        Append(out, PlayItem(v1, now));
        break;
    case MSG_REFRESH:
        Append(out, StateRecords(now));
        break;
    case MSG_REMOVE_ITEM:
        Append(out, RemoveItem(v1, now));
        break;
    case MSG_AUTO_REFRESH:
        m_autoRefresh = v1 != 0;
        m_refreshInterval = std::clamp(v2, kRefreshIntervalMin, kRefreshIntervalMax);
        // Restarts the interval, so the first automatic report comes a full interval after the
        // request.
        m_lastAutoReport = now;
        out.emplace_back(MSG_AUTO_REFRESH, m_autoRefresh ? 1 : 0, m_refreshInterval);
        break;
    case MSG_SELECT_ZONES:
        Append(out, SelectZones(ToUtf8(msg.m_strText1), ToUtf8(msg.m_strText2)));
        break;
    case MSG_MOVE_ITEM:
        Append(out, MoveItem(v1, v2, now));
        break;
    default:
        break;
    }
    return out;
}

Records CSimPlayer::Command(int number, TimePoint now)
{
    switch (number) {
    case PLAYER_PLAY:
        if (m_list.Size() == 0)
            return {StateRecord(now)};
        if (m_state == PlayState::Paused) {
            // Only m_since moves: the stored offset still holds the position at the pause, and the
            // paused time is not counted.
            m_state = PlayState::Playing;
            m_since = now;
            return {StateRecord(now)};
        }
        // From stopped, and while playing (a restart), the current entry plays from its start.
        return GoTo(m_index, PlayState::Playing, now);
    case PLAYER_PAUSE:
        if (m_state == PlayState::Playing) {
            Settle(now);
            m_state = PlayState::Paused;
        } else if (m_state == PlayState::Paused) {
            m_state = PlayState::Playing;
            m_since = now;
        }
        return {StateRecord(now)};
    case PLAYER_STOP:
        m_state = PlayState::Stopped;
        SetElapsedMs(0, now);
        return {StateRecord(now)};
    case PLAYER_PREVIOUS:
        if (m_list.Size() == 0)
            return {StateRecord(now)};
        // The play state is kept, so a paused player stays paused, at the start of the other
        // entry.
        return GoTo(PreviousIndex(), m_state, now);
    case PLAYER_NEXT:
        if (m_list.Size() == 0)
            return {StateRecord(now)};
        return GoTo(NextIndex(true), m_state, now);
    case PLAYER_BACK_5S:
    case PLAYER_FORWARD_5S: {
        if (m_state == PlayState::Stopped)
            return {StateRecord(now)};
        int64_t ms = ElapsedMs(now) + (number == PLAYER_FORWARD_5S ? kSeekStepMs : -kSeekStepMs);
        ms = std::max<int64_t>(ms, 0);
        // A step past the end stops at the length, which Advance below takes as a track end: at
        // 238 s of 240 s, forward gives 240 s and playback moves on to the next entry. While
        // paused it stays at the end until resumed.
        if (Length() > 0)
            ms = std::min<int64_t>(ms, Length() * 1000LL);
        SetElapsedMs(ms, now);
        Records out = Advance(now);
        // Advance's records already include a state record; without a track change one is made
        // here.
        return out.empty() ? Records{StateRecord(now)} : out;
    }
    case PLAYER_REPEAT:
        m_repeat = !m_repeat;
        return {CMsg(MSG_REPEAT_SHUFFLE, m_shuffle, m_repeat)};
    case PLAYER_SHUFFLE:
        m_shuffle = !m_shuffle;
        return {CMsg(MSG_REPEAT_SHUFFLE, m_shuffle, m_repeat)};
    default:
        // The auxiliary buttons (30022..30025) mean nothing to this player; nor do unknown numbers.
        return {};
    }
}

Records CSimPlayer::Slider(int value, int subCode, TimePoint now)
{
    switch (subCode) {
    case SLIDER_VOLUME:
        m_volume = std::clamp(value, 0, kVolumeMax);
        return {CMsg(MSG_VOLUME_BALANCE, m_volume, m_balance)};
    case SLIDER_BALANCE:
        m_balance = std::clamp(value, -kBalanceMax, kBalanceMax);
        return {CMsg(MSG_VOLUME_BALANCE, m_volume, m_balance)};
    case SLIDER_POSITION: {
        if (m_state == PlayState::Stopped || Length() <= 0)
            return {StateRecord(now)};
        // In thousandths of the track: 250 in a 240 s track gives 60000 ms. While playing, 1000 is
        // the end and moves on to the next entry.
        const int position = std::clamp(value, 0, kPositionMax);
        // length s * position / 1000 = length * position ms
        SetElapsedMs(static_cast<int64_t>(Length()) * position, now);
        Records out = Advance(now);
        return out.empty() ? Records{StateRecord(now)} : out;
    }
    default:
        return {};
    }
}

Records CSimPlayer::EqValue(int value, int index)
{
    if (index < 0 || index > EQ_AUTO)
        return {};
    // Slots from EQ_ON up are switches, stored as 0 or 1; the ones below are levels. The reply
    // carries the stored value, so a client sees what clamping made of its request.
    m_eq[static_cast<std::size_t>(index)] = index >= EQ_ON ? (value != 0 ? 1 : 0) : std::clamp(value, 0, kEqMax);
    return {CMsg(MSG_EQ_VALUE, m_eq[static_cast<std::size_t>(index)], index)};
}

Records CSimPlayer::Preset(int number)
{
    const int i = number - kEqPresetFirst;
    if (i < 0 || i >= kEqPresetCount)
        return {};
    Records out;
    // Only the ten bands change; the other slots, switches included, keep their values.
    for (int band = 0; band < 10; ++band) {
        m_eq[static_cast<std::size_t>(band)] = kEqPresets[i][band];
        out.emplace_back(MSG_EQ_VALUE, kEqPresets[i][band], band);
    }
    return out;
}

Records CSimPlayer::PlayItem(int index, TimePoint now)
{
    if (!m_list.Valid(index))
        return {};
    return GoTo(index, PlayState::Playing, now);
}

Records CSimPlayer::RemoveItem(int index, TimePoint now)
{
    if (!m_list.Valid(index))
        return {};
    // Compared before the removal, after which the same index means the following entry.
    const bool wasCurrent = index == m_index;
    m_list.Remove(index);
    // The client trims its last row and rewrites the rows from the removed one on, which
    // leaves it with exactly the server's list under the new stamp.
    Records out{CMsg(MSG_REMOVE_ITEM, 1, 0), CMsg(MSG_PLAYLIST_CONTENT, 0, 0, ToWx(m_list.RowsXml(index, m_list.Size())))};
    if (wasCurrent) {
        // The playing entry is gone: stop on the entry that took its place.
        Append(out, GoTo(std::min(index, std::max(m_list.Size() - 1, 0)), PlayState::Stopped, now));
    } else if (index < m_index) {
        // The current entry moved up one row: at index 5, removing row 2 makes it 4. Its state and
        // position are untouched, so it plays on.
        --m_index;
        out.emplace_back(MSG_CURRENT_INDEX, m_index, 0);
    }
    return out;
}

Records CSimPlayer::MoveItem(int a, int b, TimePoint /*now*/)
{
    if (!m_list.Exchange(a, b))
        return {};
    Records out{CMsg(MSG_PLAYLIST_CONTENT, 0, 0, ToWx(m_list.RowsXml({std::min(a, b), std::max(a, b)})))};
    if (m_index == a || m_index == b) {
        // The index follows the current entry to its new row, and playback continues undisturbed:
        // with 3 current, exchanging 3 and 7 makes it 7.
        m_index = m_index == a ? b : a;
        out.emplace_back(MSG_CURRENT_INDEX, m_index, 0);
    }
    return out;
}

Records CSimPlayer::SelectZones(const std::string& list, const std::string& current)
{
    // Only the server's own zones exist; names it does not know are ignored.
    for (const Zone& z : ParseZoneList(list))
        for (Zone& mine : m_zones)
            if (mine.name == z.name)
                mine.on = z.on;
    // An unknown name leaves the current zone as it was; the reply shows the zones as they now
    // stand either way.
    for (const Zone& mine : m_zones)
        if (mine.name == current)
            m_currentZone = current;
    return {ZoneRecord()};
}

Records CSimPlayer::LoadEntries(std::vector<PlaylistEntry> entries, bool add, TimePoint now)
{
    // Due track ends are applied to the old list, before its entries change. The records returned
    // hold no rows; PlaylistRecords supplies those.
    Records out = Advance(now);
    if (add) {
        const bool wasEmpty = m_list.Size() == 0;
        m_list.Append(std::move(entries));
        if (wasEmpty)
            Append(out, GoTo(0, PlayState::Stopped, now));
        return out;
    }
    // Read after Advance, which may just have stopped the player. A paused player becomes stopped,
    // not paused at the new first entry.
    const PlayState keep = m_state == PlayState::Playing ? PlayState::Playing : PlayState::Stopped;
    m_list.Replace(std::move(entries));
    Append(out, GoTo(0, keep, now));
    return out;
}

Records CSimPlayer::PlaylistRecords() const
{
    return {CMsg(MSG_PLAYLIST_CONTENT, 0, 0, ToWx(m_list.FullXml())), CMsg(MSG_CURRENT_INDEX, m_index, 0)};
}

Records CSimPlayer::StateRecords(TimePoint now)
{
    // Applies no track ends itself: Handle has done so beforehand, and a direct caller needs
    // CatchUp first.
    Records out{CMsg(MSG_REPEAT_SHUFFLE, m_shuffle, m_repeat),
                FormatRecord(),
                CMsg(MSG_CURRENT_INDEX, m_index, 0),
                CMsg(MSG_AUTO_REFRESH, m_autoRefresh ? 1 : 0, m_refreshInterval),
                CMsg(MSG_VOLUME_BALANCE, m_volume, m_balance),
                ZoneRecord(),
                StateRecord(now)};
    for (int i = 0; i <= EQ_AUTO; ++i)
        out.emplace_back(MSG_EQ_VALUE, m_eq[static_cast<std::size_t>(i)], i);
    return out;
}

Records CSimPlayer::Tick(TimePoint now)
{
    Records out = Advance(now);
    bool reported = !out.empty();
    if (m_state == PlayState::Playing && !reported && now - m_lastReport >= kPlayReportPeriod) {
        out.push_back(StateRecord(now));
        reported = true;
    }
    // Runs in every play state. An interval of 100 ms still reports once a second at most, because
    // of the floor.
    if (m_autoRefresh &&
        now - m_lastAutoReport >= std::max<std::chrono::milliseconds>(std::chrono::milliseconds(m_refreshInterval), kAutoReportFloor)) {
        // Set even when a report already went out in this tick, which then stands for the
        // automatic one.
        m_lastAutoReport = now;
        if (!reported)
            out.push_back(StateRecord(now));
    }
    return out;
}

} // namespace zserver
