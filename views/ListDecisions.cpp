/*
 * Works out list positions and row orders from plain numbers and selection flags; nothing here
 * sends or draws. The playlist moves change the flags step by step and record each exchange, so
 * the returned pairs are right only when applied in the order given. The editor moves instead
 * rearrange an identity order and pass the flags through the result, so rows and flags match once
 * that order is applied to the rows.
 */
#include "views/ListDecisions.h"


#include <climits>
#include <cstdint>

int ParseDecimal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one past INT_MAX so that -2147483648 still comes out exact, and it keeps the
        // next multiplication by ten well inside 64 bits.
        if (value > std::int64_t(INT_MAX) + 1)
            value = std::int64_t(INT_MAX) + 1; // saturated; more digits change nothing
    }
    if (negative)
        return value > INT_MAX ? INT_MIN : -static_cast<int>(value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

RowPlace PlaceListRow(int index, std::size_t rows)
{
    // A negative index names no entry of the server's list: a row for it would play another.
    if (index < 0)
        return RowPlace::Skip;
    // A gap is not kept: with 5 rows, index 9 gives Append just as index 5 does.
    return static_cast<std::size_t>(index) < rows ? RowPlace::Set : RowPlace::Append;
}

int WrapRow(int row, int step, int count)
{
    if (count <= 0)
        return -1;
    const int next = row + step;
    // Overshooting lands on the opposite end instead of wrapping by the remainder.
    if (next < 0)
        return count - 1;
    if (next >= count)
        return 0;
    return next;
}

std::vector<std::pair<int, int>> PlaylistMoveDown(Selection& selected, int& scrollTo)
{
    std::vector<std::pair<int, int>> swaps;
    scrollTo = -1;
    const int n = static_cast<int>(selected.size());
    std::vector<int> rows;
    for (int i = n - 1; i >= 0; --i)
        if (selected[static_cast<std::size_t>(i)])
            rows.push_back(i);
    if (rows.empty())
        return swaps;
    scrollTo = std::min(rows.front() + 1, n - 1);
    // Bottom-up, so a run of selected rows moves as a block and a run at the end stays.
    for (int i : rows) {
        // The flags tested here already include the earlier exchanges. With rows 1 and 2 of 5
        // selected, 2 moves first and clears its flag, so 1 can follow: (2,3), (1,2). With 3 and 4
        // selected, 4 stays and so blocks 3.
        if (i == n - 1 || selected[static_cast<std::size_t>(i + 1)])
            continue;
        selected[static_cast<std::size_t>(i)] = false;
        selected[static_cast<std::size_t>(i + 1)] = true;
        swaps.emplace_back(i, i + 1);
    }
    return swaps;
}

std::vector<std::pair<int, int>> PlaylistMoveUp(Selection& selected, int& scrollTo)
{
    std::vector<std::pair<int, int>> swaps;
    scrollTo = -1;
    const int n = static_cast<int>(selected.size());
    std::vector<int> rows;
    for (int i = 0; i < n; ++i)
        if (selected[static_cast<std::size_t>(i)])
            rows.push_back(i);
    if (rows.empty())
        return swaps;
    scrollTo = std::max(rows.front() - 1, 0);
    for (int i : rows) {
        // Ascending order does the same for upward moves: rows 1 and 2 give (0,1), (1,2), while a
        // run starting at row 0 stays whole.
        if (i == 0 || selected[static_cast<std::size_t>(i - 1)])
            continue;
        selected[static_cast<std::size_t>(i)] = false;
        selected[static_cast<std::size_t>(i - 1)] = true;
        swaps.emplace_back(i - 1, i);
    }
    return swaps;
}

std::vector<int> PlaylistRemoveOrder(Selection& selected)
{
    std::vector<int> rows;
    // The highest index first keeps the lower ones valid on the server.
    for (int i = static_cast<int>(selected.size()) - 1; i >= 0; --i)
        if (selected[static_cast<std::size_t>(i)]) {
            selected[static_cast<std::size_t>(i)] = false;
            rows.push_back(i);
        }
    return rows;
}

namespace {
std::vector<int> Identity(std::size_t n)
{
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

Selection Permuted(const Selection& selected, const std::vector<int>& order)
{
    // A separate result is needed because old flags are still read after new places are written.
    Selection moved(selected.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        moved[k] = selected[static_cast<std::size_t>(order[k])];
    return moved;
}
} // namespace

std::vector<int> EditorMoveDown(Selection& selected)
{
    const std::size_t n = selected.size();
    std::vector<int> order = Identity(n);
    std::size_t i = 0;
    while (i < n) {
        if (!selected[i]) {
            ++i;
            continue;
        }
        std::size_t end = i; // one past the run
        while (end < n && selected[end])
            ++end;
        // With rows 1 and 2 of 5 selected, i is 1 and end is 3, and the order becomes 0, 3, 1, 2,
        // 4. A run touching the last row has nothing below it and stays.
        if (end < n) {
            // The row below the run takes the run's first place; the run moves down one.
            std::rotate(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(end),
                        order.begin() + static_cast<long>(end) + 1);
        }
        i = end + 1;
    }
    selected = Permuted(selected, order);
    return order;
}

std::vector<int> EditorMoveUp(Selection& selected)
{
    const std::size_t n = selected.size();
    std::vector<int> order = Identity(n);
    std::size_t i = 0;
    while (i < n) {
        if (!selected[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && selected[end])
            ++end;
        // Position i - 1 still holds its own row, since an unselected row separates two runs: rows
        // 1 and 3 of 4 give 1, 0, 3, 2.
        if (i > 0) {
            // The row above the run takes the run's last place; the run moves up one.
            std::rotate(order.begin() + static_cast<long>(i) - 1, order.begin() + static_cast<long>(i),
                        order.begin() + static_cast<long>(end));
        }
        i = end;
    }
    selected = Permuted(selected, order);
    return order;
}

std::vector<int> EditorMoveSelectedTo(Selection& selected, int position)
{
    const int n = static_cast<int>(selected.size());
    std::vector<int> moved, before, after;
    int anchor = n; // the first unselected row at or after the position
    // A target inside the selection slides down to the next unselected row; with none left, the
    // block goes to the end. Rows 0 and 1 of 5 moved to 3 give 2, 0, 1, 3, 4.
    for (int r = std::max(position, 0); r < n; ++r)
        if (!selected[static_cast<std::size_t>(r)]) {
            anchor = r;
            break;
        }
    for (int r = 0; r < n; ++r) {
        if (selected[static_cast<std::size_t>(r)])
            moved.push_back(r);
        else if (r < anchor)
            before.push_back(r);
        else
            after.push_back(r);
    }
    std::vector<int> order = before;
    order.insert(order.end(), moved.begin(), moved.end());
    order.insert(order.end(), after.begin(), after.end());
    selected = Permuted(selected, order);
    return order;
}

EditorRemoval EditorRemoveSelected(const Selection& selected)
{
    EditorRemoval removal;
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i])
            removal.rows.push_back(static_cast<int>(i));
    if (!removal.rows.empty()) {
        const int first = removal.rows.front();
        // Rows above the first removed one keep their indexes, so first - 1 needs no correction
        // for the deletion.
        removal.selectAfter = first > 0 ? first - 1 : 0;
    }
    return removal;
}

ToolBarPlaces LayoutToolBar(int width, int height, int hUp, int hCtrl, int hRemove, int hDown)
{
    ToolBarPlaces p{};
    // 21 is the tool column's width while the playlist tools are on.
    p.x = width == 21 ? 3 : (width - 16) / 2;
    // The 12 is the three gaps of 4 between the buttons. Height 100 with four buttons of 16 gives
    // 12, 32, 52 and 72, leaving 12 free below.
    p.yUp = (height - hUp - hCtrl - hRemove - hDown - 12) / 2;
    p.yCtrl = p.yUp + hUp + 4;
    p.yRemove = p.yCtrl + hCtrl + 4;
    p.yDown = p.yRemove + hRemove + 4;
    return p;
}
