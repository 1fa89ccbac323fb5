// The list views' decisions as tables: reading indices, placing received rows, the records a
// move or removal sends, the editor's reorderings, sorting, and the tool bar's layout.
#include "views/ListDecisions.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
// Marks the given rows as selected in a list of n rows. Indexing is unchecked, so each row must
// lie in 0 to n-1.
Selection Sel(int n, std::initializer_list<int> rows)
{
    Selection s(static_cast<std::size_t>(n));
    for (int r : rows)
        s[static_cast<std::size_t>(r)] = true;
    return s;
}
// Turns a selection back into row numbers, in ascending order whatever order they were marked in,
// so expected lists must be ascending too.
std::vector<int> Rows(const Selection& s)
{
    std::vector<int> rows;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i])
            rows.push_back(static_cast<int>(i));
    return rows;
}
} // namespace

TEST(ListDecisions, ParsesDecimalsAsTheListsDo)
{
    // Reading skips leading blanks, takes one sign and stops at the first other character, so "
    // -5x" gives -5. Text without digits gives 0, and values beyond int stop at INT_MAX or INT_MIN
    // instead of wrapping.
    const std::vector<std::pair<const char*, int>> cases = {
        {"7", 7},         {"07", 7},           {"  -5x", -5},      {"+3", 3},        {"abc", 0},
        {"", 0},          {"-", 0},            {"12abc", 12},      {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},     {"-99999999999999", INT_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseDecimal(text), value) << text;
}

TEST(ListDecisions, PlacesReceivedRows)
{
    // The arguments are the received index, then the current row count. An index at or past the
    // count appends, so 7 in a list of 5 leaves no gap, while a negative one is skipped.
    EXPECT_EQ(PlaceListRow(2, 5), RowPlace::Set);
    EXPECT_EQ(PlaceListRow(5, 5), RowPlace::Append);
    EXPECT_EQ(PlaceListRow(7, 5), RowPlace::Append);
    EXPECT_EQ(PlaceListRow(INT_MAX, 5), RowPlace::Append);
    EXPECT_EQ(PlaceListRow(-5, 5), RowPlace::Skip);
    EXPECT_EQ(PlaceListRow(0, 0), RowPlace::Append);
    EXPECT_EQ(WrapRow(0, -1, 4), 3);
    EXPECT_EQ(WrapRow(3, +1, 4), 0);
    EXPECT_EQ(WrapRow(1, +1, 4), 2);
    // An empty list has no row to wrap to, hence -1.
    EXPECT_EQ(WrapRow(0, +1, 0), -1);
}

TEST(ListDecisions, PlaylistEditsSendInTheirOrder)
{
    using Pairs = std::vector<std::pair<int, int>>;
    struct Case
    {
        const char* name;
        bool down;
        Selection selected;
        Pairs swaps;
        std::vector<int> after;
        int scroll;
    };
    // Swaps run from the edge the block moves towards: for rows 2 and 3 going down, 3,4 must come
    // first to free the place that 2,3 then fills. A selected row already at the edge stays put.
    // The scroll row is the last selected one going down, the first going up, and -1 without a
    // selection.
    const std::vector<Case> cases = {
        {"down block", true, Sel(6, {2, 3}), {{3, 4}, {2, 3}}, {3, 4}, 4},
        {"down at end", true, Sel(6, {4, 5}), {}, {4, 5}, 5},
        {"down split", true, Sel(6, {0, 5}), {{0, 1}}, {1, 5}, 5},
        {"up", false, Sel(6, {0, 3}), {{2, 3}}, {0, 2}, 0},
        {"up block", false, Sel(6, {2, 3}), {{1, 2}, {2, 3}}, {1, 2}, 1},
        {"none", false, Sel(6, {}), {}, {}, -1},
    };
    // Each case is copied because the move functions update the selection in place.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        int scroll = 0;
        const Pairs swaps = c.down ? PlaylistMoveDown(c.selected, scroll) : PlaylistMoveUp(c.selected, scroll);
        EXPECT_EQ(swaps, c.swaps);
        EXPECT_EQ(Rows(c.selected), c.after);
        EXPECT_EQ(scroll, c.scroll);
    }
    Selection s = Sel(6, {1, 4, 5});
    // Removing from the highest row down keeps the remaining indices valid: taking out 1 first
    // would shift 4 and 5.
    EXPECT_EQ(PlaylistRemoveOrder(s), (std::vector<int>{5, 4, 1}));
    EXPECT_TRUE(Rows(s).empty());
}

