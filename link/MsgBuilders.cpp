/*
 * Fills in outgoing records without sending them or checking ranges, so callers must pass valid
 * indices and positions. Numbers travel in the two values and texts in the two strings, and the
 * order of the arguments to CMsg decides which is which.
 */
#include "link/MsgBuilders.h"

#include "link/MsgCodes.h"

namespace {
// The first preset goes out as 101.
constexpr int kFirstPresetValue = 101;
} // namespace

CMsg BuildPlayerCommand(int command) { return CMsg(MSG_PLAYER_COMMAND, command, 0); }

CMsg BuildSliderValue(int position, int subCode) { return CMsg(MSG_SLIDER_VALUE, position, subCode); }

CMsg BuildEqValue(int value, int index) { return CMsg(MSG_EQ_VALUE, value, index); }

// Index 5 goes out as 106.
CMsg BuildEqPreset(int presetIndex) { return CMsg(MSG_EQ_PRESET, kFirstPresetValue + presetIndex, 0); }

CMsg BuildPlayItem(int index) { return CMsg(MSG_PLAY_ITEM, index, 0); }

CMsg BuildLoadSavedPlaylist(int playlistId, bool add) { return CMsg(MSG_LOAD_SAVED_PLAYLIST, playlistId, add ? 1 : 0); }

CMsg BuildRefresh() { return CMsg(MSG_REFRESH, 0, 0); }

CMsg BuildRemoveItem(int index) { return CMsg(MSG_REMOVE_ITEM, index, 0); }

// Here the flag is the first value; the add flags of the load and play records are the second.
CMsg BuildAutoRefresh(bool on, int interval) { return CMsg(MSG_AUTO_REFRESH, on ? 1 : 0, interval); }

CMsg BuildSelectZones(const wxString& zoneList, const wxString& currentZone)
{
    return CMsg(MSG_SELECT_ZONES, 0, 0, zoneList, currentZone);
}

CMsg BuildGetArtist(const wxString& artist) { return CMsg(MSG_GET_ARTIST, 0, 0, artist); }

CMsg BuildMoveItem(int index, int neighbour) { return CMsg(MSG_MOVE_ITEM, index, neighbour); }

CMsg BuildGetArtistForEditor(int position, const wxString& artist)
{
    return CMsg(MSG_GET_ARTIST_FOR_EDITOR, position, 0, artist);
}

CMsg BuildPlayList(const wxString& playlistXml, bool add) { return CMsg(MSG_PLAY_LIST, 0, add ? 1 : 0, playlistXml); }

// Both arguments are wxStrings, so swapping XML and title would still compile.
CMsg BuildSavePlaylist(const wxString& playlistXml, const wxString& title)
{
    return CMsg(MSG_SAVE_PLAYLIST, 0, 0, playlistXml, title);
}

// The code also brings the library in; the request carries no text.
CMsg BuildGetLibrary() { return CMsg(MSG_LIBRARY, 0, 0); }

CMsg BuildGetPlaylist() { return CMsg(MSG_GET_PLAYLIST, 0, 0); }

CMsg BuildEndRecord()
{
    CMsg msg(MSG_END, 0, 0);
    // The constructor call does not set the end flag, so it is set here.
    msg.m_bEnd = 1;
    return msg;
}

CMsg BuildGetArt(const wxString& key) { return CMsg(MSG_GET_ART, 0, 0, key); }
