// The settings store's sections, value names and defaults. Names are case-sensitive and
// written exactly as here; a value that is missing or unreadable reads as its default.
#pragma once

// Sections (groups of the settings file).
inline constexpr char SECTION_CNCT[] = "Cnct";
inline constexpr char SECTION_MISC[] = "Misc";
inline constexpr char SECTION_BTNS[] = "Btns";
inline constexpr char SECTION_CLRS[] = "Clrs";

// "Cnct": the server and the recent-server list.
inline constexpr char VALUE_SERVER[] = "server";     // text
inline constexpr char VALUE_PORT[] = "port";         // integer
inline constexpr char VALUE_AUTOCONN[] = "AutoConn"; // integer, 0 or 1
// The instance id of a server chosen from those found on the network (empty: typed), so that
// it is found again under a new address.
inline constexpr char VALUE_SERVER_ID[] = "ServerId"; // text
inline constexpr char VALUE_MRU1[] = "MRU1";         // text, the most recent
inline constexpr char VALUE_MRU2[] = "MRU2";
inline constexpr char VALUE_MRU3[] = "MRU3";
inline constexpr char VALUE_MRU4[] = "MRU4";

// The host entries offered before the user has chosen any: the desktop the device is docked
// to, a host on the local network, and a private local-network address.
inline constexpr char DEFAULT_DOCKED_HOST[] = "desktop";
inline constexpr char DEFAULT_LAN_HOST[] = "mediapc.local";
inline constexpr char DEFAULT_LAN_ADDRESS[] = "192.168.0.2";

inline constexpr char DEFAULT_SERVER[] = "desktop";
inline constexpr int DEFAULT_PORT = 706;
inline constexpr int DEFAULT_AUTOCONN = 1;
inline constexpr char DEFAULT_MRU1[] = "desktop";
inline constexpr char DEFAULT_MRU2[] = "mediapc.local";
inline constexpr char DEFAULT_MRU3[] = "192.168.0.2";
inline constexpr char DEFAULT_MRU4[] = "";

// "Misc"
inline constexpr char VALUE_SKIN[] = "Skin"; // text
inline constexpr char DEFAULT_SKIN[] = "Default_Skin";
// The zoom of the skinned window, 1 to 3; absent (or another value) until the user picks one
// from the View menu, and then the first start's choice comes from the screen.
inline constexpr char VALUE_ZOOM[] = "Zoom"; // integer
inline constexpr int NO_ZOOM_SETTING = 0;
// "Show a notification on track change" (0 or 1), off until the user turns it on.
inline constexpr char VALUE_NOTIFY_TRACK[] = "NotifyTrack"; // integer
inline constexpr int DEFAULT_NOTIFY_TRACK = 0;

// "Btns": one action number per hardware key (-1 means the same as 0, no action).
struct ButtonSetting
{
    const char* name;
    int defaultAction;
};
inline constexpr int BUTTON_COUNT = 9;
// In the order App Button 1-4, Up, Down, Left, Right, Select.
inline constexpr ButtonSetting BUTTON_SETTINGS[BUTTON_COUNT] = {
    {"btn1", 0}, {"btn2", 0}, {"btn3", 0}, {"btn4", 0},
    {"btnUp", 8}, {"btnDwn", 9}, {"btnLft", 7}, {"btnRgt", 6}, {"btnSlct", 10},
};

// "Clrs"
inline constexpr char VALUE_SHOWEQ[] = "ShowEQ"; // integer, 0 or 1
inline constexpr int DEFAULT_SHOWEQ = 1;
