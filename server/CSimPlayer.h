// CSimPlayer: the simulated media player behind the stand-in server. Pure logic: it takes a
// record and the time, and returns the records to send; a clock of the caller's drives it.
#pragma once

#include "link/codec/CMsg.h"
#include "server/CCurrentPlaylist.h"
#include "server/ZoneList.h"

#include <array>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace zserver {

using TimePoint = std::chrono::steady_clock::time_point;
using Records = std::vector<CMsg>;

enum class PlayState { Stopped, Playing, Paused };

// While playing, the elapsed time is reported this often without being asked.
inline constexpr std::chrono::seconds kPlayReportPeriod{5};

class CSimPlayer
{
public:
    CSimPlayer(std::string stampToken, unsigned shuffleSeed = 1);

    // Handles the player's codes: 100, 200, 300, 400, 500, 800, 1005, 1006, 1009, 1015. Other
    // codes give nothing. The track end that `now` has reached is applied first.
    Records Handle(const CMsg& msg, TimePoint now);

    // Applies the track ends that `now` has reached, and only those.
    Records CatchUp(TimePoint now) { return Advance(now); }

    // Applies the passage of time: track ends, the periodic report while playing, and the
    // automatic-refresh report.
    Records Tick(TimePoint now);

    // Everything a client shows, as the answer to 800 and after a connect.
    Records StateRecords(TimePoint now);

    // Loads (replaces) or adds entries; a load starts at the first entry and keeps playing
    // if the player was playing.
    Records LoadEntries(std::vector<PlaylistEntry> entries, bool add, TimePoint now);

    // The whole list (1060) and the current index (1003), so that the title of the playing
    // entry reaches a client that has just filled its rows.
    Records PlaylistRecords() const;

    void SetPlaylist(std::vector<PlaylistEntry> entries) { m_list.Replace(std::move(entries)); }
    void SetZones(std::vector<Zone> zones, std::string current);

    const CCurrentPlaylist& Playlist() const { return m_list; }
    PlayState State() const { return m_state; }
    int CurrentIndex() const { return m_index; }
    int ElapsedSeconds(TimePoint now) const { return static_cast<int>(ElapsedMs(now) / 1000); }
    int Volume() const { return m_volume; }
    int Balance() const { return m_balance; }
    int Eq(int index) const { return m_eq[static_cast<std::size_t>(index)]; }
    bool Repeat() const { return m_repeat; }
    bool Shuffle() const { return m_shuffle; }
    bool AutoRefresh() const { return m_autoRefresh; }
    int RefreshInterval() const { return m_refreshInterval; }
    const std::vector<Zone>& Zones() const { return m_zones; }
    const std::string& CurrentZone() const { return m_currentZone; }

private:
    Records Command(int number, TimePoint now);
    Records Slider(int value, int subCode, TimePoint now);
    Records EqValue(int value, int index);
    Records Preset(int number);
    Records PlayItem(int index, TimePoint now);
    Records RemoveItem(int index, TimePoint now);
    Records MoveItem(int a, int b, TimePoint now);
    Records SelectZones(const std::string& list, const std::string& current);

    Records Advance(TimePoint now);
    int64_t ElapsedMs(TimePoint now) const;
    int Length() const;
    void Settle(TimePoint now);
    void SetElapsedMs(int64_t ms, TimePoint now);
    // Moves to entry `index` at its start, keeping the play state; 1003, 1002, state record.
    Records GoTo(int index, PlayState state, TimePoint now);
    int NextIndex(bool manual);
    int PreviousIndex() const;

    CMsg StateRecord(TimePoint now);
    CMsg FormatRecord() const;
    CMsg ZoneRecord() const;

    CCurrentPlaylist m_list;
    int m_index = 0;
    PlayState m_state = PlayState::Stopped;
    int64_t m_elapsedMs = 0; // at m_since; grows with the clock while playing
    TimePoint m_since{};
    TimePoint m_lastReport{};
    TimePoint m_lastAutoReport{};
    bool m_repeat = false;
    bool m_shuffle = false;
    int m_volume = 160;
    int m_balance = 0;
    std::array<int, 13> m_eq{31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 1, 0};
    bool m_autoRefresh = false;
    int m_refreshInterval = 1000; // milliseconds, as clients enter it
    std::vector<Zone> m_zones;
    std::string m_currentZone;
    std::mt19937 m_rng;
};

} // namespace zserver
