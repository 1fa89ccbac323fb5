// The title marquee's text and scrolling arithmetic.
#include "skin/MarqueeLayout.h"

#include <gtest/gtest.h>

TEST(MarqueeLayout, FormatsTheLengthSuffix)
{
    EXPECT_EQ(MarqueeTimeSuffix(185), "   [3:05]    ");
    EXPECT_EQ(MarqueeTimeSuffix(0), "   [0:00]    ");
    EXPECT_EQ(MarqueeTimeSuffix(3600), "   [60:00]    ");
    EXPECT_EQ(MarqueeTimeSuffix(-1), wxString(' ', 11));
}

TEST(MarqueeLayout, WrapsOnceAWholeCopyHasLeft)
{
    // A 300-pixel text in a 100-pixel window: 2 copies; after 200 ticks of 2 pixels from 100
    // the offset is -300, which the next paint turns into 0.
    EXPECT_EQ(MarqueeCopies(100, 300), 2);
    int offset = 100;
    for (int i = 0; i < 200; ++i)
        offset = MarqueeWrap(offset - 2, 300);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(MarqueeWrap(-299, 300), -299);
    EXPECT_EQ(MarqueeWrap(-301, 300), 0);
    EXPECT_EQ(MarqueeCopies(240, 50), 6);
    // A text without width draws once and never wraps.
    EXPECT_EQ(MarqueeCopies(100, 0), 1);
    EXPECT_EQ(MarqueeWrap(-40, 0), -40);
}