TEST(ListDecisions, EditorReordersItsRows)
{
    struct Case
    {
        const char* name;
        int kind; // 0 down, 1 up, 2 move to
        int n;
        std::vector<int> selected;
        int position;
        std::vector<int> order;
        std::vector<int> after;
    };
    // In order, each entry is the old index of the row now at that place. The target position
    // counts rows before the move, so selected rows ahead of it are subtracted: rows 0 and 1 sent
    // to 6 land at 6 - 2 = 4. A position past the end is cut to the row count, so 9 of 4 becomes 4
    // - 1 = 3.
    const std::vector<Case> cases = {
        {"down", 0, 6, {1, 2, 4}, 0, {0, 3, 1, 2, 5, 4}, {2, 3, 5}},
        {"down at end", 0, 4, {2, 3}, 0, {0, 1, 2, 3}, {2, 3}},
        {"up", 1, 5, {0, 1, 3}, 0, {0, 1, 3, 2, 4}, {0, 1, 2}},
        {"up one", 1, 5, {4}, 0, {0, 1, 2, 4, 3}, {3}},
        {"to 1", 2, 8, {4, 5}, 1, {0, 4, 5, 1, 2, 3, 6, 7}, {1, 2}},
        {"to 6", 2, 8, {0, 1}, 6, {2, 3, 4, 5, 0, 1, 6, 7}, {4, 5}},
        {"past the end", 2, 4, {0}, 9, {1, 2, 3, 0}, {3}},
        {"onto itself", 2, 4, {1, 2}, 2, {0, 1, 2, 3}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Selection s(static_cast<std::size_t>(c.n));
        for (int r : c.selected)
            s[static_cast<std::size_t>(r)] = true;
        const std::vector<int> order =
            c.kind == 0 ? EditorMoveDown(s) : c.kind == 1 ? EditorMoveUp(s) : EditorMoveSelectedTo(s, c.position);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(Rows(s), c.after);
    }
    // The row before the first removed one is selected next, but not below 0; with nothing
    // selected the result is -1.
    EXPECT_EQ(EditorRemoveSelected(Sel(6, {3, 4})).selectAfter, 2);
    EXPECT_EQ(EditorRemoveSelected(Sel(6, {3, 4})).rows, (std::vector<int>{3, 4}));
    EXPECT_EQ(EditorRemoveSelected(Sel(6, {0})).selectAfter, 0);
    EXPECT_EQ(EditorRemoveSelected(Sel(6, {})).selectAfter, -1);
}

TEST(ListDecisions, SortsByColumn)
{
    const std::vector<std::vector<std::string>> rows = {
        {"abc", "10", "b"}, {"ABD", "9", "A"}, {"Ábc", "x", "c"}, {"aBc", "2", "B"}};
    // The explicit return type makes the lambda return a view into rows instead of a copied
    // string.
    auto cell = [&](int r, int c) -> std::string_view { return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
    EXPECT_EQ(SortOrderByColumn(4, 1, cell), (std::vector<int>{2, 3, 1, 0})); // x is 0; 9 before 10
    EXPECT_EQ(SortOrderByColumn(4, 0, cell), (std::vector<int>{0, 3, 1, 2})); // abc before ABD, equal keep order
    EXPECT_EQ(SortOrderByColumn(4, 2, cell), (std::vector<int>{1, 0, 3, 2}));
    EXPECT_LT(CompareNoCase("beta", "Gamma"), 0);
    EXPECT_EQ(CompareNoCase("ÅNGSTRÖM", "ångström"), 0);
}

TEST(ListDecisions, LaysTheToolBarOut)
{
    struct Case
    {
        int w, h, hUp, hCtrl, hRemove, hDown;
        ToolBarPlaces places;
    };
    // The four heights plus three gaps of 4 are centred: 64 + 12 = 76 in 100 leaves 12 above the
    // first button. A bar that is too small gives negative places, as (10 - 76) / 2 = -33. The
    // last case has unequal heights, so each place must build on the height before it: 56 + 20 + 4
    // = 80.
    const std::vector<Case> cases = {
        {21, 100, 16, 16, 16, 16, {3, 12, 32, 52, 72}},
        {40, 100, 16, 16, 16, 16, {12, 12, 32, 52, 72}},
        {18, 93, 16, 16, 16, 16, {1, 8, 28, 48, 68}},
        {0, 10, 16, 16, 16, 16, {-8, -33, -13, 7, 27}},
        {21, 200, 20, 10, 30, 16, {3, 56, 80, 94, 128}},
    };
    for (const Case& c : cases) {
        const ToolBarPlaces p = LayoutToolBar(c.w, c.h, c.hUp, c.hCtrl, c.hRemove, c.hDown);
        EXPECT_EQ(p.x, c.places.x);
        EXPECT_EQ(p.yUp, c.places.yUp);
        EXPECT_EQ(p.yCtrl, c.places.yCtrl);
        EXPECT_EQ(p.yRemove, c.places.yRemove);
        EXPECT_EQ(p.yDown, c.places.yDown);
    }
}
