// Shape regions, slider geometry and the mask rule, on plain pixel buffers.
#include "skin/SkinGeometry.h"

#include <gtest/gtest.h>

namespace {
const SkinColour kWhite = MakeColour(255, 255, 255);
const SkinColour kBlack = 0;
} // namespace

TEST(RegionFromMask, ScansTheMaskFrameFromTheBottomRowUp)
{
    // 60 x 20: the mask frame is columns 40..59.
    PixelBuffer b(60, 20, MakeColour(9, 9, 9)); // frames 0 and 1 are never examined
    b.FillRect(40, 0, 20, 20, kWhite);
    b.FillRect(40, 19, 20, 1, kBlack);           // bottom row: all inside
    b.FillRect(42, 5, 3, 1, MakeColour(1, 2, 3)); // row 5: two runs
    b.FillRect(50, 5, 2, 1, MakeColour(254, 255, 255));
    b.Set(59, 7, kBlack);                         // last column, after a white pixel
    const std::vector<SkinRect> expected{
        {0, 19, 20, 20},
        {19, 7, 20, 8},
        {2, 5, 5, 6},
        {10, 5, 12, 6},
    };
    EXPECT_EQ(RegionFromMask(b, kWhite), expected);
}

TEST(RegionFromMask, RunsCloseAtTheEndOfTheirRow)
{
    PixelBuffer b(6, 3, kWhite);
    b.Set(5, 1, kBlack); // the last column of row 1
    b.Set(4, 2, kBlack);
    b.Set(5, 2, kBlack);
    const std::vector<SkinRect> expected{{0, 2, 2, 3}, {1, 1, 2, 2}};
    EXPECT_EQ(RegionFromMask(b, kWhite), expected);
    EXPECT_TRUE(RegionFromMask(PixelBuffer(6, 3, kWhite), kWhite).empty());
}

TEST(SliderGeometry, SizesTheWindowFromItsBitmaps)
{
    struct Case { SliderBitmapSizes b; SkinSize size; SkinRect track; };
    const Case cases[] = {
        // horizontal, track 100 x 3*6, thumb 30 x 12 (frames 10 wide)
        {{100, 18, 30, 12, true, false}, {110, 12}, {5, 0, 105, 12}},
        {{100, 30, 30, 8, true, false}, {110, 10}, {5, 0, 105, 10}},
        {{100, 18, 0, 0, false, false}, {100, 6}, {0, 0, 100, 6}},
        // vertical, track 3*4 x 36, thumb 3*14 x 7
        {{12, 36, 42, 7, true, true}, {14, 43}, {0, 3, 14, 39}},
        {{60, 36, 42, 7, true, true}, {20, 43}, {0, 3, 20, 39}},
        {{12, 36, 0, 0, false, true}, {4, 36}, {0, 0, 4, 36}},
    };
    for (const Case& c : cases) {
        const SkinSize size = SliderWindowSize(c.b);
        EXPECT_EQ(size, c.size) << c.b.trackWidth << "x" << c.b.trackHeight;
        EXPECT_EQ(SliderTrackRect(size.width, size.height, c.b), c.track)
            << c.b.trackWidth << "x" << c.b.trackHeight;
    }
}

TEST(SliderGeometry, MapsThePenToAValue)
{
    struct Case { int pen, start, end, min, max, value; };
    const Case cases[] = {
        {55, 5, 105, 0, 255, 127}, // 50/100 of 255, truncated
        {5, 5, 105, 0, 255, 0},
        {105, 5, 105, 0, 255, 255},
        {0, 5, 105, 0, 255, -12},  // left of the track: truncated toward zero, clamped later
        {200, 5, 105, 0, 255, 497},
        {3 + 18, 3, 39, 0, 63, 31},
        {55, 5, 105, -127, 127, 0},
        {30, 5, 105, -127, 127, -64},
        {55, 5, 105, 40, 40, 40},  // an empty range gives the minimum
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderPenToValue(c.pen, c.start, c.end, c.min, c.max), c.value) << c.pen;
}

