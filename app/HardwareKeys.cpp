/*
 * Maps key codes to the nine keys and decides what an assigned action does, without doing it. A
 * key code goes through KeyForCode to a key, DispatchKey tells whether the down and up actions
 * run, and KeyDownEffect and KeyUpEffect name the effect for the screen shown. Apart from Select,
 * an action has an effect in at most one of these two, and the other returns None for it.
 */
#include "app/HardwareKeys.h"

#include "base/CommandIds.h"
#include "skin/ControlIds.h"

#include <wx/defs.h>

namespace {
// Indexed by HardwareKey, so the rows must stay in the order of that enum.
const HardwareKeyInfo kKeys[KEY_COUNT] = {
    {"App Button 1", 1063, 1072, WXK_F1, false},
    {"App Button 2", 1064, 1073, WXK_F2, false},
    {"App Button 3", 1065, 1074, WXK_F3, false},
    {"App Button 4", 1066, 1075, WXK_F4, false},
    {"Up", 1067, 1076, WXK_UP, true},
    {"Down", 1068, 1077, WXK_DOWN, true},
    {"Left", 1069, 1078, WXK_LEFT, true},
    {"Right", 1070, 1079, WXK_RIGHT, true},
    {"Select", 1071, 1080, WXK_RETURN, true},
};
} // namespace

// The key must be from 0 to KEY_COUNT - 1; the -1 that KeyForCode can return is not caught here.
const HardwareKeyInfo& KeyInfo(int key)
{
    return kKeys[key];
}

int KeyForCode(int keyCode)
{
    for (int key = 0; key < KEY_COUNT; ++key)
        if (kKeys[key].keyCode == keyCode)
            return key;
    return -1;
}

KeyDispatch DispatchKey(int key, int action, bool keyDown)
{
    // The range test has to come before the table lookup, since KeyForCode gives -1 for an unknown
    // key.
    if (key < 0 || key >= KEY_COUNT || !IsRunnableAction(action))
        return {};
    if (kKeys[key].navigationPad)
        return {true, keyDown, !keyDown};
    return {true, true, true};
}

KeyDecision KeyDownEffect(int action, Screen screen)
{
    switch (action) {
    case ACTION_VOLUME_UP: return {KeyEffect::VolumeUp};
    case ACTION_VOLUME_DOWN: return {KeyEffect::VolumeDown};
    case ACTION_MOVE_UP:
        if (screen == Screen::Playlists)
            return {KeyEffect::PlaylistsPrevious};
        if (screen == Screen::Maker)
            return {KeyEffect::EditorToolBarUp, EDITOR_TOOLBAR_UP};
        return {KeyEffect::PlaylistPrevious};
    case ACTION_MOVE_DOWN:
        if (screen == Screen::Playlists)
            return {KeyEffect::PlaylistsNext};
        if (screen == Screen::Maker)
            return {KeyEffect::EditorToolBarDown, EDITOR_TOOLBAR_DOWN};
        return {KeyEffect::PlaylistNext};
    case ACTION_SELECT:
        // In the playlist maker too: the current playlist, which is not on screen.
        return {screen == Screen::Playlists ? KeyEffect::PlaylistsActivate : KeyEffect::PlaylistActivate};
    case ACTION_FAST_FORWARD_5S: return {KeyEffect::TransportCommand, TransportIds::FastForward5s};
    case ACTION_FAST_REWIND_5S: return {KeyEffect::TransportCommand, TransportIds::FastRewind5s};
    default: return {};
    }
}

KeyDecision KeyUpEffect(int action, Screen screen, bool connected)
{
    switch (action) {
    case ACTION_REWIND: return {KeyEffect::TransportCommand, TransportIds::Rewind};
    case ACTION_PLAY: return {KeyEffect::TransportCommand, TransportIds::Play};
    case ACTION_PAUSE: return {KeyEffect::TransportCommand, TransportIds::Pause};
    case ACTION_STOP: return {KeyEffect::TransportCommand, TransportIds::Stop};
    case ACTION_FORWARD: return {KeyEffect::TransportCommand, TransportIds::Forward};
    // Second half of Select: with a navigation-pad key on the saved playlists, the press gives
    // PlaylistsActivate and the release then gives LoadList, but only when connected.
    case ACTION_SELECT:
        if (screen == Screen::Playlists && connected)
            return {KeyEffect::LoadList};
        return {};
    case ACTION_CONNECT_DISCONNECT: return {KeyEffect::FrameCommand, connected ? ID_DISCONNECT : ID_CONNECT};
    default: return {};
    }
}
