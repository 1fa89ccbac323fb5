// Window command identifiers of the program (menu items, command bar buttons, posted commands)
// and the child window identifiers the main frame routes and lays out by.
#pragma once

#include <wx/defs.h>

enum CommandId : int {
    ID_CONNECT = 32772,
    ID_DISCONNECT = 32773,
    ID_REFRESH = 32774,
    ID_ZONES_ARRIVED = 32776,
    ID_PLAYLIST_TOGGLE = 32777,
    ID_SHOW_PLAYLISTS = 32779,
    ID_LOAD_INTO_PLAYLIST = 32781,
    ID_REFRESH_SETTING_ARRIVED = 32783,
    ID_ADD_TO_PLAYLIST = 32784,
    ID_SETTINGS = 32785,
    ID_SHOW_MEDIA_LIBRARY = 32791,
    ID_ADD_TO_EDITOR = 32792,
    ID_SELECT_ALL = 32793,
    ID_REMOVE_ITEM = 32794,
    ID_MOVE_UP = 32795,
    ID_MOVE_DOWN = 32796,
    ID_SAVE_THIS_LIST = 32797,
    ID_ZONE_CHOSEN = 32813,
    ID_SKIN_CHOSEN = 32815,
    ID_DEAD_BTN = 32823,          // has no handler anywhere: its button stays disabled
    ID_CLEAR_PLAYMAKER = 32824,   // "Clear PlayMaker": both edit lists select every row
    ID_SHOW_EQ = 32826,           // "Equalizer"
    ID_FULL_SCREEN = 32827,       // "Full Screen"
    ID_VIEW_MAIN_CONTROL = 32828, // back to the main screen
    ID_ZONES = 32830,
    ID_AUTO_CONNECT = 32831,
    ID_SKINS = 32833,
    ID_TOGGLE_PLAYLIST_TOOLS = 32834,
    ID_FIND_IN_LIBRARY = 32900,   // Ctrl+F on the playlist maker: the library's search field
    ID_ZOOM_1 = 32901,            // "Zoom 1x" of the View menu; 2x and 3x follow
    ID_ZOOM_2 = 32902,
    ID_ZOOM_3 = 32903,
    // "About Zandrel..." and "Exit" (Ctrl+Q). The toolkit takes menu identifiers only below
    // 0x7FFF, so these two use its own standard identifiers in place of 57664 and 57665.
    ID_APP_ABOUT = wxID_ABOUT,
    ID_APP_EXIT = wxID_EXIT,
};

// Menu items: the toolkit takes item identifiers only below 0x7FFF, so a menu item carries
// its command moved into a range of its own; the frame turns it back into the command.
inline constexpr int MENU_ID_BASE = 20000;
constexpr int MenuIdFor(int command)
{
    return command >= 0x8000 ? command - 0x8000 + MENU_ID_BASE : command;
}
constexpr int CommandForMenuId(int id)
{
    return id >= MENU_ID_BASE && id < MENU_ID_BASE + 0x1000 ? id - MENU_ID_BASE + 0x8000 : id;
}

// Posted to an open dialog or page to make it reload from the application object.
inline constexpr int ID_RELOAD = 1000;

// Child window identifiers.
inline constexpr int AFX_IDW_PANE_FIRST = 0xE900; // the shown screen; pane (r, c) is +16r+c
inline constexpr int IDW_PLAYLISTS_VIEW = 128;    // the saved playlists view, sized by the frame
inline constexpr int IDW_PARKED_EQUALIZER = AFX_IDW_PANE_FIRST + 19; // row 1 parked from 3 rows
