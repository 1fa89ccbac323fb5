// The decisions of the list views as plain functions of plain data: where a row of a received
// list goes, which records a move or a removal sends, how the editor's rows are reordered and
// sorted, and where the tool bar's buttons sit.
#pragma once

#include "media/TextFold.h" // FoldCase, CompareNoCase

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A decimal integer as the lists read one: leading blanks, an optional sign, digits up to the
// first non-digit; no digits gives 0. Values beyond 32 bits saturate.
int ParseDecimal(std::string_view text);

// Where the entry of a received list with index `index` goes when the list holds `rows` rows.
enum class RowPlace { Set, Append, Skip };
RowPlace PlaceListRow(int index, std::size_t rows);

// A wrap-around step of the cursor: one row up (step -1) or down (+1) in a list of `count`.
int WrapRow(int row, int step, int count);

// Selection of a list, one flag per row.
using Selection = std::vector<bool>;

// The current playlist asks the server to exchange neighbours (code 1015). Each pair is sent in
// order; `selected` is updated as the view updates its rows' selection. `scrollTo` is the row
// to bring into view first (-1: none).
std::vector<std::pair<int, int>> PlaylistMoveDown(Selection& selected, int& scrollTo);
std::vector<std::pair<int, int>> PlaylistMoveUp(Selection& selected, int& scrollTo);
// The rows to remove (code 1005), highest first; their selection is cleared.
std::vector<int> PlaylistRemoveOrder(Selection& selected);

// The editor reorders its own rows. Each function gives the new order (new row k is old row
// order[k]) and updates `selected` to the rows' new places.
std::vector<int> EditorMoveDown(Selection& selected);
std::vector<int> EditorMoveUp(Selection& selected);
std::vector<int> EditorMoveSelectedTo(Selection& selected, int position);

// The editor's removal: the rows to delete (ascending) and the row to select afterwards,
// counted in the list after the deletion (-1 when nothing was selected).
struct EditorRemoval
{
    std::vector<int> rows;
    int selectAfter = -1;
};
EditorRemoval EditorRemoveSelected(const Selection& selected);


// The editor's column sort: ascending, by column 0 Title, 1 Track (as numbers), 2 Artist or 3
// Album. `cell(row, column)` gives a row's text. Returns the new order.
template <class Cell>
std::vector<int> SortOrderByColumn(int rows, int column, Cell cell);

// Places of the tool bar's buttons in a form of width W and height H.
struct ToolBarPlaces
{
    int x;
    int yUp, yCtrl, yRemove, yDown;
};
ToolBarPlaces LayoutToolBar(int width, int height, int hUp, int hCtrl, int hRemove, int hDown);

#include "views/ListDecisions.inl"
