// The equalizer presets the client offers: seventeen named rows of ten band positions, in the
// order of the presets dialog's list. The server applies a preset from its number
// (kEqPresetFirstNumber + index); the bands are only moved here so that they show it at once.
#pragma once

#include <array>
#include <optional>

inline constexpr int kEqBandCount = 10;
inline constexpr int kEqPresetCount = 17;
inline constexpr int kEqPresetFirstNumber = 101;

using EqPresetRow = std::array<int, kEqBandCount>;

struct EqPreset
{
    const char* name;
    EqPresetRow bands; // band 0 ... band 9
};

extern const std::array<EqPreset, kEqPresetCount> kEqPresets;

// The preset at `index`, or nothing when the index is outside 0 ... 16 (taken as unsigned, so
// negative indices are out as well).
std::optional<EqPreset> FindEqPreset(int index);
