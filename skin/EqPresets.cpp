/*
 * Holds the fixed table of equalizer presets and hands out one row by index after a range check.
 */
#include "skin/EqPresets.h"

// A row's place is part of its meaning, because the preset number is derived from it: row 0 goes
// with 101 and row 16 with 117. Moving a row changes which bands a number shows.
const std::array<EqPreset, kEqPresetCount> kEqPresets = {{
    {"Classical", {31, 31, 31, 31, 31, 31, 44, 44, 44, 48}},
    {"Club", {31, 31, 26, 22, 22, 22, 26, 31, 31, 31}},
    {"Dance", {16, 20, 28, 32, 32, 42, 44, 44, 32, 32}},
    {"Full bass", {16, 16, 16, 22, 29, 39, 46, 49, 50, 50}},
    {"Full", {20, 22, 31, 44, 40, 29, 18, 14, 12, 12}},
    {"Full treble", {48, 48, 48, 39, 27, 14, 6, 6, 6, 4}},
    {"Headphones", {24, 14, 23, 38, 36, 29, 24, 16, 11, 8}},
    {"Large hall", {15, 15, 22, 22, 31, 40, 40, 40, 31, 31}},
    {"Live", {40, 31, 25, 23, 22, 22, 25, 27, 27, 28}},
    {"Party", {20, 20, 31, 31, 31, 31, 31, 31, 20, 20}},
    {"pop", {35, 24, 20, 19, 23, 34, 36, 36, 35, 35}},
    {"Reggae", {31, 31, 33, 42, 31, 21, 21, 31, 31, 31}},
    {"Rock", {19, 24, 41, 45, 38, 25, 17, 14, 14, 14}},
    {"Ska", {36, 40, 39, 33, 25, 22, 17, 16, 14, 16}},
    {"Soft", {24, 29, 34, 36, 34, 25, 18, 16, 14, 12}},
    {"Soft rock", {25, 25, 28, 33, 39, 41, 38, 33, 27, 17}},
    {"techno", {19, 22, 31, 41, 40, 31, 19, 16, 16, 17}},
}};

std::optional<EqPreset> FindEqPreset(int index)
{
    // The indexing below does no range check of its own, so this has to come first.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kEqPresetCount))
        return std::nullopt;
    return kEqPresets[static_cast<unsigned>(index)];
}
