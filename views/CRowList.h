// CRowList: the report-mode list under the current playlist, the saved playlists and the
// playlist editor. It gathers what the three share: the pointer and key events of the list's
// inner window, where the toolkit delivers them; the long press; a selection kept by the
// control's own row states, whose single-selection mode is the view's (the toolkit ties focus
// to selection in its own single-selection style, the views need them apart); and the row
// helpers the views' operations are written with.
#pragma once

#include "views/CLongPress.h"
#include "views/ListDecisions.h"

#include <wx/listctrl.h>

#include <memory>
#include <vector>

class CRowList : public wxListCtrl
{
public:
    // `style` adds to report mode (virtual, no header, ...).
    CRowList(wxWindow* parent, const wxSize& size, long style);
    ~CRowList() override;

    int GetRowCount() const { return static_cast<int>(GetItemCount()); }
    bool IsRowSelected(int row) const;
    std::vector<int> GetSelectedRows() const;
    Selection GetSelection() const;
    int GetFirstSelected() const;
    int GetFocusedRow() const; // -1 when none
    void SelectRow(int row, bool select);
    void SetFocusedRow(int row); // -1 takes the focus state off
    void ClearSelection();
    void SelectAllRows();
    // Applies a whole selection (one flag per row).
    void ApplySelection(const Selection& selected);

    // The single-selection mode of the view: a tap selects only the tapped row.
    void SetSingleSelection(bool single) { m_bSingle = single; }
    bool IsSingleSelection() const { return m_bSingle; }

    // The window that receives the pointer and the keys.
    wxWindow* GetRowWindow() const { return m_pRows; }
    // A row's rectangle in the row window's coordinates (the control's own rectangles count
    // from above its header).
    wxRect GetRowRect(int row) const;
    // The row under a point of the row window and the kind of hit (wxLIST_HITTEST_...): the
    // whole line of a row answers, beside its text too.
    int HitTestRow(const wxPoint& rowWindowPoint, int& flags) const;
    // Whether the toolkit itself finds a row there (over the columns, not beside them).
    bool IsOnColumns(const wxPoint& rowWindowPoint) const;

protected:
    // The list font at `zoom` (ApplyListFont), for the rows and the heading row alike, and the
    // heading row's height at that zoom. True when the font changed.
    bool ApplyRowFont(int zoom);

    // Hooks of the views. Pointer positions are in the row window's coordinates.
    // Whether the pointer and the keys reach the list at all (false: swallowed).
    virtual bool AcceptsInput() const { return true; }
    // Whether a tap acts as a Ctrl+tap (the tool bar's latched Ctrl).
    virtual bool IsCtrlHeld() const { return false; }
    virtual void OnLongPress(const wxPoint& /*screenPoint*/) {}
    // A tap (press and release without a hold or a drag) on the row window.
    virtual void OnTap(const wxPoint& /*p*/) {}
    virtual void OnDoubleTap(const wxPoint& /*p*/) {}
    // A key pressed / released in the list; return false to let the list handle it.
    virtual bool OnListKeyDown(wxKeyEvent& /*event*/) { return false; }
    virtual bool OnListKeyUp(wxKeyEvent& /*event*/) { return false; }
    // While a drag of the view's own runs: the pointer moved / was released (true: consumed).
    virtual bool OnDragMotion(const wxPoint& /*p*/) { return false; }
    virtual bool OnDragRelease(const wxPoint& /*p*/) { return false; }
    // A command from the tool bar or a popup (command ids, not menu ids); true when handled.
    virtual bool OnListCommand(int /*command*/) { return false; }

    // Shows popup `popup` of the views' context menu at a screen point and runs the chosen
    // command on this view.
    void RunPopup(int popup, const wxPoint& screenPoint);
    // The context menu of a long press: on a row's label that row is selected (it alone,
    // unless it already is) and popup 1 shows; below the rows of a list that has some, popup 2.
    void RunRowPopup(const wxPoint& screenPoint);

    CLongPress& LongPress() { return *m_pLongPress; }
    // The left button went down in this list and is still down (a drag that comes in from
    // another window has not).
    bool IsPressedHere() const { return m_bPressed; }

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnMenu(wxCommandEvent& event);

    wxWindow* m_pRows = nullptr;
    std::unique_ptr<CLongPress> m_pLongPress;
    bool m_bSingle = false;
    bool m_bPressed = false;     // the left button went down in the list
    bool m_bDoubleClick = false; // the release ends a double click
    wxPoint m_ptDoubleClick;
};
