// CMpdBackend: the player's own codes (transport, sliders, the current playlist's rows, zones,
// the equalizer that MPD does not have).
#include "server/CMpdBackend.h"

#include "link/MsgCodes.h"
#include "server/MpdBackendConstants.h"
#include "server/ServerText.h"

#include <mpd/client.h>

#include <algorithm>

namespace zserver {

using namespace mpdbackend;

// Works in two switches: codes in the first are answered even while MPD is away, those in the
// second are reached only with both connections open. Replies come from reading MPD again after
// the command, not from assuming that it worked.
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
        // The period counts from this request, so the first automatic report comes one full
        // interval later.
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
        // The row is checked against the queue as last read, since that is the list the client's
        // index refers to.
        if (v1 < 0 || v1 >= static_cast<int>(m_queue.size()))
            return {};
        mpd_run_play_pos(c, static_cast<unsigned>(v1));
        // The result is not needed: a refusal is cleared so that the next command can run, and a
        // loss closes m_cmd, which makes Sync fail and go to GoneAway.
        m_cmd.Check();
        return Sync(now, true);
    case MSG_REMOVE_ITEM:
        if (v1 < 0 || v1 >= static_cast<int>(m_queue.size()))
            return {};
        mpd_run_delete(c, static_cast<unsigned>(v1));
        m_cmd.Check();
        // Read now, so that the rows and the stamp are new before this call returns. The idle
        // event that follows finds the same version and reads nothing more.
        if (!RefreshQueue())
            return GoneAway(now);
        return Sync(now, false);
    case MSG_MOVE_ITEM:
        if (v1 < 0 || v2 < 0 || v1 == v2 || v1 >= static_cast<int>(m_queue.size()) ||
            v2 >= static_cast<int>(m_queue.size()))
            return {};
        // A swap exchanges two rows and does not shift those between: with A B C D, values 0 and 3
        // give D B C A.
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
    // A fresh status comes first because the choices below depend on it: pause, repeat and shuffle
    // turn the present state round, and the 5S commands count from the present position.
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
        // When MPD is stopped there is nothing to pause, and no command is sent.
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
        // The target is in milliseconds, the length in seconds. In a 200-second song a target of
        // 200000 or more goes to the next entry, and one below zero becomes the start. An unknown
        // length (-1) skips the end test.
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
    // The state is forced out, so the client gets an answer even when the command changed nothing.
    return Sync(now, true);
}

Records CMpdBackend::Slider(int value, int subCode, TimePoint now)
{
    mpd_connection* c = m_cmd.Get();
    switch (subCode) {
    case SLIDER_VOLUME: {
        // Sync below reads the volume back, so the client is shown what MPD took rather than what
        // was asked.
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
        // Without a known length a slider position cannot be turned into a time, so the present
        // state is sent back and nothing is sought.
        if (m_status.state == MpdStatus::State::Stopped || m_status.length <= 0)
            return {StateRecord(now)};
        // The value is a share of the length: half of kPositionMax in a 240-second song gives 120
        // seconds. The float cast comes first, so that the division keeps its fraction, and the
        // clamp keeps the target within the song.
        const float seconds = static_cast<float>(m_status.length) * std::clamp(value, 0, kPositionMax) / kPositionMax;
        mpd_run_seek_current(c, seconds, false);
        m_cmd.Check();
        return Sync(now, true);
    }
    default:
        return {};
    }
}

} // namespace zserver
