// The splitter of the main frame: track sizes, pane identifiers through HideRow and ShowRow,
// and bars that only the playlist maker's splitter lets the user drag.
#include "app/CRemSplitterWnd.h"
#include "base/CommandIds.h"
#include "tests/support/Pump.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>

namespace {

// Checks the arithmetic that divides a length into tracks, then a live splitter with three rows
// and one column. Pane identifiers encode the position, so hiding a row renumbers the panes below
// it and parks the hidden one under a number outside the grid, where ShowRow finds it again.
// Layout starts from the ideal heights, which dragging a bar changes only after EnableDragging.
TEST(LayoutTrackSizes, LastTrackTakesTheRest)
{
    struct Case
    {
        int total;
        std::vector<int> ideal;
        int gap, border;
        std::vector<int> expected;
    };
    // Borders come off both ends and a gap lies between neighbouring tracks. With 268, gap 7 and
    // border 2, 268 - 4 - 7 leaves 257, and 257 - 175 gives the last track 82. A single track has
    // no gap: 10 - 4 = 6. Tracks are served in order, so 200 of 268 leaves 68 for the second and 0
    // for the third.
    const Case cases[] = {
        {268, {100, 75, 93}, 0, 0, {100, 75, 93}},
        {268, {100, 75, 10}, 0, 0, {100, 75, 93}},   // the last one's ideal does not matter
        {268, {0, 0, 93}, 0, 0, {0, 0, 268}},        // collapsed rows
        {268, {200, 200, 93}, 0, 0, {200, 68, 0}},   // not enough room: later rows lose
        {240, {21, 0}, 1, 0, {21, 218}},             // tool column and the list, gap 1
        {240, {0, 0}, 1, 0, {0, 239}},
        {268, {175, 93}, 7, 2, {175, 82}},           // ordinary splitter: gap 7, borders 2
        {10, {50}, 1, 2, {6}},
        {2, {50, 0}, 1, 2, {0, 0}},                  // never negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutTrackSizes(c.total, c.ideal, c.gap, c.border), c.expected) << c.total;
}

// Builds a flat splitter, without bars or borders, in a 240 by 268 frame. The ideal heights 50, 51
// and 52 differ so that a mixed-up row shows in the numbers.
class SplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "splitter");
        frame->SetClientSize(240, 268);
        splitter = new CRemSplitterWnd(frame, AFX_IDW_PANE_FIRST, 3, 1);
        splitter->SetFlat();
        for (int row = 0; row < 3; ++row) {
            panes[row] = new wxWindow(splitter, wxID_ANY);
            splitter->AddPane(row, 0, panes[row], wxSize(240, 50 + row));
        }
        frame->Show();
        splitter->SetSize(frame->GetClientSize());
        splitter->RecalcLayout();
    }
    // Destroy deletes a frame later, during event processing, so events are pumped here. The
    // splitter and panes are its child windows and go with it; the fixture's pointers own nothing.
    void TearDown() override { frame->Destroy(); PumpFor(5); }

    wxFrame* frame = nullptr;
    CRemSplitterWnd* splitter = nullptr;
    wxWindow* panes[3] = {};
};

TEST_F(SplitterTest, PanesAreFoundByTheirIdentifiers)
{
    EXPECT_EQ(splitter->GetId(), 0xE900);
    EXPECT_EQ(panes[0]->GetId(), 0xE900);
    // An identifier is 0xE900 + 16 * row + column, so row 1, column 0 gives 0xE910. The splitter
    // itself shares 0xE900 with its first pane.
    EXPECT_EQ(panes[1]->GetId(), 0xE910);
    EXPECT_EQ(panes[2]->GetId(), 0xE920);
    EXPECT_EQ(splitter->GetPane(1, 0), panes[1]);
    EXPECT_EQ(splitter->GetPane(3, 0), nullptr);
    EXPECT_EQ(panes[0]->GetSize(), wxSize(240, 50));
    EXPECT_EQ(panes[1]->GetPosition(), wxPoint(0, 50));
    // The last row gets the remaining 167 pixels, not its ideal 52.
    EXPECT_EQ(panes[2]->GetSize(), wxSize(240, 268 - 50 - 51));
}

