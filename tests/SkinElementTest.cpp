// Colour and number texts of a skin file.
#include "skin/SkinElement.h"

#include <gtest/gtest.h>

TEST(ParseColour, ReadsRedGreenBlueIntoTheLowThreeBytes)
{
    // The first number lands in the lowest byte: 255,128,0 gives FF for red, then 80 (128) for
    // green above it, so 0x000080FF. Missing numbers count as 0 and a fourth is ignored.
    struct Case { const char* text; SkinColour expected; };
    const Case cases[] = {
        {"255,128,0", 0x000080FF},
        {"10", 0x0000000A},
        {"", 0},
        {"1,2,3,4", 0x00030201},
        {"300,-1,0", 0x0000FF2C},  // low 8 bits: 300 gives 44, -1 gives 255
        {" 7, 8 ,9", 0x00090807},  // blanks before a number are skipped
        {"a,b,c", 0},
        {"0,0,255", 0x00FF0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColour(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(ParseSkinNumber, ReadsALeadingDecimalNumber)
{
    // Values beyond int stop at its limits. The lowest int is written as -2147483647 - 1 because
    // 2147483648 is too large for a 32-bit int literal.
    struct Case { const char* text; int expected; };
    const Case cases[] = {
        {"42", 42}, {"  -17px", -17}, {"+5", 5}, {"abc", 0}, {"", 0}, {"12.9", 12},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"- 3", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSkinNumber(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(SkinElement, ResetClearsEveryField)
{
    // Each field starts non-zero or non-empty, so one that Reset missed would show.
    SkinElement e{1, 2, "a.bmp", "b.bmp", 3, 4, 5, 6};
    e.Reset();
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
    EXPECT_TRUE(e.file.empty());
    EXPECT_TRUE(e.thumbFile.empty());
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(e.height, 0);
    EXPECT_EQ(e.color_txt, 0u);
    EXPECT_EQ(e.color_back, 0u);
}
