#include "views/CRowList.h"

#include "base/CommandIds.h"
#include "views/ContextMenu.h"
#include "views/ListLook.h"

#include <wx/renderer.h>

#include <algorithm>

CRowList::CRowList(wxWindow* parent, const wxSize& size, long style)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, size, wxLC_REPORT | wxBORDER_SIMPLE | style)
{
    // The generic list draws its rows and takes the pointer and the keys in an inner window,
    // its first child (the header, when there is one, comes after it).
    m_pRows = GetChildren().empty() ? static_cast<wxWindow*>(this) : GetChildren().front();
    // Made before the handlers are bound, because they use it without a null check. The lambda
    // calls the virtual OnLongPress when the press fires, so it reaches the view's override.
    m_pLongPress = std::make_unique<CLongPress>(*GetRowWindow(), [this](const wxPoint& p) { OnLongPress(p); });
    wxWindow* rows = GetRowWindow();
    // Pointer and key events do not travel up to parent windows, so they have to be bound on the
    // inner window itself. Menu commands do travel up and are bound on the control.
    rows->Bind(wxEVT_LEFT_DOWN, &CRowList::OnLeftDown, this);
    rows->Bind(wxEVT_LEFT_DCLICK, &CRowList::OnLeftDoubleClick, this);
    rows->Bind(wxEVT_LEFT_UP, &CRowList::OnLeftUp, this);
    rows->Bind(wxEVT_MOTION, &CRowList::OnMotion, this);
    rows->Bind(wxEVT_RIGHT_DOWN, &CRowList::OnRightDown, this);
    rows->Bind(wxEVT_RIGHT_UP, &CRowList::OnRightUp, this);
    rows->Bind(wxEVT_MOUSEWHEEL, &CRowList::OnWheel, this);
    rows->Bind(wxEVT_KEY_DOWN, &CRowList::OnKeyDown, this);
    rows->Bind(wxEVT_KEY_UP, &CRowList::OnKeyUp, this);
    rows->Bind(wxEVT_CHAR, &CRowList::OnChar, this);
    Bind(wxEVT_MENU, &CRowList::OnMenu, this);
}

CRowList::~CRowList() = default;

bool CRowList::IsRowSelected(int row) const
{
    return row >= 0 && row < GetRowCount() && GetItemState(row, wxLIST_STATE_SELECTED) != 0;
}

// Rows come in ascending order. GetNextItem looks after the row it is given, so -1 starts the
// search at row 0.
std::vector<int> CRowList::GetSelectedRows() const
{
    std::vector<int> rows;
    if (GetSelectedItemCount() == 0)
        return rows;
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(static_cast<int>(i));
    return rows;
}

// One flag per row, in the form ApplySelection takes back: with rows 1 and 3 of five selected,
// GetSelectedRows gives 1, 3 and this gives false, true, false, true, false.
Selection CRowList::GetSelection() const
{
    Selection selected(static_cast<std::size_t>(GetRowCount()));
    for (int row : GetSelectedRows())
        selected[static_cast<std::size_t>(row)] = true;
    return selected;
}

