// CTimeDisplay on a real window: size from its element, the set-time message, taps, painting.
#include "skin/CTimeDisplay.h"

#include "link/WindowMessage.h"
#include "skin/SkinMessages.h"
#include "tests/support/Pump.h"
#include "tests/support/SkinTestParent.h"

#include <gtest/gtest.h>

namespace {
// Three distinct colours, so one pixel tells whether a lit segment, an unlit one or the background
// was painted there.
const SkinColour kLit = MakeColour(0, 255, 255), kUnlit = MakeColour(0, 50, 50),
                 kBack = MakeColour(20, 0, 20);

SkinElement TimeElement(int height)
{
    SkinElement e;
    e.x = 8;
    e.y = 6;
    e.height = height;
    e.color_txt = kLit;
    e.color_back = kUnlit;
    return e;
}
} // namespace

TEST(TimeDisplay, SizesItselfFromTheElementHeight)
{
    SkinTestParent parent;
    auto* d = new CTimeDisplay(parent.Panel(), 1058);
    d->SetSkin(TimeElement(20), PixelBuffer(240, 100, kBack));
    EXPECT_EQ(d->GetPosition(), wxPoint(8, 6));
    // TimeElement sets no width: 69 follows from the height of 20.
    EXPECT_EQ(d->GetSize(), wxSize(69, 20));
    EXPECT_EQ(d->GetSegmentSizes(), (SegmentSizes{1, 7}));
    d->SetSkin(TimeElement(11), PixelBuffer(240, 100, kBack));
    EXPECT_EQ(d->GetSize(), wxSize(0, 0));
    d->SetSkin(SkinElement(), PixelBuffer()); // a missing element
    EXPECT_EQ(d->GetSize(), wxSize(0, 0));
}

TEST(TimeDisplay, ShowsTheTimeItIsSentAndTellsItsParentAboutTaps)
{
    SkinTestParent parent;
    auto* d = new CTimeDisplay(parent.Panel(), 1058);
    d->SetSkin(TimeElement(29), PixelBuffer(240, 100, kBack));
    d->m_nPlayState = 1;
    // The play state is set before this, as painting in state 0 empties the text. The number's
    // digits become the text unchanged: 345 gives "345".
    PostWindowMessage(d, UM_SET_TIME, 345);
    ASSERT_TRUE(PumpUntil([&] { return d->m_strText == "345"; }, 1000));

    const SegmentSizes s = d->GetSegmentSizes();
    PixelBuffer frame = d->PaintFrame();
    // cell 1 shows 3 (its bottom segment lit), cell 0 the unlit 8 (its bottom segment unlit)
    const SegmentLine bottom1 = SegmentEnds(0x10, TimeCellX(1, s), s);
    // Three digits leave cell 0 without one, so the same bottom segment can be compared lit and
    // unlit in one frame.
    const SegmentLine bottom0 = SegmentEnds(0x10, TimeCellX(0, s), s);
    EXPECT_EQ(frame.Get(bottom1.from.x + 2, bottom1.from.y), kLit);
    EXPECT_EQ(frame.Get(bottom0.from.x + 2, bottom0.from.y), kUnlit);
    EXPECT_EQ(frame.Get(d->GetSize().x - 1, d->GetSize().y - 1), kBack);

    d->m_nPlayState = 0; // stopped: painting empties the text
    // PaintFrame changes the display as well as drawing it, so it must run before the text is
    // checked. The pixel that was lit for the 3 must now be unlit.
    frame = d->PaintFrame();
    EXPECT_TRUE(d->m_strText.empty());
    EXPECT_EQ(frame.Get(bottom1.from.x + 2, bottom1.from.y), kUnlit);

    // The release alone is enough, without a press before it, and the command carries the
    // control's id.
    SendMouse(d, wxEVT_LEFT_UP, 20, 10);
    EXPECT_EQ(parent.commands, std::vector<int>{1058});
}
