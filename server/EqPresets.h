// The seventeen equalizer presets, applied by number (101 + index) as the client's dialog
// lists them, so that the bands the server reports match what the client has shown.
#pragma once

namespace zserver {

inline constexpr int kEqPresetCount = 17;
inline constexpr int kEqPresetFirst = 101;

inline constexpr int kEqPresets[kEqPresetCount][10] = {
    {31, 31, 31, 31, 31, 31, 44, 44, 44, 48}, // Classical
    {31, 31, 26, 22, 22, 22, 26, 31, 31, 31}, // Club
    {16, 20, 28, 32, 32, 42, 44, 44, 32, 32}, // Dance
    {16, 16, 16, 22, 29, 39, 46, 49, 50, 50}, // Full bass
    {20, 22, 31, 44, 40, 29, 18, 14, 12, 12}, // Full
    {48, 48, 48, 39, 27, 14, 6, 6, 6, 4},     // Full treble
    {24, 14, 23, 38, 36, 29, 24, 16, 11, 8},  // Headphones
    {15, 15, 22, 22, 31, 40, 40, 40, 31, 31}, // Large hall
    {40, 31, 25, 23, 22, 22, 25, 27, 27, 28}, // Live
    {20, 20, 31, 31, 31, 31, 31, 31, 20, 20}, // Party
    {35, 24, 20, 19, 23, 34, 36, 36, 35, 35}, // pop
    {31, 31, 33, 42, 31, 21, 21, 31, 31, 31}, // Reggae
    {19, 24, 41, 45, 38, 25, 17, 14, 14, 14}, // Rock
    {36, 40, 39, 33, 25, 22, 17, 16, 14, 16}, // Ska
    {24, 29, 34, 36, 34, 25, 18, 16, 14, 12}, // Soft
    {25, 25, 28, 33, 39, 41, 38, 33, 27, 17}, // Soft rock
    {19, 22, 31, 41, 40, 31, 19, 16, 16, 17}, // techno
};

} // namespace zserver
