// Message codes of the records exchanged with the server (the code field of CMsg).
#pragma once

enum MsgCode : int {
    MSG_END = 0,                       // both: the end record
    MSG_PLAYER_COMMAND = 100,          // out: player command number
    MSG_SLIDER_VALUE = 200,            // out: slider position, sub-code
    MSG_EQ_VALUE = 300,                // both: value, index 0..12
    MSG_EQ_PRESET = 400,               // out: 101 + preset index
    MSG_PLAY_ITEM = 500,               // out: index of an entry of the current playlist
    MSG_LOAD_SAVED_PLAYLIST = 700,     // out: saved playlist id, 0 load / 1 add
    MSG_REFRESH = 800,                 // out
    MSG_REPEAT_SHUFFLE = 1001,         // in: shuffle, repeat
    MSG_STREAM_FORMAT = 1002,          // in: sample rate kHz, bit rate kbps
    MSG_CURRENT_INDEX = 1003,          // in: index of the playing entry
    MSG_REMOVE_ITEM = 1005,            // out: index to remove; in: entries to drop from the end
    MSG_AUTO_REFRESH = 1006,           // both: flag, interval
    MSG_VOLUME_BALANCE = 1007,         // in: volume, balance
    MSG_ZONE_LIST = 1008,              // in: zone list, current zone name
    MSG_SELECT_ZONES = 1009,           // out: zone list, current zone name
    MSG_GET_ARTIST = 1010,             // out: artist name
    MSG_MOVE_ITEM = 1015,              // out: index, neighbour index
    MSG_GET_ARTIST_FOR_EDITOR = 1020,  // out: editor position; artist name
    MSG_ARTIST_DATA = 1030,            // in: artist name, Artist XML
    MSG_ARTIST_FOR_EDITOR = 1040,      // in: editor position; artist name, Artist XML
    MSG_PLAY_LIST = 1050,              // out: 0 load / 1 add (second value); Playlist XML
    MSG_SAVE_PLAYLIST = 1051,          // out: Playlist XML, title
    MSG_PLAYLIST_CONTENT = 1060,       // in: ZNuItems XML
    MSG_PLAYLIST_SAVED = 1070,         // in: 0 saved / failed, id; title, error text
    MSG_LIBRARY = 1080,                // both: in: whole library XML; out: request
    MSG_GET_PLAYLIST = 1085,           // out
    MSG_STATE_STAMPS = 1090,           // in: library id, playlist stamp
    MSG_LIBRARY_UPDATE = 1095,         // in: library fragment XML, new library id
    MSG_STOPPED = 1096,                // in
    MSG_PLAYING = 1097,                // in: elapsed, length (-1 unknown)
    MSG_PAUSED = 1098,                 // in: elapsed, length

    // The extension channel (docs/PROTOCOL.md). The original peers never use these codes; a
    // client sends one only after the server announced the capability it belongs to.
    MSG_EXTENSIONS = 2000,             // in: extension version (1); capability names, one space apart
    MSG_GET_ART = 2010,                // out ("art"): -; track key
    MSG_ART_BEGIN = 2011,              // in ("art"): total bytes, number of parts; track key, content type
    MSG_ART_PART = 2012,               // in ("art"): byte offset, part index; track key, base64 of the part
    MSG_ART_MISSING = 2013,            // in ("art"): -; track key
    MSG_PLAYER_STATUS = 2020,          // in ("status"): 0 player available / 1 unavailable; the reason
    MSG_PING = 2030,                   // out ("ping")
    MSG_PONG = 2031,                   // in ("ping")
};

// The version of the extension channel that this program speaks (first value of 2000).
inline constexpr int kExtensionVersion = 1;

// Player command numbers carried by MSG_PLAYER_COMMAND: the PC player's window commands.
enum PlayerCommand : int {
    PLAYER_PREVIOUS = 40044,
    PLAYER_PLAY = 40045,
    PLAYER_PAUSE = 40046,
    PLAYER_STOP = 40047,
    PLAYER_NEXT = 40048,
    PLAYER_BACK_5S = 40144,
    PLAYER_FORWARD_5S = 40148,
    PLAYER_REPEAT = 40022,
    PLAYER_SHUFFLE = 40023,
    PLAYER_AUX1 = 30022,
    PLAYER_AUX2 = 30023,
    PLAYER_AUX3 = 30024,
    PLAYER_AUX4 = 30025,
};

// Sub-codes of MSG_SLIDER_VALUE (second value).
enum SliderSubCode : int {
    SLIDER_VOLUME = 122,   // 0..255
    SLIDER_BALANCE = 123,  // -127..127
    SLIDER_POSITION = 124, // 0..1000
};

// Indices of MSG_EQ_VALUE (second value) beyond the ten bands 0..9.
enum EqIndex : int {
    EQ_PREAMP = 10,
    EQ_ON = 11,
    EQ_AUTO = 12,
};

// The play clock's tick, posted to the main frame once a second (WM_USER + 0x6a).
inline constexpr int UM_PLAY_TICK = 0x46a;
