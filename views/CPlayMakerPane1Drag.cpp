// Dragging an item of the tree into the editor.
#include "views/CPlayMakerPane1.h"

#include "views/CDragImage.h"
#include "views/CPlayMakerPane2.h"

namespace {
// The drag's timer: the picture follows the pointer at this pace (the toolkit does not send a
// captured pointer's moves over the application's other windows), and the editor scrolls on
// every sixth tick, one line per 150 ms.
const int kDragTimerMs = 25;
const int kTicksPerScroll = 6;
} // namespace


void CPlayMakerPane1::OnBeginDrag(wxTreeEvent& event)
{
    m_nDropRow = 0;
    m_dragItem = event.GetItem();
    m_pLongPress->Cancel();
    if (!m_dragItem.IsOk())
        return;
    const wxPoint p = event.GetPoint();
    m_pDragImage = std::make_unique<CDragImage>(this, CDragImage::TreeItemPicture(*this, m_dragItem));
    if (!m_pDragImage->IsOk()) {
        m_pDragImage.reset();
        return;
    }
    m_bDragging = true;
    m_ptLast = ClientToScreen(p);
    m_pDragImage->Show(m_ptLast);
    if (!HasCapture())
        CaptureMouse();
    m_dragTimer.Start(kDragTimerMs);
}

void CPlayMakerPane1::DragMove(const wxPoint& screen)
{
    m_ptLast = screen;
    if (m_pDragImage)
        m_pDragImage->Move(screen);
    CPlayMakerPane2* editor = Editor();
    if (!editor)
        return;
    int flags = 0;
    const int row = editor->HitTestRow(editor->GetRowWindow()->ScreenToClient(screen), flags);
    if (row < 0 || row < editor->GetTopRow()) {
        // Over the editor below its rows the tracks go at the end: the line shows there.
        const wxPoint inEditor = editor->GetRowWindow()->ScreenToClient(screen);
        const bool over = wxRect(editor->GetRowWindow()->GetClientSize()).Contains(inEditor);
        editor->ShowDropLine(over && row < 0 ? editor->GetRowCount() : -1);
        m_nDropRow = -1;
        return;
    }
    if (row != m_nDropRow) {
        m_nDropRow = row;
        editor->ShowDropRow(row); // the insertion line above it
        editor->Update();
    }
}

void CPlayMakerPane1::OnDragTimer(wxTimerEvent&)
{
    CPlayMakerPane2* editor = Editor();
    if (!m_bDragging || !editor)
        return;
    const wxMouseState mouse = wxGetMouseState();
    if (!mouse.LeftIsDown()) {
        Drop(mouse.GetPosition()); // released over another window
        return;
    }
    if (mouse.GetPosition() != m_ptLast)
        DragMove(mouse.GetPosition());
    ++m_nTicks;
    const wxPoint p = editor->GetRowWindow()->ScreenToClient(m_ptLast);
    if (!wxRect(editor->GetRowWindow()->GetClientSize()).Contains(p))
        return;
    if (m_nTicks % kTicksPerScroll != 0)
        return;
    int flags = 0;
    const int row = editor->HitTestRow(p, flags);
    const int top = editor->GetTopRow(), page = editor->GetRowsPerPage();
    int drop = -2;
    if (row >= 0 && row == top && top > 0) {
        editor->EnsureVisible(top - 1);
        drop = top - 1;
    } else if (row >= 0 && row == top + page && row + 1 < editor->GetRowCount()) {
        editor->EnsureVisible(top + page); // one line down
        drop = row + 1;
    }
    if (drop >= -1) {
        m_nDropRow = drop;
        editor->ShowDropRow(drop);
        editor->Update();
    }
}

void CPlayMakerPane1::CancelDrag()
{
    EndDrag();
    if (CPlayMakerPane2* editor = Editor())
        editor->ShowDropRow(-1);
}

void CPlayMakerPane1::EndDrag()
{
    m_dragTimer.Stop();
    m_bDragging = false;
    m_pDragImage.reset();
    if (HasCapture())
        ReleaseMouse();
}

void CPlayMakerPane1::Drop(const wxPoint& screen)
{
    const wxTreeItemId item = m_dragItem;
    const int drop = m_nDropRow;
    EndDrag();
    CPlayMakerPane2* editor = Editor();
    if (!editor || !item.IsOk())
        return;
    editor->ShowDropRow(-1);
    // Released over the editor: the item's tracks go in before the drop row (-1: at the end).
    const wxPoint p = editor->GetRowWindow()->ScreenToClient(screen);
    if (editor->GetRowWindow()->IsShownOnScreen() && wxRect(editor->GetRowWindow()->GetClientSize()).Contains(p))
        AddToEditor(item, drop);
}

void CPlayMakerPane1::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_bDragging)
        EndDrag();
}