TEST(SliderGeometry, ClampsAndSnapsValues)
{
    EXPECT_EQ(ClampSliderValue(300, 0, 255), 255);
    EXPECT_EQ(ClampSliderValue(-5, 0, 255), 0);
    EXPECT_EQ(ClampSliderValue(17, 0, 255), 17);
    struct Case { int value, snapped; };
    // -127..127: 8 % of 254 is 20.32
    const Case cases[] = {{20, 0}, {21, 21}, {-20, 0}, {-21, -21}, {15, 0}, {0, 0}, {127, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(SnapBalance(c.value, 0, -127, 127), c.snapped) << c.value;
}

TEST(SliderGeometry, FillAndThumbOffsetFollowThePosition)
{
    EXPECT_EQ(SliderFill(127, 0, 255, 100), 49);   // 127 * 100 / 255 = 49.8
    EXPECT_EQ(SliderFill(255, 0, 255, 100), 100);
    EXPECT_EQ(SliderFill(0, -127, 127, 46), 23);
    EXPECT_EQ(SliderThumbOffset(127, 0, 255, 100, 10), 49);
    EXPECT_EQ(SliderThumbOffset(255, 0, 255, 100, 11), 99); // an odd thumb stops one short
    EXPECT_EQ(SliderThumbOffset(63, 0, 63, 36, 7), 35);
    EXPECT_EQ(SliderFill(5, 5, 5, 100), 0);                 // empty range
    EXPECT_EQ(SliderThumbOffset(5, 5, 5, 100, 10), 0);
}

TEST(MaskComposite, KeepsTheBackgroundUnderWhiteAndTakesTheImageUnderBlack)
{
    PixelBuffer target(3, 1, MakeColour(0x12, 0x34, 0x56));
    const PixelBuffer image(3, 1, MakeColour(0xF0, 0x0F, 0xAA));
    PixelBuffer mask(3, 1);
    mask.Set(0, 0, MakeColour(255, 255, 255));
    mask.Set(1, 0, 0);
    mask.Set(2, 0, MakeColour(0xFF, 0x00, 0x0F)); // bit by bit
    MaskComposite(target, 0, 0, image, 0, 0, mask, 0, 0, 3, 1);
    EXPECT_EQ(target.Get(0, 0), MakeColour(0x12, 0x34, 0x56));
    EXPECT_EQ(target.Get(1, 0), MakeColour(0xF0, 0x0F, 0xAA));
    EXPECT_EQ(target.Get(2, 0), MakeColour(0x12, 0x0F, (0x56 & 0x0F) | (0xAA & 0xF0)));
}

TEST(ComposeSlider, DrawsTheTrackSplitAtTheFillAndTheThumbOverIt)
{
    // Horizontal: track 20 x 3 rows of 2 (row 0 red, row 1 green, row 2 mask black), thumb
    // 3 frames of 4 x 4 (blue enabled, yellow disabled, mask with a white corner).
    const SkinColour bg = MakeColour(50, 50, 50), red = MakeColour(255, 0, 0),
                     green = MakeColour(0, 255, 0), blue = MakeColour(0, 0, 255),
                     yellow = MakeColour(255, 255, 0), white = MakeColour(255, 255, 255);
    PixelBuffer track(20, 6);
    track.FillRect(0, 0, 20, 2, red);
    track.FillRect(0, 2, 20, 2, green);
    track.FillRect(0, 4, 20, 2, 0);
    PixelBuffer thumb(12, 4);
    thumb.FillRect(0, 0, 4, 4, blue);
    thumb.FillRect(4, 0, 4, 4, yellow);
    thumb.FillRect(8, 0, 4, 4, 0);
    thumb.Set(8, 0, white);
    const SliderBitmapSizes b{20, 6, 12, 4, true, false};
    const SkinSize size = SliderWindowSize(b); // 24 x 4
    ASSERT_EQ(size, (SkinSize{24, 4}));
    const PixelBuffer background(size.width, size.height, bg);

    // 0..10 at 5: fill 10, strip at x = 2, y = 2 - 1 = 1; thumb at x = 20 * 5 / 10 = 10.
    const PixelBuffer f = ComposeSlider(background, track, thumb, false, 5, 0, 10, true);
    EXPECT_EQ(f.Get(0, 1), bg);     // left of the strip: the half thumb
    EXPECT_EQ(f.Get(2, 1), red);    // the strip's start
    EXPECT_EQ(f.Get(9, 2), red);    // still before the fill
    EXPECT_EQ(f.Get(18, 1), green); // after the thumb
    EXPECT_EQ(f.Get(5, 0), bg);     // above the strip
    EXPECT_EQ(f.Get(11, 1), blue);  // the enabled thumb frame
    EXPECT_EQ(f.Get(10, 0), bg);    // its white mask corner shows what lies beneath
    EXPECT_EQ(f.Get(14, 2), green);

    const PixelBuffer off = ComposeSlider(background, track, thumb, false, 5, 0, 10, false);
    EXPECT_EQ(off.Get(11, 1), yellow);
    // An empty range draws the whole track from row 1 and the thumb at 0.
    const PixelBuffer flat = ComposeSlider(background, track, thumb, false, 3, 3, 3, true);
    EXPECT_EQ(flat.Get(2, 1), blue);
    EXPECT_EQ(flat.Get(8, 1), green);
}

TEST(ComposeButton, ShowsTheBackgroundOutsideTheShape)
{
    const SkinColour normal = MakeColour(200, 0, 0), pressed = MakeColour(0, 200, 0),
                     bg = MakeColour(5, 6, 7);
    PixelBuffer b(9, 3, MakeColour(255, 255, 255));
    b.FillRect(0, 0, 3, 3, normal);
    b.FillRect(3, 0, 3, 3, pressed);
    b.Set(7, 1, 0); // only the centre is inside
    const auto shape = RegionFromMask(b, MakeColour(255, 255, 255));
    const PixelBuffer background(3, 3, bg);
    const PixelBuffer up = ComposeButton(b, 0, shape, background);
    EXPECT_EQ(up.Get(1, 1), normal);
    EXPECT_EQ(up.Get(0, 0), bg);
    EXPECT_EQ(up.Get(2, 1), bg);
    EXPECT_EQ(ComposeButton(b, 1, shape, background).Get(1, 1), pressed);
}
