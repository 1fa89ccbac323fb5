/*
 * Computes the geometry of seven-segment displays and composes their frames: a clock with colon,
 * minus sign and play-state symbol, and a plain row of digits. Everything scales from stroke
 * thickness t and stroke length L, both derived from the height. Characters become bit masks, each
 * mask bit becomes a line, and the lines are drawn over the background, unlit digits first and lit
 * ones on top.
 */
#include "skin/DisplayGeometry.h"

#include <algorithm>

// Truncates, but keeps both sizes at least 1 so that tiny displays still have strokes: height 30
// gives t = 2 and L = 10.
SegmentSizes SegmentSizesFor(int height)
{
    return {std::max(1, int(height * 0.07)), std::max(1, int(height * 0.35))};
}

int DigitCode(wxUniChar c)
{
    static const int codes[10] = {0xFC, 0x60, 0xDA, 0xF2, 0x66, 0xB6, 0xBE, 0xE0, 0xFE, 0xF6};
    if (c >= '0' && c <= '9')
        return codes[c.GetValue() - '0'];
    // Zero means no strokes, so callers leave the cell unlit.
    return 0;
}

SegmentLine SegmentEnds(int bit, int x0, const SegmentSizes& s)
{
    // Half the thickness centres the pen: with t = 2 and L = 10 the top stroke runs at y = 1 and
    // the bottom one at y = 25.
    const int t = s.t, L = s.L, h = t / 2;
    switch (bit) {
    case 0x80: return {{x0 + t, h}, {x0 + L + t, h}};
    case 0x40: return {{x0 + L + t + h, t}, {x0 + L + t + h, L + t}};
    case 0x20: return {{x0 + L + t + h, L + 2 * t}, {x0 + L + t + h, 2 * (L + t)}};
    case 0x10: return {{x0 + t, 2 * (L + t) + h}, {x0 + L + t, 2 * (L + t) + h}};
    case 0x08: return {{x0 + h, L + 2 * t}, {x0 + h, 2 * (L + t)}};
    case 0x04: return {{x0 + h, t}, {x0 + h, L + t}};
    case 0x02: return {{x0 + t, L + t + h}, {x0 + L + t, L + t + h}};
    default: return {};
    }
}

void DrawSegmentDigit(PixelBuffer& target, int x0, int code, const SegmentSizes& s, SkinColour lit,
                      SkinColour unlit)
{
    // The special code draws all seven strokes in the unlit colour; other codes draw only their
    // own strokes, lit.
    const bool eight = code == kUnlitEight;
    for (int bit = 0x80; bit >= 0x02; bit >>= 1) {
        if (!eight && !(code & bit))
            continue;
        const SegmentLine line = SegmentEnds(bit, x0, s);
        DrawPenLine(target, line.from, line.to, s.t, eight ? unlit : lit);
    }
}

SkinSize TimeDisplaySize(int height)
{
    if (height < 12)
        return {0, 0};
    const int L = int(height * 0.35), t = int(height * 0.07);
    // Height 30 gives (10 + 2) * 5 + 2 * 24 = 108 wide.
    return {(std::max(L, 1) + 2) * 5 + std::max(t, 1) * 24, height};
}

int TimeCellX(int p, const SegmentSizes& s)
{
    // Cells 2 and 3 move right by 6 * t to leave room for the colon.
    return DigitCellWidth(s) * (p + 1) + (p >= 2 ? 6 * s.t : 0) + 10;
}

std::vector<SegmentLine> TimeColonLines(int clientHeight, const SegmentSizes& s)
{
    const int x = 3 * s.L + 14 * s.t + 10, third = clientHeight / 3;
    return {{{x, third}, {x + 2 * s.t, third}}, {{x, 2 * third}, {x + 2 * s.t, 2 * third}}};
}

SegmentLine TimeMinusLine(const SegmentSizes& s)
{
    const int y = s.L + s.t + 1;
    return {{(s.t + 6) * 2, y}, {s.L - (s.L < 4 ? s.t : 0) + 12, y}};
}

PlayStateSymbol PlayStateSymbolFor(int playState)
{
    const std::vector<SkinPoint> square{{0, 0}, {0, 8}, {8, 8}, {8, 0}};
    switch (playState) {
    case 0: return {{square}, true, true};
    case 1: return {{{{0, 0}, {0, 8}, {8, 4}}}, true, false};
    case 3: return {{{{0, 0}, {0, 8}, {2, 8}, {2, 0}}, {{6, 0}, {6, 8}, {8, 8}, {8, 0}}}, true, false};
    // Any other state, 2 included, shows the square unlit and clears the text.
    default: return {{square}, false, true};
    }
}

wxString FormatTimeText(int value)
{
    return wxString::Format("%.2d", value);
}

bool ComposeTimeDisplay(PixelBuffer& frame, const PixelBuffer& background,
                        const TimeDisplayState& state, bool laidOut)
{
    frame.Blit(background, 0, 0);
    // Returning false here keeps the caller's text until there is a layout to draw it with.
    if (!laidOut)
        return false;
    const SegmentSizes s = SegmentSizesFor(frame.height);
    if (state.minus && state.playState > 0) {
        const SegmentLine minus = TimeMinusLine(s);
        DrawPenLine(frame, minus.from, minus.to, s.t, state.lit);
    }
    const PlayStateSymbol symbol = PlayStateSymbolFor(state.playState);
    for (const auto& polygon : symbol.polygons)
        DrawPolygon(frame, polygon, symbol.lit ? state.lit : state.unlit);
    const wxString text = symbol.clearsText ? wxString() : state.text;

    auto drawCell = [&](int p, int code) {
        // The colon comes with cell 2 and is lit even in the unlit pass, so it shows without any
        // text.
        if (p == 2)
            for (const SegmentLine& dot : TimeColonLines(frame.height, s))
                DrawPenLine(frame, dot.from, dot.to, 2 * s.t, state.lit);
        DrawSegmentDigit(frame, TimeCellX(p, s), code, s, state.lit, state.unlit);
    };
    for (int p = 0; p < 4; ++p)
        drawCell(p, kUnlitEight);
    // Filled from the right: "225" takes cells 3, 2 and 1 and reads 2:25. A character without
    // strokes still uses up its cell.
    int p = 3;
    for (size_t i = text.length(); i-- > 0; --p)
        if (const int code = DigitCode(text[i]))
            drawCell(p, code);
    return symbol.clearsText;
}

SkinSize NumberDisplaySize(int height, int cells)
{
    if (height < 7)
        return {0, 0};
    const int L = int(height * 0.35), t = int(height * 0.07);
    return {(std::max(L, 1) + std::max(t, 1) * 4) * cells, height};
}

void ComposeNumberDisplay(PixelBuffer& frame, const PixelBuffer& background, const wxString& text,
                          SkinColour lit, SkinColour unlit, bool laidOut)
{
    frame.Blit(background, 0, 0);
    if (!laidOut)
        return;
    const SegmentSizes s = SegmentSizesFor(frame.height);
    // Runs from the left, and cells beyond the text get no unlit digit.
    for (size_t i = 0; i < text.length(); ++i) {
        const int x0 = NumberCellX(int(i), s);
        DrawSegmentDigit(frame, x0, kUnlitEight, s, lit, unlit);
        if (const int code = DigitCode(text[i]))
            DrawSegmentDigit(frame, x0, code, s, lit, unlit);
    }
}
