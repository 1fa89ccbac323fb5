// Seven-segment geometry and the frames of the time and number displays.
#include "skin/DisplayGeometry.h"

#include <gtest/gtest.h>

namespace {
// Checks the layout of seven-segment displays as plain numbers, then checks composed frames by
// reading pixels back. SegmentIs samples one pixel per segment through SegmentEnds, which the
// geometry tests pin to fixed coordinates, and LitCode gathers the samples into a code in the same
// form as DigitCode's. The frame tests derive the sizes from a height, make a background to match,
// compose into a second buffer and inspect that. The three colours differ, so one pixel tells lit,
// unlit and background apart.
const SkinColour kLit = MakeColour(0, 255, 255), kUnlit = MakeColour(0, 40, 40),
                 kBack = MakeColour(10, 10, 10);

// Whether segment `bit` of the cell at x0 shows colour c (sampled at the segment's middle).
bool SegmentIs(const PixelBuffer& f, int bit, int x0, const SegmentSizes& s, SkinColour c)
{
    // The middle keeps clear of the corners, where neighbouring segments come close: bit 0x80 at
    // x0 = 100 with sizes {2, 10} is read at (107, 1).
    const SegmentLine l = SegmentEnds(bit, x0, s);
    return f.Get((l.from.x + l.to.x) / 2, (l.from.y + l.to.y) / 2) == c;
}

// The digit shown in the cell at x0 as its segment code (lit segments).
int LitCode(const PixelBuffer& f, int x0, const SegmentSizes& s)
{
    // A 1 lights 0x40 and 0x20, which gives 0x60. Unlit and background pixels both leave a bit at
    // 0, so a code of 0 does not prove that the unlit segments were drawn.
    int code = 0;
    for (int bit = 0x80; bit >= 0x02; bit >>= 1)
        if (SegmentIs(f, bit, x0, s, kLit))
            code |= bit;
    return code;
}
} // namespace

TEST(SegmentGeometry, SizesFromTheHeight)
{
    struct Case { int height; SegmentSizes s; SkinSize timeSize; SkinSize threeCells; };
    // Sizes {2, 10} give a cell pitch of 10 + 4 * 2 = 18, so three number cells take 54. The time
    // display ends with its last digit, without the gap after it: that cell starts at 94 and the
    // digit is 10 + 2 * 2 = 14 wide, which gives 108.
    const Case cases[] = {
        {20, {1, 7}, {69, 20}, {33, 20}},
        {23, {1, 8}, {74, 23}, {36, 23}},
        {29, {2, 10}, {108, 29}, {54, 29}},
        {12, {1, 4}, {54, 12}, {24, 12}},
        {11, {1, 3}, {0, 0}, {21, 11}}, // a time display below 12 pixels is not shown
        {6, {1, 2}, {0, 0}, {0, 0}},    // a number display below 7 pixels neither
        {0, {1, 1}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentSizesFor(c.height), c.s) << c.height;
        EXPECT_EQ(TimeDisplaySize(c.height), c.timeSize) << c.height;
        EXPECT_EQ(NumberDisplaySize(c.height, 3), c.threeCells) << c.height;
    }
}

