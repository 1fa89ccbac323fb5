// CMpdReport: which records MPD's state calls for, given what clients were last told, so that
// a change heard twice (the answer to a command, then MPD's own news of it) is reported once.
// Plain logic: a state and the time go in, records come out.
#pragma once

#include "server/CMpdConnection.h"
#include "server/CSimPlayer.h"

namespace zserver {

class CMpdReport
{
public:
    // The records for what changed since the last report: 1003 (queue position), 1002 (stream
    // format), the play state (1096/1097/1098; also when `forceState`, or when the elapsed time
    // jumped from where the clock would have it), 1001 (shuffle, repeat), 1007 (volume).
    Records Changes(const MpdStatus& status, TimePoint now, bool forceState);
    // The play state record, remembered as told.
    CMsg State(const MpdStatus& status, TimePoint now);
    static CMsg Format(const MpdStatus& status);

    TimePoint LastStateReport() const { return m_at; }
    bool ToldAnything() const { return m_index >= 0; }

private:
    int m_index = -1;
    int m_sampleRate = -1, m_bitRate = -1;
    int m_repeat = -1, m_random = -1;
    int m_volume = -1;
    MpdStatus::State m_state = MpdStatus::State::Stopped;
    int m_length = -2;
    int64_t m_elapsedMs = 0;
    TimePoint m_at{};
};

} // namespace zserver
