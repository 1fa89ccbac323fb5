// The seven-segment displays: segment sizes, digit cells, segment end points, the colon, the
// minus sign, the play-state symbols, and composing a display's frame on a PixelBuffer.
#pragma once

#include "skin/PixelBuffer.h"
#include "skin/PixelRaster.h"
#include "skin/SkinGeometry.h"

#include <wx/string.h>

#include <vector>

struct SegmentSizes
{
    int t = 1; // segment thickness
    int L = 1; // segment length
    bool operator==(const SegmentSizes&) const = default;
};

// t = max(1, (int)(height * 0.07)), L = max(1, (int)(height * 0.35)), double precision.
SegmentSizes SegmentSizesFor(int height);

// A digit cell is L + 4t wide.
inline int DigitCellWidth(const SegmentSizes& s) { return s.L + 4 * s.t; }

// Draws all seven segments in the unlit colour.
inline constexpr int kUnlitEight = 999;

// The segment code of a digit character; 0 for anything else.
int DigitCode(wxUniChar c);

// The end points of one segment (bit 0x80 top ... 0x02 middle) in the cell at x0.
struct SegmentLine
{
    SkinPoint from;
    SkinPoint to;
    bool operator==(const SegmentLine&) const = default;
};
SegmentLine SegmentEnds(int bit, int x0, const SegmentSizes& s);

// Draws `code` (a digit code or kUnlitEight) in the cell at x0.
void DrawSegmentDigit(PixelBuffer& target, int x0, int code, const SegmentSizes& s, SkinColour lit,
                      SkinColour unlit);

// ---- Time display ----

// The window a time display element of height h takes: (max(L', 1) + 2) * 5 + max(t', 1) * 24
// wide, or 0 x 0 below 12 pixels.
SkinSize TimeDisplaySize(int height);

// Left edge of cell p: (L + 4t)(p + 1) + (6t if p >= 2) + 10.
int TimeCellX(int p, const SegmentSizes& s);

// The two colon dots, drawn with a pen 2t wide: from (3L + 14t + 10, h/3) and (…, 2(h/3)),
// each 2t long.
std::vector<SegmentLine> TimeColonLines(int clientHeight, const SegmentSizes& s);

// The minus sign of remaining-time mode, drawn with a pen t wide.
SegmentLine TimeMinusLine(const SegmentSizes& s);

// The play-state symbol's polygons (stopped square, playing triangle, paused bars; any other
// state the square) and whether they are drawn lit.
struct PlayStateSymbol
{
    std::vector<std::vector<SkinPoint>> polygons;
    bool lit = true;
    bool clearsText = false; // stopped and unknown states empty the text
};
PlayStateSymbol PlayStateSymbolFor(int playState);

// "%.2d": at least two digits, a minus sign before negative values.
wxString FormatTimeText(int value);

struct TimeDisplayState
{
    int playState = -1;
    wxString text;
    bool minus = false;
    SkinColour lit = 0;
    SkinColour unlit = 0;
};

// One frame of the time display over `background` (its client size). Returns true when the
// frame's play state asks for the text to be emptied.
bool ComposeTimeDisplay(PixelBuffer& frame, const PixelBuffer& background,
                        const TimeDisplayState& state, bool laidOut);

// ---- Number display ----

// The window a number display element of height h with `cells` cells takes (0 x 0 below 7).
SkinSize NumberDisplaySize(int height, int cells);

// Left edge of cell i: (L + 4t) * i.
inline int NumberCellX(int i, const SegmentSizes& s) { return DigitCellWidth(s) * i; }

// One frame of a number display: for each character an unlit 8, then the digit if it is one.
void ComposeNumberDisplay(PixelBuffer& frame, const PixelBuffer& background, const wxString& text,
                          SkinColour lit, SkinColour unlit, bool laidOut);
