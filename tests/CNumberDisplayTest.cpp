// CNumberDisplay on a real window: blanks, numbers, and a 0 that changes nothing.
#include "skin/CNumberDisplay.h"

#include "tests/support/SkinTestParent.h"

#include <gtest/gtest.h>

// Composes frames of a four-cell display and samples one pixel per cell, halfway along the segment
// with mask 0x02, to tell lit, unlit and bare background apart. Size and skin are set before the
// first text, and a new frame is composed after the number changes, because the earlier one is a
// snapshot.
TEST(NumberDisplay, ShowsOneCellPerCharacterAndIgnoresZero)
{
    const SkinColour lit = MakeColour(255, 170, 0), unlit = MakeColour(60, 40, 0),
                     back = MakeColour(5, 5, 5);
    SkinTestParent parent;
    auto* d = new CNumberDisplay(parent.Panel(), 1061);
    SkinElement e;
    e.x = 142;
    e.y = 4;
    e.height = 13;
    e.color_txt = lit;
    e.color_back = unlit;
    // Room for four cells, so cell 3 lies inside the frame even while three characters are shown.
    const SkinSize size = NumberDisplaySize(e.height, 4);
    d->SetSize(e.x, e.y, size.width, size.height);
    d->SetSkin(e, PixelBuffer(240, 74, back));
    d->SetText("   ");

    const SegmentSizes s = SegmentSizesFor(13);
    auto middle = [&](const PixelBuffer& f, int cell) {
        const SegmentLine l = SegmentEnds(0x02, NumberCellX(cell, s), s);
        return f.Get((l.from.x + l.to.x) / 2, l.from.y);
    };
    PixelBuffer f = d->ComposeFrame();
    EXPECT_EQ(middle(f, 0), unlit);
    EXPECT_EQ(middle(f, 2), unlit);
    EXPECT_EQ(middle(f, 3), back); // three blanks: three cells

    d->SetNumber(1411);
    EXPECT_EQ(d->GetText(), "1411");
    d->SetNumber(0);
    EXPECT_EQ(d->GetText(), "1411");
    f = d->ComposeFrame();
    EXPECT_EQ(middle(f, 1), lit);   // 4 has its middle segment
    EXPECT_EQ(middle(f, 0), unlit); // 1 has not
}
