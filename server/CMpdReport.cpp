/*
 * Compares each MPD status with what was last reported and turns the differences into client
 * records. Changes overwrites the remembered values as it emits, and sends the play state through
 * State, which also stores the position and time that the next drift check starts from. The
 * remembered values begin outside the real range, so the first call reports the position and the
 * play state whatever MPD says.
 */
#include "server/CMpdReport.h"

#include "link/MsgCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zserver {

namespace {
// A client's clock may drift this far from MPD's before the state is sent again.
constexpr int64_t kDriftMs = 1500;
} // namespace

CMsg CMpdReport::Format(const MpdStatus& status)
{
    // Hz become whole kHz, so 44100 is sent as 44, and Changes compares these rounded values.
    return CMsg(MSG_STREAM_FORMAT, static_cast<int>(std::lround(status.sampleRate / 1000.0)), status.bitRate);
}

CMsg CMpdReport::State(const MpdStatus& status, TimePoint now)
{
    m_state = status.state;
    m_length = status.length;
    m_elapsedMs = status.elapsedMs;
    m_at = now;
    switch (status.state) {
    case MpdStatus::State::Playing:
        return CMsg(MSG_PLAYING, status.elapsedMs / 1000, status.length);
    case MpdStatus::State::Paused:
        return CMsg(MSG_PAUSED, status.elapsedMs / 1000, status.length);
    case MpdStatus::State::Stopped:
        break;
    }
    return CMsg(MSG_STOPPED, 0, 0);
}

Records CMpdReport::Changes(const MpdStatus& status, TimePoint now, bool forceState)
{
    Records out;
    // No current song (-1) counts as position 0, so m_index is negative only before the first
    // report, which ToldAnything relies on.
    const int index = std::max(status.songPos, 0);
    const bool songChanged = index != m_index;
    if (songChanged) {
        m_index = index;
        out.emplace_back(MSG_CURRENT_INDEX, index, 0);
    }
    const CMsg format = Format(status);
    if (format.m_nValue1 != m_sampleRate || format.m_nValue2 != m_bitRate) {
        m_sampleRate = format.m_nValue1;
        m_bitRate = format.m_nValue2;
        out.push_back(format);
    }
    // Where a client's clock should be by now; it runs only while playing. Told 10000 ms and asked
    // 5 s later, 15000 is expected: 15900 stays silent, 17000 is sent again.
    int64_t expected = m_elapsedMs;
    if (m_state == MpdStatus::State::Playing)
        expected += std::chrono::duration_cast<std::chrono::milliseconds>(now - m_at).count();
    if (forceState || songChanged || status.state != m_state || status.length != m_length ||
        std::llabs(expected - status.elapsedMs) > kDriftMs)
        out.push_back(State(status, now));
    if (static_cast<int>(status.repeat) != m_repeat || static_cast<int>(status.random) != m_random) {
        m_repeat = status.repeat;
        m_random = status.random;
        out.emplace_back(MSG_REPEAT_SHUFFLE, status.random ? 1 : 0, status.repeat ? 1 : 0);
    }
    const int volume = ClientVolume(status.volume);
    if (volume != m_volume) {
        m_volume = volume;
        out.emplace_back(MSG_VOLUME_BALANCE, volume, 0);
    }
    return out;
}

} // namespace zserver
