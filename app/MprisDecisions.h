// The decisions of the desktop's media-player service (CMprisPlayer), as plain functions: which
// record a method call sends, which properties the remote player's state gives, which of them
// changed, whether the position jumped, and which session bus to use.
#pragma once

#include "link/TrackInfo.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the client knows of the remote player at one moment: the connection, what the transport
// view shows and the index of the playing entry the server reported last.
struct MprisSnapshot
{
    bool connected = false;
    int playState = -1;   // -1 none, 0 stopped, 1 playing, 3 paused
    int trackLength = 0;  // seconds; below 1: none known
    int elapsed = 0;      // seconds
    wxString title;
    int volume = 0;       // 0..255
    int trackIndex = -1;  // -1: none reported
    TrackInfo track;      // what the server's "meta" extension told of the track (else empty)
    wxString artPath;     // the file that keeps the track's cover; empty: none
    bool shuffle = false;
    bool repeat = false;
    bool playlistEmpty = false;
    bool operator==(const MprisSnapshot&) const = default;
};

// The properties of the player interface that follow the remote player.
struct MprisPlayerProperties
{
    std::string playbackStatus; // "Playing", "Paused" or "Stopped"
    std::string trackId;        // an object path
    int64_t lengthUs = 0;       // 0: none (left out of the metadata)
    std::string title;          // UTF-8; empty: left out of the metadata
    std::string artist;         // the same
    std::string album;          // the same
    std::string artUrl;         // a file:// URL; the same
    double volume = 0;          // 0..1
    bool shuffle = false;
    std::string loopStatus = "None"; // "None" or "Playlist" (the remote player repeats its list)
    bool canPlay = false;
    bool canPause = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canSeek = false;
    bool canControl = false;
    bool operator==(const MprisPlayerProperties&) const = default;
};

// One record for the server, as the transport view sends it.
struct PlayerRecord
{
    int code = 0;
    int value1 = 0;
    int value2 = 0;
    bool operator==(const PlayerRecord&) const = default;
};

enum class MprisCall { Play, Pause, PlayPause, Stop, Next, Previous };

// While the computer prepares to sleep, desktops pause every media player; a remote must not
// pause the PC's player for that, so these calls are ignored then.
bool IgnoredWhileAsleep(MprisCall call);

inline constexpr char kMprisBusName[] = "org.mpris.MediaPlayer2.zandrel";
inline constexpr char kMprisObjectPath[] = "/org/mpris/MediaPlayer2";
inline constexpr char kMprisNoTrack[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// The track id of the playlist entry `index`; the no-track path when no index is known.
std::string MprisTrackId(int index);

// The player's properties for a snapshot. Disconnected: Stopped, no track, nothing allowed.
// Seeking needs a known length, as the position slider does.
MprisPlayerProperties MprisPropertiesFor(const MprisSnapshot& s);

// The D-Bus names of the properties that differ between two sets ("PlaybackStatus",
// "Metadata", "Volume", "CanPlay", ...), in a fixed order.
std::vector<std::string> ChangedMprisProperties(const MprisPlayerProperties& before,
                                                const MprisPlayerProperties& after);

// The Position property: the elapsed seconds in microseconds (0 when no state is known).
int64_t MprisPositionUs(const MprisSnapshot& s);

// The record a call sends, or nothing. Play while playing and Pause while not playing have no
// effect; Play while paused resumes with the pause button's command, which toggles the pause.
std::optional<PlayerRecord> RecordForCall(MprisCall call, const MprisSnapshot& s);

// Seek by `offsetUs` from the elapsed time: the position slider's record for the new place
// (before the start: the start); past the end of the track: the next track. Nothing without a
// known length.
std::optional<PlayerRecord> RecordForSeek(int64_t offsetUs, const MprisSnapshot& s);

// SetPosition: the position slider's record for `positionUs`, only for the current track id and
// a position within the track.
std::optional<PlayerRecord> RecordForSetPosition(std::string_view trackId, int64_t positionUs,
                                                 const MprisSnapshot& s);

// Setting Shuffle: the shuffle button's record when the state is to change.
std::optional<PlayerRecord> RecordForShuffle(bool on, const MprisSnapshot& s);
// Setting LoopStatus: "None" turns the remote player's repeat off, "Track" and "Playlist" turn
// it on (it repeats only its whole list); the repeat button's record when that changes. False in
// `valid` for any other text.
std::optional<PlayerRecord> RecordForLoopStatus(std::string_view status, const MprisSnapshot& s, bool& valid);

// The file:// URL of a local file; empty for an empty path.
std::string FileUrl(const wxString& path);

// Setting Volume (0..1; outside that range clamped): the volume slider's record.
std::optional<PlayerRecord> RecordForVolume(double volume, const MprisSnapshot& s);

// Whether the position jumped between two snapshots taken `seconds` apart: the same track, a
// state with a position in both, and more than two seconds (plus 1 % of the time between, for
// the drift of the view's clock) away from where playing, or standing still while paused,
// would have taken it.
bool MprisPositionJumped(const MprisSnapshot& before, const MprisSnapshot& after, double seconds);

// The session bus to use: the environment's address when set, else the standard socket in the
// runtime folder when `isSocket` says it exists, else none (the service stays off).
std::optional<std::string> SessionBusAddress(const char* envAddress, const char* runtimeDir,
                                             const std::function<bool(const std::string&)>& isSocket);

// The system bus to watch for sleep: the environment's address when set, else the standard
// socket when `isSocket` says it exists, else none.
std::optional<std::string> SystemBusAddress(const char* envAddress,
                                            const std::function<bool(const std::string&)>& isSocket);

// The bus name to ask for: the plain one first; once it is taken, one with the process id.
std::string MprisBusNameFor(bool plainTaken, long pid);
