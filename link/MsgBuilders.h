// MsgBuilders: one function per outgoing code, each placing its fields where the server
// expects them. Senders call doc.SendMsg with what these return; fields a code does not use
// are 0 or empty.
#pragma once

#include "link/codec/CMsg.h"

#include <wx/string.h>

// 100: a player command number (PlayerCommand), passed through unchanged.
CMsg BuildPlayerCommand(int command);
// 200: a slider position with its sub-code (SliderSubCode).
CMsg BuildSliderValue(int position, int subCode);
// 300: an equalizer value with its index (0..9 bands, EqIndex beyond).
CMsg BuildEqValue(int value, int index);
// 400: preset index 0..16 goes out as 101..117.
CMsg BuildEqPreset(int presetIndex);
// 500: plays the entry at `index` of the current playlist.
CMsg BuildPlayItem(int index);
// 700: a saved playlist by its identifier, loaded (replacing the player's list) or added.
CMsg BuildLoadSavedPlaylist(int playlistId, bool add);
// 800: asks the server to send its state again.
CMsg BuildRefresh();
// 1005: removes the entry at `index` of the current playlist.
CMsg BuildRemoveItem(int index);
// 1006: the automatic-refresh flag and interval chosen on the connection page.
CMsg BuildAutoRefresh(bool on, int interval);
// 1009: the zone list text and the name of the chosen current zone.
CMsg BuildSelectZones(const wxString& zoneList, const wxString& currentZone);
// 1010: asks for one artist's full data for the library tree.
CMsg BuildGetArtist(const wxString& artist);
// 1015: exchanges the entry at `index` with its neighbour at `neighbour`.
CMsg BuildMoveItem(int index, int neighbour);
// 1020: asks for one artist's full data for the editor, to be added at `position`.
CMsg BuildGetArtistForEditor(int position, const wxString& artist);
// 1050: the editor's Playlist XML, loaded into the player or added to its list.
CMsg BuildPlayList(const wxString& playlistXml, bool add);
// 1051: the editor's Playlist XML, saved on the server under `title`.
CMsg BuildSavePlaylist(const wxString& playlistXml, const wxString& title);
// 1080: asks for the whole library.
CMsg BuildGetLibrary();
// 1085: asks for the current playlist.
CMsg BuildGetPlaylist();
// 2010 (extension "art"): asks for the cover art of the track `key`.
CMsg BuildGetArt(const wxString& key);
// The end record: end flag 1, everything else 0 or empty.
CMsg BuildEndRecord();
