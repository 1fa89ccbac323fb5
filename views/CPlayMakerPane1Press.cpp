// The tree's long press and its popup, and the pointer's events it shares with the drag.
#include "views/CPlayMakerPane1.h"

#include "base/CommandIds.h"
#include "views/ContextMenu.h"


void CPlayMakerPane1::OnLeftDown(wxMouseEvent& event)
{
    NoteSelectionAtPress();
    m_pLongPress->LeftDown(event.GetPosition());
    event.Skip();
}

bool CPlayMakerPane1::SendAutoScrollEvents(wxScrollWinEvent& event) const
{
    return !m_bDragging && wxTreeCtrl::SendAutoScrollEvents(event);
}

void CPlayMakerPane1::OnLeftUp(wxMouseEvent& event)
{
    if (m_bDragging) {
        Drop(ClientToScreen(event.GetPosition()));
        return;
    }
    // The release that ends a long press is not a tap: the tree must not select on it.
    const bool held = m_pLongPress->Fired();
    m_pLongPress->LeftUp();
    if (!held)
        event.Skip();
}

void CPlayMakerPane1::NoteSelectionAtPress()
{
    const wxTreeItemId selected = GetSelection();
    // The single-selection tree answers with its current item even when that is not selected.
    m_strSelectedAtPress = selected.IsOk() && IsSelected(selected) ? PathOf(selected) : std::string();
}

void CPlayMakerPane1::OnMotion(wxMouseEvent& event)
{
    if (m_bDragging) {
        // Where the pointer really is: motion events made up by the toolkit carry old places.
        DragMove(wxGetMousePosition());
        return;
    }
    m_pLongPress->Motion(event.GetPosition());
    event.Skip();
}

void CPlayMakerPane1::OnRightUp(wxMouseEvent& event) { m_pLongPress->RightUp(event.GetPosition()); }

void CPlayMakerPane1::OnLongPress(const wxPoint& screenPoint)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(ScreenToClient(screenPoint), flags);
    // The whole line of an item answers, beside its label too.
    if (!item.IsOk() || !(flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL |
                                   wxTREE_HITTEST_ONITEMSTATEICON | wxTREE_HITTEST_ONITEMRIGHT)))
        return;
    m_contextItem = item;
    // Both by their texts: the popup's loop goes on handling records, which may replace the
    // items (an artist's tracks arriving).
    const std::string context = PathOf(item);
    SelectItem(item);
    m_bPopupOpen = true;
    const int command = ShowContextPopup(*this, 0, ScreenToClient(screenPoint));
    m_bPopupOpen = false;
    m_contextItem = FindPath(context);
    // The highlight goes back where it was before the press, to no item when none was
    // selected (the tree itself selects the pressed item on the press).
    const wxTreeItemId back = FindPath(m_strSelectedAtPress);
    if (back.IsOk())
        SelectItem(back);
    else
        UnselectAll();
    if (command == ID_ADD_TO_EDITOR && m_contextItem.IsOk()) {
        wxCommandEvent add(wxEVT_MENU, ID_ADD_TO_EDITOR);
        ProcessWindowEvent(add);
    }
}

void CPlayMakerPane1::OnMenu(wxCommandEvent& event)
{
    if (CommandForMenuId(event.GetId()) != ID_ADD_TO_EDITOR) {
        event.Skip();
        return;
    }
    const wxTreeItemId item = m_contextItem.IsOk() ? m_contextItem : GetSelection();
    m_contextItem = wxTreeItemId();
    if (item.IsOk())
        AddToEditor(item, -1);
}

