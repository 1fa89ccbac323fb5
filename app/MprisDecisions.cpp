/*
 * Translates between the player's state and MPRIS, the D-Bus interface through which a desktop
 * controls media players. One half turns an MprisSnapshot into the published properties, the names
 * of those that changed, and the position. The other half turns a client's call into the
 * PlayerRecord that the matching button or slider stands for, or into nothing when there is
 * nothing to send. The rest picks bus addresses and the bus name. The functions keep no state:
 * whatever they need comes in as arguments, so the caller must hold the earlier snapshot or
 * properties to compare with.
 */
#include "app/MprisDecisions.h"

#include "link/MsgCodes.h"
#include "link/PlayState.h"
#include "skin/ControlIds.h"
#include "skin/TransportCommands.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kUsPerSecond = 1000000;
constexpr int kVolumeMax = 255;
constexpr int kPositionMax = 1000;
constexpr double kJumpToleranceSeconds = 2.0;
constexpr double kClockDriftPerSecond = 0.01; // the view's clock ticks a little slower than the wall

bool HasPosition(int playState) { return playState == PLAY_STATE_PLAYING || playState == PLAY_STATE_PAUSED; }

// The record of a transport button, from the view's own mapping of its buttons.
std::optional<PlayerRecord> ButtonRecord(int controlId)
{
    if (const std::optional<int> command = PlayerCommandForCommand(controlId))
        return PlayerRecord{MSG_PLAYER_COMMAND, *command, 0};
    return std::nullopt;
}

// The position slider's record for a place in a track of a known length.
PlayerRecord PositionRecord(int64_t positionUs, int trackLength)
{
    const int64_t lengthUs = int64_t(trackLength) * kUsPerSecond;
    // 50 s into a track of 200 s gives 50000000 * 1000 / 200000000 = 250. The length is the
    // divisor, so callers must first make sure that it is at least 1 second.
    const int64_t slider = std::clamp<int64_t>(positionUs * kPositionMax / lengthUs, 0, kPositionMax);
    return PlayerRecord{MSG_SLIDER_VALUE, int(slider), SLIDER_POSITION};
}

// A value in a D-Bus address: bytes other than the few allowed as they are go as %XX.
std::string EscapeAddressValue(const std::string& value)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Read as unsigned so that bytes above 127 give valid indexes into the hex digits; a space
    // becomes "%20".
    for (unsigned char c : value) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           std::string_view("-_/.\\*").find(char(c)) != std::string_view::npos;
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string MprisTrackId(int index)
{
    if (index < 0)
        return kMprisNoTrack;
    return std::string(kMprisObjectPath) + "/zandrel/track/" + std::to_string(index);
}

MprisPlayerProperties MprisPropertiesFor(const MprisSnapshot& s)
{
    MprisPlayerProperties p;
    p.playbackStatus = !s.connected                           ? "Stopped"
                       : s.playState == PLAY_STATE_PLAYING ? "Playing"
                       : s.playState == PLAY_STATE_PAUSED  ? "Paused"
                                                           : "Stopped";
    // While disconnected, only the status and the empty track are set; the other properties keep
    // their defaults, whatever the snapshot still holds.
    if (!s.connected) {
        p.trackId = kMprisNoTrack;
        return p;
    }
    p.volume = std::clamp(s.volume, 0, kVolumeMax) / double(kVolumeMax);
    p.shuffle = s.shuffle;
    p.loopStatus = s.repeat ? "Playlist" : "None";
    p.canControl = true;
    p.canPlay = p.canPause = true;
    p.canGoNext = p.canGoPrevious = !s.playlistEmpty;
    // Only the length in the snapshot itself allows seeking. The track's own duration can still
    // supply the published length below, so a length may be shown while seeking is off.
    p.canSeek = s.trackLength >= 1;
    // An emptied list names no track.
    p.trackId = s.playlistEmpty ? std::string(kMprisNoTrack) : MprisTrackId(s.trackIndex);
    if (s.playlistEmpty)
        return p;
    const int length = s.trackLength >= 1 ? s.trackLength : s.track.duration;
    p.lengthUs = length >= 1 ? int64_t(length) * kUsPerSecond : 0;
    // The track's own title where the server told it; else the row text the marquee shows.
    const bool told = !s.track.key.empty() || !s.track.artist.empty();
    p.title = (told ? s.track.title : s.title).utf8_string();
    p.artist = s.track.artist.utf8_string();
    p.album = s.track.album.utf8_string();
    p.artUrl = FileUrl(s.artPath);
    return p;
}