int CRowList::GetFirstSelected() const
{
    if (GetSelectedItemCount() == 0)
        return -1;
    return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

int CRowList::GetFocusedRow() const
{
    return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
}

// A row outside the list is ignored. The mask names the selected state alone, so the focus stays
// where it is.
void CRowList::SelectRow(int row, bool select)
{
    if (row >= 0 && row < GetRowCount())
        SetItemState(row, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

void CRowList::SetFocusedRow(int row)
{
    if (row >= 0 && row < GetRowCount()) {
        SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        return;
    }
    // Any row outside the list ends up here, not only -1; the selection is left as it was.
    const int focused = GetFocusedRow();
    if (focused >= 0)
        SetItemState(focused, 0, wxLIST_STATE_FOCUSED);
}

void CRowList::ClearSelection()
{
    // Row -1 addresses all rows in one call.
    if (GetSelectedItemCount() > 0)
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
}

void CRowList::SelectAllRows()
{
    if (GetRowCount() > 0)
        SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void CRowList::ApplySelection(const Selection& selected)
{
    // Clearing first makes the result exact: rows beyond a shorter selection end up unselected,
    // and flags beyond the last row are dropped.
    ClearSelection();
    for (std::size_t i = 0; i < selected.size() && static_cast<int>(i) < GetRowCount(); ++i)
        if (selected[i])
            SetItemState(static_cast<long>(i), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

wxRect CRowList::GetRowRect(int row) const
{
    wxRect r;
    if (row < 0 || row >= GetRowCount() || !const_cast<CRowList*>(this)->GetItemRect(row, r))
        return {};
    // With the row window 24 pixels below the control's top, a row the control puts at y 44 comes
    // out at 20. Without an inner window nothing is subtracted.
    if (m_pRows != this)
        r.y -= m_pRows->GetPosition().y;
    return r;
}

int CRowList::HitTestRow(const wxPoint& p, int& flags) const
{
    flags = 0;
    long row = const_cast<CRowList*>(this)->HitTest(p, flags);
    if (row >= 0 && row < GetRowCount())
        return static_cast<int>(row);
    // The toolkit answers only over the columns; beside a short text the line is the row's all
    // the same, as far as the window reaches.
    if (p.x < 0 || p.x >= GetRowWindow()->GetClientSize().x)
        return -1;
    const int top = std::max(0, static_cast<int>(GetTopItem()));
    const int last = std::min(GetRowCount() - 1, top + GetCountPerPage() + 1);
    for (int r = top; r <= last; ++r) {
        const wxRect rect = GetRowRect(r);
        if (p.y >= rect.GetTop() && p.y <= rect.GetBottom()) {
            flags = wxLIST_HITTEST_ONITEMLABEL;
            return r;
        }
    }
    flags = 0;
    return -1;
}

bool CRowList::IsOnColumns(const wxPoint& p) const
{
    int flags = 0;
    const long row = const_cast<CRowList*>(this)->HitTest(p, flags);
    return row >= 0 && row < GetRowCount();
}

void CRowList::RunPopup(int popup, const wxPoint& screenPoint)
{
    const int command = ShowContextPopup(*this, popup, ScreenToClient(screenPoint));
    if (command != 0)
        OnListCommand(command);
}

void CRowList::RunRowPopup(const wxPoint& screenPoint)
{
    int flags = 0;
    const int row = HitTestRow(GetRowWindow()->ScreenToClient(screenPoint), flags);
    // A hit on a row but beside its label shows no popup, and neither does an empty list. A row
    // already selected keeps the whole selection, so the command can act on several rows.
    if (row >= 0 && (flags & wxLIST_HITTEST_ONITEMLABEL)) {
        if (!IsRowSelected(row)) {
            ClearSelection();
            SelectRow(row, true);
            SetFocusedRow(row);
        }
        RunPopup(1, screenPoint);
    } else if (row < 0 && GetRowCount() > 0) {
        RunPopup(2, screenPoint);
    }
}

void CRowList::OnLeftDown(wxMouseEvent& event)
{
    m_pLongPress->LeftDown(event.GetPosition());
    m_bPressed = true;
    m_bDoubleClick = false;
    if (!AcceptsInput())
        return; // swallowed: only the long press works on a disabled list
    int flags = 0;
    const int row = HitTestRow(event.GetPosition(), flags);
    const bool ctrl = IsCtrlHeld() || event.ControlDown();
    if (!m_bSingle && ctrl) {
        // A Ctrl+tap toggles the row and keeps the others.
        GetRowWindow()->SetFocus();
        if (row >= 0) {
            SelectRow(row, !IsRowSelected(row));
            SetFocusedRow(row);
        }
        return;
    }
    if (m_bSingle) {
        GetRowWindow()->SetFocus();
        if (row >= 0) {
            ClearSelection();
            SelectRow(row, true);
            SetFocusedRow(row);
        }
        return;
    }
    if (row >= 0 && !event.ShiftDown()) {
        // A plain tap selects the row alone. The toolkit's own handling adds the row to the
        // selection while no row has the focus state (after a drop indicator was taken away, or
        // an add), so one row gets it first; beside a short text it does nothing at all.
        if (!IsOnColumns(event.GetPosition())) {
            GetRowWindow()->SetFocus();
            ClearSelection();
            SelectRow(row, true);
            SetFocusedRow(row);
            return;
        }
        if (GetFocusedRow() < 0)
            SetFocusedRow(std::max(0, GetFirstSelected()));
    }
    event.Skip();
}

// A double click arrives in place of the second press, after the first release has cleared
// m_bPressed, so the flag is set again here. The action waits for the release, at the position
// saved now.
void CRowList::OnLeftDoubleClick(wxMouseEvent& event)
{
    m_bDoubleClick = true;
    m_bPressed = true;
    m_pLongPress->Cancel();
    m_ptDoubleClick = event.GetPosition();
}

void CRowList::OnLeftUp(wxMouseEvent& event)
{
    // A release that ends a view's drag is consumed whole: it becomes no tap and the list does not
    // see it.
    if (OnDragRelease(event.GetPosition())) {
        m_pLongPress->Cancel();
        m_bPressed = false;
        return;
    }
    // Asked before the release is reported, so the answer belongs to the press now ending. A hold
    // that fired must not count as a tap as well.
    const bool held = m_pLongPress->Fired();
    m_pLongPress->LeftUp();
    const bool tap = m_bPressed && !held && !m_bDoubleClick;
    const bool doubleTap = m_bPressed && m_bDoubleClick;
    // Reset before the AcceptsInput return, so a disabled list keeps no stale press.
    m_bPressed = false;
    m_bDoubleClick = false;
    if (!AcceptsInput())
        return;
    event.Skip();
    // After the list's own handling of the release, so that a double tap that changes the
    // screen leaves no release behind for the window that comes up.
    const wxPoint p = event.GetPosition();
    if (tap)
        CallAfter([this, p] { OnTap(p); });
    else if (doubleTap)
        CallAfter([this, p = m_ptDoubleClick] { OnDoubleTap(p); });
}

void CRowList::OnMotion(wxMouseEvent& event)
{
    // While a drag consumes the motion, neither the long press nor the list hears of it.
    if (OnDragMotion(event.GetPosition()))
        return;
    m_pLongPress->Motion(event.GetPosition());
    if (AcceptsInput())
        event.Skip();
}

void CRowList::OnRightDown(wxMouseEvent& event)
{
    if (AcceptsInput())
        event.Skip();
}

void CRowList::OnRightUp(wxMouseEvent& event)
{
    // Not gated by AcceptsInput, unlike the right press: the long press gets this release on a
    // disabled list too.
    m_pLongPress->RightUp(event.GetPosition());
}

void CRowList::OnWheel(wxMouseEvent& event)
{
    if (!AcceptsInput())
        return;
    GetRowWindow()->SetFocus();
    event.Skip();
}

void CRowList::OnKeyDown(wxKeyEvent& event)
{
    if (!AcceptsInput())
        return;
    // The view's hook goes first; the list's own key handling runs only when the hook declines.
    if (!OnListKeyDown(event))
        event.Skip();
}

void CRowList::OnKeyUp(wxKeyEvent& event)
{
    if (!AcceptsInput())
        return;
    if (!OnListKeyUp(event))
        event.Skip();
}

void CRowList::OnChar(wxKeyEvent& event)
{
    if (AcceptsInput())
        event.Skip();
}

void CRowList::OnMenu(wxCommandEvent& event)
{
    // A command the view does not handle is skipped, so it travels on to the parent windows.
    if (!OnListCommand(CommandForMenuId(event.GetId())))
        event.Skip();
}

bool CRowList::ApplyRowFont(int zoom)
{
    const bool changed = ApplyListFont(*this, zoom);
    for (wxWindow* child : GetChildren()) {
        if (child == m_pRows)
            continue;
        // The heading row: the toolkit gives it its own theme's height whatever the font, so
        // it is held at that height times the zoom, like the rows below it.
        ApplyListFont(*child, zoom, GetDefaultAttributes().font);
        child->SetMinSize(wxSize(-1, wxRendererNative::Get().GetHeaderButtonHeight(this) * std::max(1, zoom)));
    }
    if (changed)
        Layout();
    return changed;
}