TEST_F(SplitterTest, HideRowParksThePaneAndShowRowBringsItBack)
{
    splitter->HideRow(1, 0);
    EXPECT_EQ(splitter->GetRowCount(), 2);
    EXPECT_FALSE(panes[1]->IsShown());
    // The parked number keeps the row and uses the row count before hiding, 3, as its column:
    // 0xE913. With one real column, no visible pane can have it.
    EXPECT_EQ(panes[1]->GetId(), AFX_IDW_PANE_FIRST + 16 * 1 + 3);
    EXPECT_EQ(panes[1]->GetId(), IDW_PARKED_EQUALIZER);
    EXPECT_EQ(panes[2]->GetId(), 0xE910); // moved up one row
    EXPECT_EQ(splitter->GetPane(1, 0), panes[2]);
    EXPECT_EQ(panes[2]->GetPosition(), wxPoint(0, 50));
    EXPECT_EQ(panes[2]->GetSize().y, 268 - 50);

    splitter->ShowRow(1, 0);
    EXPECT_EQ(splitter->GetRowCount(), 3);
    EXPECT_TRUE(panes[1]->IsShown());
    EXPECT_EQ(panes[1]->GetId(), 0xE910);
    EXPECT_EQ(panes[2]->GetId(), 0xE920);
    EXPECT_EQ(splitter->GetRowIdeal(0), 50);
    EXPECT_EQ(splitter->GetRowIdeal(1), 93); // the shown row and every row below it
    EXPECT_EQ(splitter->GetRowIdeal(2), 93);
    // Of the 218 pixels below row 0, this row takes its ideal 93 and the last row gets 125.
    EXPECT_EQ(panes[1]->GetSize(), wxSize(240, 93));
}

TEST_F(SplitterTest, FirstRowParksUnderItsOwnIdentifier)
{
    splitter->HideRow(0, 0);
    EXPECT_EQ(panes[0]->GetId(), AFX_IDW_PANE_FIRST + 3);
    EXPECT_EQ(splitter->GetPane(0, 0), panes[1]);
    EXPECT_EQ(splitter->GetPane(1, 0), panes[2]);
    splitter->HideRow(0, 0); // from two rows: parked under +2
    EXPECT_EQ(panes[1]->GetId(), AFX_IDW_PANE_FIRST + 2);
    EXPECT_EQ(splitter->GetRowCount(), 1);
    // Rows come back in the reverse order of hiding. With one row showing, the pane parked under
    // +2 returns; with two showing, the one under +3.
    splitter->ShowRow(0, 0);
    EXPECT_EQ(splitter->GetPane(0, 0), panes[1]);
    EXPECT_EQ(splitter->GetPane(1, 0), panes[2]);
    splitter->ShowRow(0, 0);
    EXPECT_EQ(splitter->GetPane(0, 0), panes[0]);
    EXPECT_EQ(splitter->GetPane(1, 0), panes[1]);
    EXPECT_EQ(splitter->GetPane(2, 0), panes[2]);
}

// Presses on the bar below row 0, moves the pen 30 pixels down and lets go.
void DragFirstBar(CRemSplitterWnd* splitter, int barY)
{
    auto send = [&](wxEventType type, int y) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(100, y));
        event.SetEventObject(splitter);
        event.m_leftDown = type != wxEVT_LEFT_UP;
        splitter->ProcessWindowEvent(event);
    };
    send(wxEVT_LEFT_DOWN, barY);
    send(wxEVT_MOTION, barY + 30);
    send(wxEVT_LEFT_UP, barY + 30);
}

TEST_F(SplitterTest, BarsCannotBeDraggedUnlessEnabled)
{
    splitter->SetGaps(7, 7);
    splitter->RecalcLayout();
    // Row 0 ends at 50 and the gap is 7, so y = 52 falls on the bar.
    DragFirstBar(splitter, 52);
    EXPECT_EQ(splitter->GetRowIdeal(0), 50);

    splitter->EnableDragging(true);
    DragFirstBar(splitter, 52);
    // The 30 pixels of the drag are added to the ideal height: 50 + 30.
    EXPECT_EQ(splitter->GetRowIdeal(0), 80);
}

} // namespace