std::vector<std::string> ChangedMprisProperties(const MprisPlayerProperties& a, const MprisPlayerProperties& b)
{
    std::vector<std::string> names;
    auto check = [&](bool differs, const char* name) {
        if (differs)
            names.emplace_back(name);
    };
    check(a.playbackStatus != b.playbackStatus, "PlaybackStatus");
    // The track's details travel as one property, so a change in any of them reports "Metadata"
    // once. The playing position is not compared here; MprisPositionJumped looks for jumps in it.
    check(a.trackId != b.trackId || a.lengthUs != b.lengthUs || a.title != b.title || a.artist != b.artist ||
              a.album != b.album || a.artUrl != b.artUrl,
          "Metadata");
    check(a.shuffle != b.shuffle, "Shuffle");
    check(a.loopStatus != b.loopStatus, "LoopStatus");
    check(a.volume != b.volume, "Volume");
    check(a.canPlay != b.canPlay, "CanPlay");
    check(a.canPause != b.canPause, "CanPause");
    check(a.canGoNext != b.canGoNext, "CanGoNext");
    check(a.canGoPrevious != b.canGoPrevious, "CanGoPrevious");
    check(a.canSeek != b.canSeek, "CanSeek");
    return names;
}

int64_t MprisPositionUs(const MprisSnapshot& s)
{
    if (!s.connected || !HasPosition(s.playState))
        return 0;
    return int64_t(std::max(s.elapsed, 0)) * kUsPerSecond;
}

std::optional<PlayerRecord> RecordForCall(MprisCall call, const MprisSnapshot& s)
{
    if (!s.connected)
        return std::nullopt;
    using namespace TransportIds;
    const bool playing = s.playState == PLAY_STATE_PLAYING;
    const bool paused = s.playState == PLAY_STATE_PAUSED;
    switch (call) {
    case MprisCall::Play:
        if (playing)
            return std::nullopt;
        // The pause button also resumes: Play on a paused track sends Pause, and only a stopped
        // player gets Play.
        return ButtonRecord(paused ? Pause : Play);
    case MprisCall::Pause:
        return playing ? ButtonRecord(Pause) : std::nullopt;
    case MprisCall::PlayPause:
        return ButtonRecord(playing || paused ? Pause : Play);
    case MprisCall::Stop:
        return ButtonRecord(Stop);
    case MprisCall::Next:
        return ButtonRecord(Forward);
    case MprisCall::Previous:
        return ButtonRecord(Rewind);
    }
    return std::nullopt;
}

bool IgnoredWhileAsleep(MprisCall call)
{
    return call == MprisCall::Pause || call == MprisCall::PlayPause || call == MprisCall::Stop;
}

std::optional<PlayerRecord> RecordForShuffle(bool on, const MprisSnapshot& s)
{
    // The button toggles, so sending it when the wanted state already holds would switch shuffle
    // the wrong way.
    if (!s.connected || on == s.shuffle)
        return std::nullopt;
    return ButtonRecord(TransportIds::Shuffle);
}

std::optional<PlayerRecord> RecordForLoopStatus(std::string_view status, const MprisSnapshot& s, bool& valid)
{
    valid = status == "None" || status == "Track" || status == "Playlist";
    // The player only knows repeat on or off, so "Track" turns it on just as "Playlist" does, and
    // MprisPropertiesFor then reports "Playlist". `valid` lets the caller tell an unknown word
    // from a request that changes nothing, since both return no record.
    const bool on = status != "None";
    if (!valid || !s.connected || on == s.repeat)
        return std::nullopt;
    return ButtonRecord(TransportIds::Repeat);
}

std::string FileUrl(const wxString& path)
{
    if (path.empty())
        return {};
    // GLib returns null for a path it cannot convert, such as a relative one. The string it does
    // return is ours to free, hence the copy first.
    gchar* url = g_filename_to_uri(path.utf8_str().data(), nullptr, nullptr);
    if (!url)
        return {};
    std::string out = url;
    g_free(url);
    return out;
}

