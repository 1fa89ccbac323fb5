// The figures CMpdBackend's parts share: MPD's timeout, the retry pauses while MPD is away,
// the mapping of the controls MPD does not have, and the news the idle connection waits for.
#pragma once

#include "link/MsgCodes.h"
#include "server/CSimPlayer.h"

#include <mpd/client.h>

#include <chrono>

namespace zserver::mpdbackend {

inline constexpr unsigned kTimeoutMs = 5000;
// While MPD is away it is tried again after these pauses, the longest kept short so that the
// clients hear it is back within a second of its answering.
inline constexpr std::chrono::milliseconds kFirstRetry{250};
inline constexpr std::chrono::milliseconds kLongestRetry{1000};
inline constexpr int kSeekStepMs = 5000;
inline constexpr int kPositionMax = 1000;
inline constexpr int kRefreshIntervalMin = 100;
inline constexpr int kRefreshIntervalMax = 600000;
inline constexpr std::chrono::milliseconds kAutoReportFloor{1000};
// MPD has no equalizer: every band and the preamplifier sit in the middle, and it is off.
inline constexpr int kNeutralEq = 31;
inline constexpr int kEqBands = 10;
inline constexpr mpd_idle kIdleMask = static_cast<mpd_idle>(MPD_IDLE_DATABASE | MPD_IDLE_STORED_PLAYLIST |
                                                            MPD_IDLE_QUEUE | MPD_IDLE_PLAYER | MPD_IDLE_MIXER |
                                                            MPD_IDLE_OUTPUT | MPD_IDLE_OPTIONS);

inline int NeutralEq(int index) { return index < EQ_ON ? kNeutralEq : 0; }

inline void Append(Records& out, const Records& more) { out.insert(out.end(), more.begin(), more.end()); }

} // namespace zserver::mpdbackend