TEST(SegmentGeometry, PlacesCellsSegmentsColonAndMinus)
{
    const SegmentSizes s{2, 10}; // cell 18 wide
    EXPECT_EQ(TimeCellX(0, s), 28);
    EXPECT_EQ(TimeCellX(1, s), 46);
    EXPECT_EQ(TimeCellX(2, s), 76); // the colon gap of 6t
    EXPECT_EQ(TimeCellX(3, s), 94);
    // One pitch left of the first cell, 28 - 18 = 10; the minus line, x 16 to 22, lies in that
    // space.
    EXPECT_EQ(TimeCellX(-1, s), 10);
    EXPECT_EQ(NumberCellX(2, s), 36);

    struct Case { int bit; SegmentLine line; };
    // The bits run clockwise from the top segment, 0x80 to 0x04, and the middle bar comes last as
    // 0x02.
    const Case cases[] = {
        {0x80, {{102, 1}, {112, 1}}},  {0x40, {{113, 2}, {113, 12}}},
        {0x20, {{113, 14}, {113, 24}}}, {0x10, {{102, 25}, {112, 25}}},
        {0x08, {{101, 14}, {101, 24}}}, {0x04, {{101, 2}, {101, 12}}},
        {0x02, {{102, 13}, {112, 13}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentEnds(c.bit, 100, s), c.line) << c.bit;

    const auto colon = TimeColonLines(29, s);
    // Stops the test on a wrong count, as the lines below index both entries.
    ASSERT_EQ(colon.size(), 2u);
    EXPECT_EQ(colon[0], (SegmentLine{{68, 9}, {72, 9}}));
    EXPECT_EQ(colon[1], (SegmentLine{{68, 18}, {72, 18}}));
    EXPECT_EQ(TimeMinusLine(s), (SegmentLine{{16, 13}, {22, 13}}));
    EXPECT_EQ(TimeMinusLine({1, 3}), (SegmentLine{{14, 5}, {14, 5}})); // L < 4 takes t off
}

TEST(SegmentGeometry, DigitCodesAndTimeText)
{
    // Indexed by digit: 7 is the top and both right segments, 0x80 + 0x40 + 0x20 = 0xE0.
    const int codes[] = {0xFC, 0x60, 0xDA, 0xF2, 0x66, 0xB6, 0xBE, 0xE0, 0xFE, 0xF6};
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(DigitCode(wxUniChar('0' + d)), codes[d]);
    EXPECT_EQ(DigitCode('-'), 0);
    EXPECT_EQ(DigitCode(' '), 0);
    EXPECT_EQ(FormatTimeText(5), "05");
    EXPECT_EQ(FormatTimeText(1234), "1234");
    // The padding to two places counts digits only, not the sign.
    EXPECT_EQ(FormatTimeText(-5), "-05");
    EXPECT_EQ(FormatTimeText(0), "00");
}

TEST(ComposeTimeDisplay, ShowsDigitsRightAlignedWithUnlitCellsAndTheSymbol)
{
    const int h = 29;
    const SegmentSizes s = SegmentSizesFor(h);
    const PixelBuffer back(TimeDisplaySize(h).width, h, kBack);
    struct Case { const char* text; int cells[4]; };
    // Expected codes from left to right. In "-05" the minus falls in cell 1 and has code 0, so the
    // cells match those of "05".
    const Case cases[] = {
        {"05", {0, 0, 0xFC, 0xB6}},           // :05, two unlit minute cells
        {"1234", {0x60, 0xDA, 0xF2, 0x66}},    // 12:34
        {"-05", {0, 0, 0xFC, 0xB6}},           // the minus character draws nothing
    };
    for (const Case& c : cases) {
        // A new frame for each case, so nothing drawn for the previous text can pass a check.
        PixelBuffer f(back.width, back.height);
        const TimeDisplayState state{1, c.text, false, kLit, kUnlit};
        EXPECT_FALSE(ComposeTimeDisplay(f, back, state, true));
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(LitCode(f, TimeCellX(p, s), s), c.cells[p]) << c.text << " cell " << p;
            // every segment that is not lit shows the unlit 8
            for (int bit = 0x80; bit >= 0x02; bit >>= 1)
                if (!(c.cells[p] & bit)) {
                    EXPECT_TRUE(SegmentIs(f, bit, TimeCellX(p, s), s, kUnlit)) << c.text << " cell " << p;
                }
        }
        const auto colon = TimeColonLines(h, s);
        // The colon is lit even when the minute cells are not.
        EXPECT_EQ(f.Get(colon[0].from.x, colon[0].from.y), kLit);
        EXPECT_EQ(f.Get(1, 4), kLit);  // the playing triangle
        EXPECT_EQ(f.Get(7, 1), kBack); // beside its slope
    }
}

TEST(ComposeTimeDisplay, StoppedOrUnknownStatesEmptyTheText)
{
    const int h = 20;
    const SegmentSizes s = SegmentSizesFor(h);
    const PixelBuffer back(TimeDisplaySize(h).width, h, kBack);
    for (int state : {0, -1, 7}) {
        PixelBuffer f(back.width, back.height);
        // The text has four digits and the minus flag is set, so empty cells can only come from
        // the state.
        EXPECT_TRUE(ComposeTimeDisplay(f, back, {state, "1234", true, kLit, kUnlit}, true));
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(LitCode(f, TimeCellX(p, s), s), 0) << state;
        EXPECT_EQ(f.Get(4, 4), state == 0 ? kLit : kUnlit); // the square
        // the minus sign needs a state above 0
        EXPECT_EQ(f.Get(TimeMinusLine(s).from.x, TimeMinusLine(s).from.y), state > 0 ? kLit : kBack);
    }
    PixelBuffer paused(back.width, back.height);
    // The text has no minus character: the sign checked below comes from the flag alone.
    EXPECT_FALSE(ComposeTimeDisplay(paused, back, {3, "12", true, kLit, kUnlit}, true));
    EXPECT_EQ(paused.Get(1, 4), kLit);
    EXPECT_EQ(paused.Get(4, 4), kBack); // between the two bars
    EXPECT_EQ(paused.Get(7, 4), kLit);
    EXPECT_EQ(paused.Get(TimeMinusLine(s).from.x, TimeMinusLine(s).from.y), kLit);
}

TEST(ComposeNumberDisplay, DrawsOneCellPerCharacterFromTheLeft)
{
    const int h = 13;
    const SegmentSizes s = SegmentSizesFor(h);
    const PixelBuffer back(NumberDisplaySize(h, 4).width, h, kBack);
    PixelBuffer f(back.width, back.height);
    ComposeNumberDisplay(f, back, "1411", kLit, kUnlit, true);
    // A 1 lights only its right side but still takes a full cell; 4 adds 0x04 and 0x02 to that,
    // 0x66.
    const int expected[] = {0x60, 0x66, 0x60, 0x60};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LitCode(f, NumberCellX(i, s), s), expected[i]) << i;

    PixelBuffer blanks(back.width, back.height);
    ComposeNumberDisplay(blanks, back, "  ", kLit, kUnlit, true);
    // A space still gets a cell with its segments unlit, so two spaces fill cells 0 and 1 of the
    // four there is room for.
    EXPECT_TRUE(SegmentIs(blanks, 0x02, NumberCellX(1, s), s, kUnlit));
    EXPECT_TRUE(SegmentIs(blanks, 0x02, NumberCellX(2, s), s, kBack)); // no third cell
}
