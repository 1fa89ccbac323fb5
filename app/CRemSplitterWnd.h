// CRemSplitterWnd: a grid of panes in rows and columns. The pane at (row, col) is the child
// whose window id is AFX_IDW_PANE_FIRST + 16 * row + col; a row taken out with HideRow is kept
// as a hidden child under a parked id. Each row and column has an ideal size; the last row and
// the last column take whatever space the others leave. The bars cannot be dragged unless
// dragging is enabled (the playlist maker's splitter).
#pragma once

#include <wx/window.h>

#include <vector>

// Sizes along one direction: every track but the last gets min(ideal, what is left), the last
// gets the rest; `gap` pixels separate two tracks and `border` pixels lie before the first and
// after the last. Sizes are never negative.
std::vector<int> LayoutTrackSizes(int total, const std::vector<int>& ideal, int gap, int border);

class CRemSplitterWnd : public wxWindow
{
public:
    CRemSplitterWnd() = default;
    CRemSplitterWnd(wxWindow* parent, wxWindowID id, int rows, int cols, long style = wxBORDER_NONE);
    bool Create(wxWindow* parent, wxWindowID id, int rows, int cols, long style = wxBORDER_NONE);

    static int IdFromRowCol(int row, int col) { return AFX_IDW_PANE_FIRST_ID + 16 * row + col; }

    // Makes `pane` (a child of this splitter) the pane at (row, col) and takes the ideal sizes
    // of that row and column from `initial`, as the framework's view creation does.
    void AddPane(int row, int col, wxWindow* pane, const wxSize& initial);
    wxWindow* GetPane(int row, int col) const;
    // The direct child with window id `id`, or null.
    wxWindow* FindChildById(int id) const;

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void SetRowInfo(int row, int ideal);
    void SetColumnInfo(int col, int ideal);
    int GetRowIdeal(int row) const;
    int GetColumnIdeal(int col) const;

    // Rows touch each other: horizontal gap 1, vertical gap 0, no client border.
    void SetFlat();
    void SetGaps(int gapX, int gapY);
    void SetBorders(int borderX, int borderY);
    void EnableDragging(bool enable) { m_bDraggable = enable; }
    bool IsDraggingEnabled() const { return m_bDraggable; }

    // Hides the pane at (row, col) and parks it under AFX_IDW_PANE_FIRST + 16 * row + (rows
    // before hiding); the panes below move up one row; one row fewer.
    void HideRow(int row, int col = 0);
    // One row more; the parked pane of `row` comes back at (row, col), the panes from `row`
    // down move one row down, and `row` and every row below it get the ideal height 93.
    void ShowRow(int row, int col = 0);

    // Places the panes by the ideal sizes and the current client size.
    void RecalcLayout();

    static constexpr int AFX_IDW_PANE_FIRST_ID = 0xE900;
    static constexpr int SHOWN_ROW_HEIGHT = 93;

private:
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    int RowBarAt(int y) const; // the row whose lower bar lies under y, or -1

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<int> m_rowIdeal;
    std::vector<int> m_colIdeal;
    int m_gapX = 1;
    int m_gapY = 1;
    int m_borderX = 2;
    int m_borderY = 2;
    bool m_bDraggable = false;
    int m_nDragRow = -1;
    int m_nDragOffset = 0;
};
