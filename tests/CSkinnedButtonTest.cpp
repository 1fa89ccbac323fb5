// CSkinnedButton on a real window: size and shape from its bitmap, taps, toggles and holds.
#include "skin/CSkinnedButton.h"

#include "skin/SkinMessages.h"
#include "tests/support/Pump.h"
#include "tests/support/SkinTestFiles.h"
#include "tests/support/SkinTestParent.h"

#include <gtest/gtest.h>

namespace {
const SkinColour kNormal = MakeColour(200, 0, 0), kPressed = MakeColour(0, 0, 200),
                 kBack = MakeColour(1, 100, 1);

class SkinnedButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 60 x 20: a round 20 x 20 button (circle of radius 9.5 around the centre).
        m_path = m_folder.WriteBmp("round.bmp", ButtonBitmap(20, 20, kNormal, kPressed, [](int x, int y) {
            const double dx = x + 0.5 - 10, dy = y + 0.5 - 10;
            return dx * dx + dy * dy <= 9.5 * 9.5;
        }));
        m_button = new CSkinnedButton(m_parent.Panel(), 1007);
        m_button->SetSkin(m_path, 30, 40, PixelBuffer(240, 100, kBack));
        CSkinnedButton::SetHoldTimeMs(80);
    }
    void TearDown() override { CSkinnedButton::SetHoldTimeMs(500); }

    void Tap(int x = 10, int y = 10)
    {
        SendMouse(m_button, wxEVT_LEFT_DOWN, x, y, true);
        SendMouse(m_button, wxEVT_LEFT_UP, x, y);
        PumpFor(5);
    }

    TempSkinFolder m_folder;
    wxString m_path;
    SkinTestParent m_parent;
    CSkinnedButton* m_button = nullptr;
};
} // namespace

TEST_F(SkinnedButtonTest, TakesItsSizeAndShapeFromTheBitmap)
{
    EXPECT_EQ(m_button->GetPosition(), wxPoint(30, 40));
    EXPECT_EQ(m_button->GetSize(), wxSize(20, 20));
    EXPECT_TRUE(m_button->HitTestShape({10, 10}));
    EXPECT_FALSE(m_button->HitTestShape({0, 0})); // the corner lies outside the circle
    const PixelBuffer frame = m_button->ComposeFrame();
    EXPECT_EQ(frame.Get(10, 10), kNormal);
    EXPECT_EQ(frame.Get(0, 0), kBack); // the view's background shows around the shape

    m_button->SetSkin(m_folder.Path() + "/missing.bmp", 5, 5);
    EXPECT_EQ(m_button->GetSize(), wxSize(0, 0));
    EXPECT_EQ(m_button->GetPosition(), wxPoint(30, 40)); // not moved
    EXPECT_TRUE(m_button->GetShape().empty());
    EXPECT_FALSE(m_button->HitTestShape({10, 10}));
}

TEST_F(SkinnedButtonTest, APlainButtonSendsItsCommandWhenLiftedOverTheShape)
{
    Tap();
    EXPECT_EQ(m_parent.commands, std::vector<int>{1007});
    Tap(0, 0); // outside the mask: not a tap on the button
    SendMouse(m_button, wxEVT_LEFT_DOWN, 10, 10, true);
    EXPECT_EQ(m_button->ComposeFrame().Get(10, 10), kPressed); // pushed while held
    SendMouse(m_button, wxEVT_LEFT_UP, 1, 1); // lifted beside it
    PumpFor(5);
    EXPECT_EQ(m_parent.commands, std::vector<int>{1007});
}

