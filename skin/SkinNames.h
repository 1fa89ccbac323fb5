// Names of the skin elements the views read, and the skin folder's file suffix.
#pragma once

namespace SkinNames {
// These strings are keys looked up in skin files, so changing one here cuts off the skins that use
// it. FindViewElement reports no error for a name the skin lacks: the view gets a reset record,
// with zero position and size and no file.
inline constexpr const char* MainBackground = "Main_BackGrnd";
inline constexpr const char* Banner = "Banner";
inline constexpr const char* RewindButton = "Rew_Btn";
inline constexpr const char* PlayButton = "Play_Btn";
inline constexpr const char* PauseButton = "Pause_Btn";
inline constexpr const char* StopButton = "Stop_Btn";
inline constexpr const char* ForwardButton = "Fwd_Btn";
inline constexpr const char* RepeatButton = "Repeat_Btn";
inline constexpr const char* ShuffleButton = "Shuffle_Btn";
inline constexpr const char* AuxButton1 = "Aux_Btn1";
inline constexpr const char* AuxButton2 = "Aux_Btn2";
inline constexpr const char* AuxButton3 = "Aux_Btn3";
inline constexpr const char* AuxButton4 = "Aux_Btn4";
// PlaceTimeDisplay takes x, y and height from an element and derives the width from the height, so
// a width written in the skin has no effect there.
inline constexpr const char* TimeDisplay = "Time_Disp";
inline constexpr const char* CoverDisplay = "Cover_Disp"; // optional: the playing track's cover
inline constexpr const char* VolumeSlider = "Volume_Sldr";
inline constexpr const char* BalanceSlider = "Balance_Sldr";
inline constexpr const char* TrackBarSlider = "TrackBar_Sldr";
inline constexpr const char* EqBackground = "Eq_BackGrnd";
inline constexpr const char* EqOnButton = "Eq_On_Btn";
inline constexpr const char* EqAutoLoadButton = "Eq_AutoLoad_Btn";
inline constexpr const char* EqPresetsButton = "Eq_Presets_Btn";
inline constexpr const char* KbpsDisplay = "KBPS_Disp";
inline constexpr const char* KhzDisplay = "KHZ_Disp";
inline constexpr const char* EqBandSliders = "EqBand_Sldrs";
inline constexpr const char* AuxSlider = "Aux_Sldr";
inline constexpr const char* PlaylistBackground = "Playlist_BackGrnd";
inline constexpr const char* PlaylistsView = "Playlists_View";
inline constexpr const char* UpButton = "Up_Btn";
inline constexpr const char* DownButton = "Down_Btn";
inline constexpr const char* ControlButton = "Control_Btn";
inline constexpr const char* RemoveButton = "Remove_Btn";

inline constexpr const char* DefaultSkin = "Default_Skin";
// IsSkinFileName matches this with case, so "a.SKI" is not listed. SkinNameFromFileName cuts at
// the last dot, so the suffix must keep a single dot at its front for "a.b.ski" to give "a.b".
inline constexpr const char* FileSuffix = ".ski";
} // namespace SkinNames
