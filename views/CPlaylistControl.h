// CPlaylistControl: the player's current playlist on the PC, one row per entry in the server's
// order. A tap plays a row; with the playlist tools on, several rows are selected and moved or
// removed. The view never edits its own rows: it asks the server and shows what comes back
// (rows are set in place by index, and only trimmed or emptied on the server's word).
//
// The rows live in the view (a virtual list), so a long list is filled without one control item
// per entry; selection and focus are the control's row states.
#pragma once

#include "link/FramePanes.h"
#include "views/CRowList.h"
#include "views/IListHost.h"
#include "views/ListLook.h"
#include "views/LongestRows.h"
#include "views/RowTexts.h"

#include <memory>
#include <string>
#include <vector>

class CPlaylistControl : public CRowList, public IPlaylistPane
{
public:
    CPlaylistControl(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host);
    ~CPlaylistControl() override;

    // IPlaylistView
    void ShowCurrentRow(int index) override;
    wxString GetCurrentRowText() const override;
    TrackInfo GetCurrentTrack() const override;
    bool IsEmpty() const override { return m_rows.empty(); }
    void TrimRows(int count) override;
    void RemoveAllRows() override;
    void LoadItemsXml(const wxString& xml) override;

    // IPlaylistPane
    void EnableList(bool enable) override;
    void SetEditMode(bool toolsOn) override;
    void ShowSelectedRow() override;
    void SelectPrevious() override;
    void SelectNext() override;
    void ActivateFocused() override;
    void ApplySkin() override;
    void OnActivateView(bool activate) override;

    // The edits, sent to the server (codes 500, 1015, 1005).
    void PlaySelected();
    void MoveUp();
    void MoveDown();
    void RemoveSelected();

    bool IsListEnabled() const { return m_bEnabled; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    wxString GetRowText(int row) const;
    const ListColours& GetColours() const { return m_colours; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    bool AcceptsInput() const override { return m_bEnabled; }
    bool IsCtrlHeld() const override;
    void OnLongPress(const wxPoint& screenPoint) override;
    void OnTap(const wxPoint& p) override;
    bool OnListKeyDown(wxKeyEvent& event) override;
    bool OnListCommand(int command) override;

private:
    // Sends the neighbour exchanges (1015) that move the selected rows one place down or up.
    void MoveSelected(bool down);
    bool ToolsOn() const { return m_pHost->AreToolsShown(); }
    void SetRowCount();
    void FitColumn();
    void ScheduleFit();
    void MeasureWidest();

    std::unique_ptr<IListHost> m_pHost;
    RowTexts m_rows; // UTF-8 titles, by the server's index
    RowTexts m_meta; // the entries' extra attributes (TrackMeta), row for row
    bool m_bEnabled = false;
    int m_nCurrentRow = 0;
    int m_nTextWidth = 0; // widest title measured since the list was last emptied
    LongestRows m_widths; // the rows to measure: the longest titles written since
    bool m_bFitPending = false;
    ListColours m_colours;
};
