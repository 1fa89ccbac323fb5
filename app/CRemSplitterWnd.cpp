/*
 * Lays child windows out in a grid and lets the user drag the bars between rows. Panes are not
 * held in a table: a child's window id is its grid position, so hiding, showing and moving rows
 * means renumbering children. Ideal sizes are only wishes; RecalcLayout turns them into real sizes
 * through LayoutTrackSizes, and hit testing and dragging call the same function so that they agree
 * with the screen. Changing ideals, gaps or borders shows nothing until RecalcLayout runs.
 */
#include "app/CRemSplitterWnd.h"

#include "base/CommandIds.h"

#include <algorithm>

// Ids are built from both constants, in IdFromRowCol and in the parking code below, so they must
// be equal.
static_assert(CRemSplitterWnd::AFX_IDW_PANE_FIRST_ID == AFX_IDW_PANE_FIRST);

// With total 100, ideals {30, 50, 10}, gap 1 and border 2, 96 is left to share: the sizes are 30,
// 50 and 14. With total 60 they are 30, 25 and 0.
std::vector<int> LayoutTrackSizes(int total, const std::vector<int>& ideal, int gap, int border)
{
    std::vector<int> sizes(ideal.size(), 0);
    int left = total - 2 * border;
    for (size_t i = 0; i < ideal.size(); ++i) {
        if (i + 1 == ideal.size()) {
            sizes[i] = std::max(0, left);
        } else {
            // `left` can fall below zero once a gap is taken off; the inner max keeps the upper
            // bound of clamp from dropping under its lower one.
            sizes[i] = std::clamp(ideal[i], 0, std::max(0, left));
            left -= sizes[i] + gap;
        }
    }
    return sizes;
}

CRemSplitterWnd::CRemSplitterWnd(wxWindow* parent, wxWindowID id, int rows, int cols, long style)
{
    Create(parent, id, rows, cols, style);
}

bool CRemSplitterWnd::Create(wxWindow* parent, wxWindowID id, int rows, int cols, long style)
{
    // Pane identifiers lie above the range wx accepts at creation; they are given afterwards.
    if (!wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style | wxFULL_REPAINT_ON_RESIZE))
        return false;
    SetId(id);
    m_nRows = rows;
    m_nCols = cols;
    m_rowIdeal.assign(rows, 0);
    m_colIdeal.assign(cols, 0);
    Bind(wxEVT_SIZE, &CRemSplitterWnd::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CRemSplitterWnd::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CRemSplitterWnd::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CRemSplitterWnd::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CRemSplitterWnd::OnCaptureLost, this);
    return true;
}

// The latest pane added to a row or column decides its ideal size.
void CRemSplitterWnd::AddPane(int row, int col, wxWindow* pane, const wxSize& initial)
{
    if (!pane)
        return;
    pane->SetId(IdFromRowCol(row, col));
    SetRowInfo(row, initial.y);
    SetColumnInfo(col, initial.x);
}

// Looks at direct children only, because a nested splitter numbers its panes from the same base.
// Hidden children are found too, which ShowRow relies on.
wxWindow* CRemSplitterWnd::FindChildById(int id) const
{
    for (wxWindow* child : GetChildren())
        if (child->GetId() == id)
            return child;
    return nullptr;
}

wxWindow* CRemSplitterWnd::GetPane(int row, int col) const
{
    // The range check also keeps parked panes out: with three rows and one column, hidden row 1 is
    // parked as (1, 3), outside the grid.
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return nullptr;
    return FindChildById(IdFromRowCol(row, col));
}

void CRemSplitterWnd::SetRowInfo(int row, int ideal)
{
    if (row >= 0 && row < static_cast<int>(m_rowIdeal.size()))
        m_rowIdeal[row] = ideal;
}

void CRemSplitterWnd::SetColumnInfo(int col, int ideal)
{
    if (col >= 0 && col < static_cast<int>(m_colIdeal.size()))
        m_colIdeal[col] = ideal;
}

int CRemSplitterWnd::GetRowIdeal(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rowIdeal.size()) ? m_rowIdeal[row] : 0;
}

int CRemSplitterWnd::GetColumnIdeal(int col) const
{
    return col >= 0 && col < static_cast<int>(m_colIdeal.size()) ? m_colIdeal[col] : 0;
}

void CRemSplitterWnd::SetFlat()
{
    m_gapX = 1;
    m_gapY = 0;
    m_borderX = 0;
    m_borderY = 0;
}

void CRemSplitterWnd::SetGaps(int gapX, int gapY)
{
    m_gapX = gapX;
    m_gapY = gapY;
}

void CRemSplitterWnd::SetBorders(int borderX, int borderY)
{
    m_borderX = borderX;
    m_borderY = borderY;
}

