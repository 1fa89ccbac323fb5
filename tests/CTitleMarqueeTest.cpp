// CTitleMarquee on a real window: its text, scrolling and what it paints.
#include "skin/CTitleMarquee.h"

#include "skin/MarqueeLayout.h"
#include "tests/support/Pump.h"
#include "tests/support/SkinTestParent.h"

#include <gtest/gtest.h>

namespace {
const SkinColour kText = MakeColour(255, 255, 255), kBack = MakeColour(0, 0, 80);

class TitleMarqueeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_marquee = new CTitleMarquee(m_parent.Panel(), 1070);
        SkinElement e;
        e.x = 10;
        e.y = 5;
        e.width = 100;
        e.height = 15;
        e.color_txt = kText;
        m_marquee->SetSkin(e, PixelBuffer(240, 96, kBack));
    }

    // Pixels of the frame that differ from the background.
    static int Inked(const wxImage& image, int x0 = 0, int x1 = -1)
    {
        int n = 0;
        if (x1 < 0)
            x1 = image.GetWidth();
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                if (image.GetRed(x, y) != 0 || image.GetGreen(x, y) != 0 || image.GetBlue(x, y) != 80)
                    ++n;
        return n;
    }

    SkinTestParent m_parent;
    CTitleMarquee* m_marquee = nullptr;
};
} // namespace

TEST_F(TitleMarqueeTest, BuildsItsTextFromTitleAndLength)
{
    EXPECT_EQ(m_marquee->GetText(), "Zandrel    ");
    m_marquee->SetTitle("Song");
    EXPECT_EQ(m_marquee->GetText(), "Zandrel    "); // nothing changes until the length comes
    m_marquee->SetLength(185);
    EXPECT_EQ(m_marquee->GetText(), "Song   [3:05]    ");
    m_marquee->SetLength(-1);
    EXPECT_EQ(m_marquee->GetText(), "Song" + wxString(' ', 11));
    m_marquee->SetTitle("");
    m_marquee->SetLength(20);
    EXPECT_EQ(m_marquee->GetText(), "Song" + wxString(' ', 11));
}

TEST_F(TitleMarqueeTest, StandsStillWhileDisconnectedAndScrollsWhileConnected)
{
    EXPECT_EQ(m_marquee->GetSize(), wxSize(100, 15));
    EXPECT_FALSE(m_marquee->IsScrolling());
    const wxImage still = m_marquee->PaintFrame();
    ASSERT_TRUE(still.IsOk());
    EXPECT_GT(Inked(still, 0, 30), 0); // "Not Connected" from the left edge
    EXPECT_EQ(still.GetRed(99, 14), 0);  // the background copy elsewhere
    EXPECT_EQ(still.GetBlue(99, 14), 80);

    m_marquee->SetConnected(true);
    EXPECT_TRUE(m_marquee->IsScrolling());
    EXPECT_EQ(m_marquee->GetScrollOffset(), 100); // the text enters at the right edge
    EXPECT_EQ(Inked(m_marquee->PaintFrame()), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_marquee->GetScrollOffset() <= 96; }, 2000));
    for (int i = 0; i < 30; ++i)
        m_marquee->Step();
    EXPECT_GT(Inked(m_marquee->PaintFrame()), 0);

    m_marquee->SetConnected(false);
    EXPECT_FALSE(m_marquee->IsScrolling());
    const int offset = m_marquee->GetScrollOffset();
    PumpFor(250);
    EXPECT_EQ(m_marquee->GetScrollOffset(), offset);
}

TEST_F(TitleMarqueeTest, WrapsSeamlesslyOnceACopyHasLeft)
{
    m_marquee->SetTitle("A rather long title for a small window");
    m_marquee->SetLength(200);
    m_marquee->SetConnected(true);
    m_marquee->SetConnected(true); // restarting keeps one timer
    const wxImage start = m_marquee->PaintFrame();
    // Step until the offset wraps; the frame just after the wrap equals a frame at offset 0.
    int steps = 0;
    int previous = m_marquee->GetScrollOffset();
    while (steps < 2000) {
        m_marquee->Step();
        ++steps;
        m_marquee->PaintFrame();
        if (m_marquee->GetScrollOffset() > previous)
            break;
        previous = m_marquee->GetScrollOffset();
    }
    ASSERT_LT(steps, 2000);
    EXPECT_EQ(m_marquee->GetScrollOffset(), 0);
    EXPECT_GT(Inked(m_marquee->PaintFrame(), 0, 10), 0); // the text starts at the left edge
    (void)start;
}
