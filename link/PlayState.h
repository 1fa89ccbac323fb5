// Play states and special track lengths of the transport view, as the server's player-state
// records leave them.
#pragma once

enum PlayState : int {
    PLAY_STATE_STOPPED = 0,
    PLAY_STATE_PLAYING = 1,
    PLAY_STATE_PAUSED = 3,
};

// Track lengths with a meaning of their own.
inline constexpr int TRACK_LENGTH_UNKNOWN = -1; // the server plays but has no length
inline constexpr int TRACK_LENGTH_STOPPED = -2; // nothing plays