void CRemSplitterWnd::HideRow(int row, int col)
{
    wxWindow* pane = GetPane(row, col);
    if (!pane || m_nRows < 2)
        return;
    pane->Hide();
    // The parked id uses the row count before the decrement, and ShowRow looks for its present
    // count plus one. Rows must therefore come back in the reverse order of hiding.
    pane->SetId(AFX_IDW_PANE_FIRST + 16 * row + m_nRows);
    // Goes downwards so that the id given to a pane has just been vacated by the row above.
    for (int r = row + 1; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (wxWindow* below = GetPane(r, c))
                below->SetId(IdFromRowCol(r - 1, c));
    m_rowIdeal.erase(m_rowIdeal.begin() + row);
    --m_nRows;
    RecalcLayout();
}

void CRemSplitterWnd::ShowRow(int row, int col)
{
    wxWindow* parked = FindChildById(AFX_IDW_PANE_FIRST + 16 * row + m_nRows + 1);
    if (!parked)
        return;
    ++m_nRows;
    m_rowIdeal.insert(m_rowIdeal.begin() + std::min<size_t>(row, m_rowIdeal.size()), 0);
    parked->Show();
    // Goes from the bottom up, so that a pane moves into an id already freed; the other direction
    // would give two panes the same id.
    for (int r = m_nRows - 2; r >= row; --r)
        for (int c = 0; c < m_nCols; ++c)
            if (wxWindow* pane = FindChildById(IdFromRowCol(r, c)); pane && pane != parked)
                pane->SetId(IdFromRowCol(r + 1, c));
    parked->SetId(IdFromRowCol(row, col));
    for (int r = row; r < m_nRows; ++r)
        m_rowIdeal[r] = SHOWN_ROW_HEIGHT;
    RecalcLayout();
}

void CRemSplitterWnd::RecalcLayout()
{
    if (m_nRows <= 0 || m_nCols <= 0)
        return;
    const wxSize client = GetClientSize();
    const std::vector<int> heights = LayoutTrackSizes(client.y, m_rowIdeal, m_gapY, m_borderY);
    const std::vector<int> widths = LayoutTrackSizes(client.x, m_colIdeal, m_gapX, m_borderX);
    int y = m_borderY;
    for (int r = 0; r < m_nRows; ++r) {
        int x = m_borderX;
        for (int c = 0; c < m_nCols; ++c) {
            if (wxWindow* pane = GetPane(r, c)) {
                // A pane squeezed to nothing is hidden rather than given an empty size.
                const bool visible = heights[r] > 0 && widths[c] > 0;
                if (visible)
                    pane->SetSize(x, y, widths[c], heights[r]);
                pane->Show(visible);
                // A nested splitter whose size stays the same may get no size event, so its
                // changed ideals are applied here.
                if (visible)
                    if (auto* nested = dynamic_cast<CRemSplitterWnd*>(pane))
                        nested->RecalcLayout();
            }
            x += widths[c] + m_gapX;
        }
        y += heights[r] + m_gapY;
    }
    Refresh();
}

void CRemSplitterWnd::OnSize(wxSizeEvent& event)
{
    RecalcLayout();
    event.Skip();
}

int CRemSplitterWnd::RowBarAt(int y) const
{
    const std::vector<int> heights = LayoutTrackSizes(GetClientSize().y, m_rowIdeal, m_gapY, m_borderY);
    int bottom = m_borderY;
    // Stops before the last row, which has no bar below it. With border 2, first height 30 and gap
    // 4, y from 32 to 35 hits row 0; a gap of 0 still counts as one pixel.
    for (int r = 0; r + 1 < m_nRows; ++r) {
        bottom += heights[r];
        if (y >= bottom && y < bottom + std::max(m_gapY, 1))
            return r;
        bottom += m_gapY;
    }
    return -1;
}

void CRemSplitterWnd::OnLeftDown(wxMouseEvent& event)
{
    if (!m_bDraggable)
        return;
    m_nDragRow = RowBarAt(event.GetY());
    if (m_nDragRow < 0)
        return;
    // The bar keeps its distance to the pen while it moves.
    const std::vector<int> heights = LayoutTrackSizes(GetClientSize().y, m_rowIdeal, m_gapY, m_borderY);
    // Uses the height on screen, since the ideal may be larger than what fits. Pressing at y 33 on
    // a row 30 high gives offset 3, and moving to y 50 then makes it 47.
    m_nDragOffset = event.GetY() - heights[m_nDragRow];
    CaptureMouse();
}

void CRemSplitterWnd::OnMotion(wxMouseEvent& event)
{
    if (m_bDraggable && m_nDragRow < 0)
        SetCursor(RowBarAt(event.GetY()) >= 0 ? wxCursor(wxCURSOR_SIZENS) : wxNullCursor);
    if (m_nDragRow < 0 || !HasCapture())
        return;
    SetRowInfo(m_nDragRow, std::max(0, event.GetY() - m_nDragOffset));
    RecalcLayout();
}

void CRemSplitterWnd::OnLeftUp(wxMouseEvent&)
{
    // wx asserts when the mouse is released by a window that does not hold the capture.
    if (HasCapture())
        ReleaseMouse();
    m_nDragRow = -1;
}

void CRemSplitterWnd::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone here, so only the drag state is cleared.
    m_nDragRow = -1;
}
