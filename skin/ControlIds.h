// Control ids of the transport view, the equalizer view and their dialogs, and the command ids
// that reach the transport view without a control.
#pragma once

namespace TransportIds {
inline constexpr int Aux1 = 1000;
inline constexpr int Aux2 = 1001;
inline constexpr int Aux3 = 1002;
inline constexpr int Aux4 = 1003;
inline constexpr int Play = 1004;
inline constexpr int Pause = 1005;
inline constexpr int Stop = 1006;
inline constexpr int Forward = 1007;
inline constexpr int Rewind = 1013;
inline constexpr int VolumeSlider = 1015;
inline constexpr int BalanceSlider = 1016;
inline constexpr int PositionSlider = 1017;
inline constexpr int Repeat = 1028;
inline constexpr int Shuffle = 1029;
inline constexpr int TimeDisplay = 1058;
inline constexpr int Banner = 1070;
inline constexpr int CoverArt = 1071;
// Hardware-button actions only; no control has these ids.
inline constexpr int FastRewind5s = 1081;
inline constexpr int FastForward5s = 1082;
} // namespace TransportIds

namespace EqualizerIds {
inline constexpr int OnButton = 1000;
inline constexpr int AutoLoadButton = 1001;
inline constexpr int FirstBand = 1002; // band k has FirstBand + k, up to 1011
inline constexpr int PresetsButton = 1012;
inline constexpr int Preamp = 1013;
inline constexpr int SampleRateDisplay = 1060;
inline constexpr int BitRateDisplay = 1061;
} // namespace EqualizerIds

namespace DialogIds {
inline constexpr int PresetList = 1017; // "EQ Presets"
inline constexpr int SkinList = 1069;   // "Skins"
} // namespace DialogIds
