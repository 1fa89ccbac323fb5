// The nine hardware keys, the fourteen actions they can be given, and what a key message does:
// plain decisions that the main frame carries out.
//
// On this platform the four application buttons are F1 to F4 and the navigation pad is the
// arrow keys and Return.
#pragma once

#include "app/FrameDecisions.h"

#include <array>

enum KeyAction : int {
    ACTION_NONE = 0,
    ACTION_REWIND = 1,
    ACTION_PLAY = 2,
    ACTION_PAUSE = 3,
    ACTION_STOP = 4,
    ACTION_FORWARD = 5,
    ACTION_VOLUME_UP = 6,
    ACTION_VOLUME_DOWN = 7,
    ACTION_MOVE_UP = 8,
    ACTION_MOVE_DOWN = 9,
    ACTION_SELECT = 10,
    ACTION_FAST_FORWARD_5S = 11,
    ACTION_FAST_REWIND_5S = 12,
    ACTION_CONNECT_DISCONNECT = 13,
};
inline constexpr int ACTION_COUNT = 14;

// The names the Buttons page lists, at the index of their action.
inline constexpr std::array<const char*, ACTION_COUNT> ACTION_NAMES = {
    "<none>", "Rewind", "Play", "Pause", "Stop", "Forward", "Volume Up", "Volume Down",
    "Move Up in the List", "Move Down in the List", "Select List Item", "Fast Forward 5 Secs",
    "Fast Rewind 5 Secs", "Connect/Disconnect",
};

// An action a key can run: 1 to 13. Anything else (0, -1 for no choice, or a number that no
// action has, read from a damaged settings file) runs nothing and leaves the key alone.
inline bool IsRunnableAction(int action) { return action >= 1 && action < ACTION_COUNT; }

// The keys in the frame's order: App Button 1-4, Up, Down, Left, Right, Select.
enum HardwareKey : int {
    KEY_APP1, KEY_APP2, KEY_APP3, KEY_APP4, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SELECT,
    KEY_COUNT
};

struct HardwareKeyInfo
{
    const char* label; // on the Buttons page
    int labelId;
    int listId;
    int keyCode; // wx key code
    bool navigationPad;
};
const HardwareKeyInfo& KeyInfo(int key);

// The key of a wx key code, or -1 for any other key.
int KeyForCode(int keyCode);

// What a key message runs: nothing (the message goes on to its window), or the key-down and
// key-up actions. A navigation-pad key runs the key-down action on press (and on each repeat)
// and the key-up action on release; an application button runs both, on press and on release.
struct KeyDispatch
{
    bool taken = false;
    bool runDown = false;
    bool runUp = false;
};
KeyDispatch DispatchKey(int key, int action, bool keyDown);

// What the key-down and key-up actions do on the screen shown.
enum class KeyEffect {
    None,
    VolumeUp,             // the transport view's VolumeUp()
    VolumeDown,
    PlaylistsPrevious,    // the saved playlists' SelectPrevious()
    PlaylistsNext,
    PlaylistsActivate,    // the saved playlists' ActivateFocused()
    PlaylistPrevious,     // the current playlist's SelectPrevious()
    PlaylistNext,
    PlaylistActivate,
    EditorToolBarUp,      // 1048 posted to the editor's tool bar
    EditorToolBarDown,    // 1049
    TransportCommand,     // a command posted to the transport view (KeyDecision::command)
    LoadList,             // the frame's "Load into Playlist"
    FrameCommand,         // a command posted to the main window (Connect or Disconnect)
};
struct KeyDecision
{
    KeyEffect effect = KeyEffect::None;
    int command = 0;
};
KeyDecision KeyDownEffect(int action, Screen screen);
KeyDecision KeyUpEffect(int action, Screen screen, bool connected);

// Commands of the editor's tool bar that the list keys post in the playlist maker.
inline constexpr int EDITOR_TOOLBAR_UP = 1048;
inline constexpr int EDITOR_TOOLBAR_DOWN = 1049;
