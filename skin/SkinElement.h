// SkinElement: what one lookup of a skin element fills; the colour and number forms of a skin.
#pragma once

#include <wx/string.h>

#include <cstdint>

// A colour as the skin stores it: red in the low byte, green in the second, blue in the third
// (0x00BBGGRR).
using SkinColour = std::uint32_t;

inline constexpr std::uint8_t ColourRed(SkinColour c) { return c & 0xFF; }
inline constexpr std::uint8_t ColourGreen(SkinColour c) { return (c >> 8) & 0xFF; }
inline constexpr std::uint8_t ColourBlue(SkinColour c) { return (c >> 16) & 0xFF; }
inline constexpr SkinColour MakeColour(int r, int g, int b)
{
    return SkinColour(r & 0xFF) | SkinColour(g & 0xFF) << 8 | SkinColour(b & 0xFF) << 16;
}

struct SkinElement
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    wxString file;      // "file", then "trackFile"
    wxString thumbFile; // "thumbFile"
    std::int32_t width = 0;
    std::int32_t height = 0;
    SkinColour color_txt = 0;
    SkinColour color_back = 0;

    // Empties both texts and sets every number and colour to 0.
    void Reset() { *this = SkinElement(); }
};

// A decimal integer as the skin writes it: leading white space, an optional sign, then digits up
// to the first non-digit; no leading number gives 0. Values beyond 32 bits saturate.
std::int32_t ParseSkinNumber(const wxString& text);

// "R,G,B" to a colour; each component keeps its low 8 bits, a missing one is 0, extra ones are
// ignored ("1,2,3,4" is 1,2,3).
SkinColour ParseColour(const wxString& text);