TEST_F(SkinnedButtonTest, AStickyButtonTappedTwiceEndsUpNotDownAndSendsTwoCommands)
{
    m_button->m_nFlags = CSkinnedButton::kSticky;
    Tap();
    EXPECT_TRUE(m_button->m_bDown);
    EXPECT_EQ(m_button->ComposeFrame().Get(10, 10), kPressed); // latched look
    Tap();
    EXPECT_FALSE(m_button->m_bDown);
    EXPECT_EQ(m_button->ComposeFrame().Get(10, 10), kNormal);
    EXPECT_EQ(m_parent.commands, (std::vector<int>{1007, 1007}));

    // Pressed, then lifted away: no command, and so no toggle either.
    SendMouse(m_button, wxEVT_LEFT_DOWN, 10, 10, true);
    SendMouse(m_button, wxEVT_LEFT_UP, 0, 0);
    PumpFor(5);
    EXPECT_FALSE(m_button->m_bDown);
    EXPECT_EQ(m_parent.commands.size(), 2u);
}

TEST_F(SkinnedButtonTest, AHoldCapableButtonTellsATapFromAHold)
{
    m_button->m_nFlags = CSkinnedButton::kHoldCapable;
    // A quick tap: one command, posted, no held notification.
    SendMouse(m_button, wxEVT_LEFT_DOWN, 10, 10, true);
    EXPECT_TRUE(m_button->m_bDown); // pressed while the pen is down
    SendMouse(m_button, wxEVT_LEFT_UP, 10, 10);
    EXPECT_FALSE(m_button->m_bDown);
    ASSERT_TRUE(PumpUntil([&] { return !m_parent.commands.empty(); }, 1000));
    PumpFor(150);
    EXPECT_EQ(m_parent.commands, std::vector<int>{1007});
    EXPECT_TRUE(m_parent.messages.empty());

    // Held past the hold time: UM_BUTTON_HELD once, and no command even when lifted over it.
    SendMouse(m_button, wxEVT_LEFT_DOWN, 10, 10, true);
    ASSERT_TRUE(PumpUntil([&] { return !m_parent.messages.empty(); }, 2000));
    SendMouse(m_button, wxEVT_MOTION, 11, 10, true);
    SendMouse(m_button, wxEVT_LEFT_UP, 10, 10);
    PumpFor(150);
    ASSERT_EQ(m_parent.messages.size(), 1u);
    EXPECT_EQ(m_parent.messages[0].msg, UM_BUTTON_HELD);
    EXPECT_EQ(m_parent.messages[0].wParam, 1007);
    EXPECT_EQ(m_parent.commands.size(), 1u);
    EXPECT_FALSE(m_button->m_bDown);
}

TEST_F(SkinnedButtonTest, MovingAwayBeforeTheHoldTimeIsATapAndARightClickIsAHold)
{
    m_button->m_nFlags = CSkinnedButton::kHoldCapable;
    SendMouse(m_button, wxEVT_LEFT_DOWN, 10, 10, true);
    SendMouse(m_button, wxEVT_MOTION, 18, 18, true); // off the circle
    PumpFor(200);
    SendMouse(m_button, wxEVT_LEFT_UP, 18, 18);
    PumpFor(5);
    EXPECT_EQ(m_parent.commands, std::vector<int>{1007});
    EXPECT_TRUE(m_parent.messages.empty());

    SendMouse(m_button, wxEVT_RIGHT_DOWN, 10, 10);
    SendMouse(m_button, wxEVT_RIGHT_UP, 10, 10);
    PumpFor(150);
    ASSERT_EQ(m_parent.messages.size(), 1u);
    EXPECT_EQ(m_parent.messages[0].msg, UM_BUTTON_HELD);
    EXPECT_EQ(m_parent.commands.size(), 1u);
}

TEST_F(SkinnedButtonTest, ADisabledButtonIsDrawnNormalWhateverItsDownFlag)
{
    m_button->m_nFlags = CSkinnedButton::kSticky;
    m_button->m_bDown = true;
    EXPECT_EQ(m_button->ComposeFrame().Get(10, 10), kPressed);
    m_button->Disable();
    EXPECT_EQ(m_button->ComposeFrame().Get(10, 10), kNormal);
}
