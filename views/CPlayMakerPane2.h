// CPlayMakerPane2: the playlist editor of the playlist maker. The user gathers tracks from the
// library tree (double tap, "Add to Editor", drag), orders and sorts them, and sends the list to
// the player (load or add) or saves it on the PC under a title. The rows live only here.
//
// Missing tracks: adding an artist whose album has no tracks in the library asks the server
// once (1020) per artist and position; the reply (1040) adds there the albums that were not
// added before the request, so each track goes in once, in album order. Albums the server
// still sends without tracks are named to the user, once per reply. A reply nobody asked for
// adds nothing.
#pragma once

#include "link/FramePanes.h"
#include "views/CRowList.h"
#include "views/IListHost.h"
#include "views/ListLook.h"
#include "views/LongestRows.h"

#include <wx/timer.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CDragImage;

struct EditorRow
{
    std::string title, trk, artist, album; // UTF-8
};

class CPlayMakerPane2 : public CRowList, public IEditorPane
{
public:
    static constexpr int kColumns = 4;
    CPlayMakerPane2(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host);
    ~CPlayMakerPane2() override;

    // The document's reply to a 1020 (message 1040), with the position it carried.
    long AddArtist(pugi::xml_node artist, int position) override;
    // The tree's adds; each returns the XML component's result code (XML_E_FAIL after a request
    // went to the server).
    long AddArtistFromLibrary(pugi::xml_node artist, int position);
    long AddAlbum(pugi::xml_node album, int position);
    long AddTrack(pugi::xml_node track, int position);

    // IEditorPane
    bool SendToPlayer(int mode) override;
    void SaveAs(const wxString& title) override;
    void ApplySkin() override;

    wxString BuildPlaylistXml() const;
    void RemoveSelected();
    void MoveUp();
    void MoveDown();
    void MoveSelectedTo(int position);
    void SortByColumn(int column);
    // The requests of missing tracks are forgotten (a new connection).
    void ForgetRequests() override { m_asked.clear(); }

    const std::vector<EditorRow>& Rows() const { return m_rows; }
    wxString GetCell(int row, int column) const;
    // The drop indicator of a drag from the tree: an insertion line above `row`, where the
    // dragged tracks would go in; -1 takes it away. The rows' focus state is left alone.
    void ShowDropRow(int row);
    // The insertion line above row `before` (the row count: below the last row); -1: none.
    void ShowDropLine(int before);
    // Where the insertion line is, in the row window; empty while none shows.
    wxRect GetDropLineRect() const;
    int GetTopRow() const { return static_cast<int>(GetTopItem()); }
    int GetRowsPerPage() const { return GetCountPerPage(); }
    bool IsDragging() const { return m_bDragging; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    bool IsCtrlHeld() const override;
    void OnLongPress(const wxPoint& screenPoint) override;
    bool OnListCommand(int command) override;
    bool OnListKeyDown(wxKeyEvent& event) override;
    bool OnDragMotion(const wxPoint& p) override;
    bool OnDragRelease(const wxPoint& p) override;
    bool SendAutoScrollEvents(wxScrollWinEvent& event) const override;

private:
    long AddArtistAt(pugi::xml_node artist, int position, bool reply);
    long AddTracksOf(pugi::xml_node album, const std::string& artist, const std::string& albumTitle, int& position);
    void InsertRow(int position, EditorRow row);
    void Reorder(const std::vector<int>& order, const Selection& selected);
    void RowsChanged();
    void FitColumns();
    int Clamp(int position) const;
    void OnColumnClick(wxListEvent& event);
    void OnBeginDrag(wxListEvent& event);
    void OnDragTimer(wxTimerEvent& event);
    void EndDrag();
    // Where a drop of the selected rows at `p` puts them (the row they go in before; the row
    // count: at the end); -1 when it moves nothing.
    int DropTarget(const wxPoint& p) const;

    std::unique_ptr<IListHost> m_pHost;
    std::vector<EditorRow> m_rows;
    int m_nFontZoom = 1; // the zoom the font and the column widths are for
    // The 1020s not answered, by (artist, position): the titles of the albums added already.
    std::map<std::pair<std::string, int>, std::set<std::string>> m_asked;
    std::array<int, kColumns> m_headingWidth{};
    int m_nTitleWidth = 0, m_nAlbumWidth = 0;
    LongestRows m_longTitles, m_longAlbums;
    bool m_bFitPending = false;
    ListColours m_colours;

    // The insertion line of a drop.
    wxWindow* m_pDropLine = nullptr;

    // Drag inside the editor.
    std::unique_ptr<CDragImage> m_pDragImage;
    bool m_bDragging = false;
    int m_nDragRow = -1;
    wxPoint m_ptLast;
    wxTimer m_dragTimer;
    int m_nTicks = 0;
};