std::optional<PlayerRecord> RecordForSeek(int64_t offsetUs, const MprisSnapshot& s)
{
    if (!s.connected || s.trackLength < 1)
        return std::nullopt;
    const int64_t lengthUs = int64_t(s.trackLength) * kUsPerSecond;
    const int64_t elapsedUs = int64_t(std::max(s.elapsed, 0)) * kUsPerSecond;
    // Offsets beyond any track length are pinned before adding, so the sum cannot overflow.
    const int64_t target = elapsedUs + std::clamp<int64_t>(offsetUs, -2 * lengthUs, 2 * lengthUs);
    // Seeking past the end moves to the next track: 190 s into 200 s, an offset of +20 s gives 210
    // s and sends Forward. Exactly 200 s still counts as a position, and a target before the start
    // becomes 0.
    if (target > lengthUs)
        return ButtonRecord(TransportIds::Forward);
    return PositionRecord(std::max<int64_t>(target, 0), s.trackLength);
}

std::optional<PlayerRecord> RecordForSetPosition(std::string_view trackId, int64_t positionUs, const MprisSnapshot& s)
{
    // The id must name the current track, so a request made for an earlier one is dropped after a
    // track change. A negative index is refused separately, because its id is the "no track"
    // value, which a client could send back and match.
    if (!s.connected || s.trackLength < 1 || s.trackIndex < 0 || trackId != MprisTrackId(s.trackIndex))
        return std::nullopt;
    if (positionUs < 0 || positionUs > int64_t(s.trackLength) * kUsPerSecond)
        return std::nullopt;
    return PositionRecord(positionUs, s.trackLength);
}

std::optional<PlayerRecord> RecordForVolume(double volume, const MprisSnapshot& s)
{
    // NaN must be caught here, as clamp lets it through and it has no integer value; infinities
    // are simply clamped.
    if (!s.connected || std::isnan(volume))
        return std::nullopt;
    // Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128.
    const int value = int(std::lround(std::clamp(volume, 0.0, 1.0) * kVolumeMax));
    return PlayerRecord{MSG_SLIDER_VALUE, value, SLIDER_VOLUME};
}

bool MprisPositionJumped(const MprisSnapshot& before, const MprisSnapshot& after, double seconds)
{
    // A change of track or connection is not a jump, even though the elapsed time may differ
    // widely.
    if (!before.connected || !after.connected || before.trackIndex != after.trackIndex)
        return false;
    if (!HasPosition(before.playState) || !HasPosition(after.playState))
        return false;
    // Only a playing track is expected to move on. From 30 s, 10 s later, the expected place is 40
    // s and the tolerance 2 + 0.01 * 10 = 2.1 s: 42 s is no jump, 43 s is one. A paused track is
    // still expected at 30 s.
    const double expected = before.elapsed + (before.playState == PLAY_STATE_PLAYING ? std::max(seconds, 0.0) : 0.0);
    return std::fabs(after.elapsed - expected) > kJumpToleranceSeconds + kClockDriftPerSecond * std::max(seconds, 0.0);
}

std::optional<std::string> SessionBusAddress(const char* envAddress, const char* runtimeDir,
                                             const std::function<bool(const std::string&)>& isSocket)
{
    // An address from the environment wins and is passed on as it stands; only the fallback path
    // is tested for a socket and escaped.
    if (envAddress && *envAddress)
        return std::string(envAddress);
    if (runtimeDir && *runtimeDir) {
        const std::string socket = std::string(runtimeDir) + "/bus";
        if (isSocket(socket))
            return "unix:path=" + EscapeAddressValue(socket);
    }
    // No autolaunch: starting a bus of our own would outlive the client and help nobody.
    return std::nullopt;
}

std::string MprisBusNameFor(bool plainTaken, long pid)
{
    if (!plainTaken)
        return kMprisBusName;
    // A second client keeps its own name by adding its process id: pid 4242 gives the suffix
    // ".instance4242".
    return std::string(kMprisBusName) + ".instance" + std::to_string(pid);
}

std::optional<std::string> SystemBusAddress(const char* envAddress,
                                            const std::function<bool(const std::string&)>& isSocket)
{
    if (envAddress && *envAddress)
        return std::string(envAddress);
    // This path needs no escaping, as each of its characters is one that EscapeAddressValue would
    // leave alone.
    const std::string standard = "/var/run/dbus/system_bus_socket";
    if (isSocket && isSocket(standard))
        return "unix:path=" + standard;
    return std::nullopt;
}
