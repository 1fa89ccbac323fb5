// CPlayMakerPane1: the library tree of the playlist maker: artists, their albums, the albums'
// tracks. Items carry only their text and icon; every use looks the item up again in the
// library document by its texts (as data, never as an expression). Tracks are inserted when an
// artist opens and dropped when it closes; missing tracks are asked for once per opening.
#pragma once

#include "link/FramePanes.h"
#include "media/ArtistOrder.h"
#include "views/CLongPress.h"
#include "views/IListHost.h"
#include "media/LibrarySearch.h"

#include <wx/timer.h>
#include <wx/treectrl.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CDragImage;
class CPlayMakerPane2;
class wxImageList;

class CPlayMakerPane1 : public wxTreeCtrl, public ILibraryTreePane
{
public:
    enum Icon { kArtistIcon = 0, kAlbumIcon = 1, kTrackIcon = 2 };

    // What the user made of the items: which artists and albums are open, which of those the
    // results opened are closed, the selected item and the first one shown, each by its texts.
    struct ViewState
    {
        std::set<std::string> open, closed;
        std::string selected, top;
    };

    CPlayMakerPane1(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host);
    ~CPlayMakerPane1() override;

    // ILibraryTreeView
    void FillFromLibrary() override;
    long RefreshArtist(const wxString& name, const wxString& xml) override;
    long MergeArtist(pugi::xml_node artist) override;
    void SortArtists() override;

    // ILibraryTreePane: the colours of "Playlist_BackGrnd", at creation and on every skin change.
    void ApplySkin() override;

    // Adds the item's tracks to the editor at `position` (-1: at the end).
    void AddToEditor(const wxTreeItemId& item, int position);

    // Replaces the items by the results of a search (the items that matched in bold; the ones
    // that hold results open). Opening them asks the server for nothing. `more`: the results
    // grew by the ones after them; the place shown stays.
    void ShowResults(const LibraryIndex& index, const SearchResult& result, bool more = false);
    // Called when the user has scrolled the results to their last row.
    void OnResultsEndShown(std::function<void()> handler) { m_onResultsEnd = std::move(handler); }
    // The names of the open artists / opens the artists of these names.
    std::vector<wxString> GetOpenArtists() const;
    void OpenArtists(const std::vector<wxString>& names);
    bool IsShowingResults() const { return m_bShowingResults; }
    // The items' state, and the same state given to the items of the same texts (after the
    // results were built again). Opening an artist here loads what the document holds and
    // asks the server for nothing.
    ViewState GetViewState() const;
    void RestoreViewState(const ViewState& state);
    // A drag or a popup holds an item: the items must not be replaced now.
    bool IsBusy() const { return m_bDragging || m_bPopupOpen; }

    // Lookups of the items by their texts (an artist not yet added, or albums not yet added
    // to their artist, are added first).
    wxTreeItemId FindArtist(const wxString& name);
    wxTreeItemId FindChild(const wxTreeItemId& parent, const wxString& text);
    // A large library goes in by slices: true until every artist is in.
    bool IsFilling() const { return m_nFillNext < m_order.size(); }
    bool IsDragging() const { return m_bDragging; }
    int GetDropRow() const { return m_nDropRow; }

protected:
    int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override;
    // The tree's own scrolling of a captured pointer would move it under a drag to the editor.
    bool SendAutoScrollEvents(wxScrollWinEvent& event) const override;

private:
    enum class Load { Success, NotFound, Requested, Failure };
    // Who opens an item: the user (tracks loaded, missing ones asked for), the results
    // (nothing loaded), or the restored view (tracks loaded, nothing asked for).
    enum class Opening { User, Results, Restore };
    Load LoadAlbumTracks(const wxTreeItemId& album, bool mayAsk = true);
    std::string PathOf(const wxTreeItemId& item) const;
    wxTreeItemId FindPath(const std::string& path);
    // The sliced fill of a large library: a slice, the rest at once (before anything that needs
    // every artist), stopping it (the items are replaced), and its end.
    void AddOrderedArtist(const wxTreeItemId& root, const OrderedArtist& artist);
    void FillSlice();
    void FinishFill();
    void StopFill();
    void FillDone();
    // Opens the items of `kept` again, selects and scrolls to its items, where they are.
    void RestoreAfterReload(const ViewState& kept);
    // Selects the selected item of `state` and scrolls to its first item shown, where they are.
    void SelectAndShow(const ViewState& state);
    // Adds an artist's album items when they were left out of the fill; false on a failure.
    bool EnsureAlbums(const wxTreeItemId& artist);
    long RefreshAlbum(pugi::xml_node album);
    std::vector<wxTreeItemId> ChildrenOf(const wxTreeItemId& parent) const;
    // After a scroll or a key: tells the handler when the results' last row is in view.
    void CheckResultsEnd();
    std::function<void()> m_onResultsEnd;
    // The item of `text` for the next place among `parent`'s children: a kept one of
    // `existing` (from `next` on; the ones skipped are deleted), or a new one after `previous`.
    wxTreeItemId SyncChild(const wxTreeItemId& parent, std::vector<wxTreeItemId>& existing, std::size_t& next,
                           const wxTreeItemId& previous, const wxString& text, int icon);
    void AppendTracks(const wxTreeItemId& albumItem, pugi::xml_node album, long& hr);
    CPlayMakerPane2* Editor() const;
    wxTreeItemId Root();
    void Report(long code) const;

    void OnExpanding(wxTreeEvent& event);
    void OnCollapsing(wxTreeEvent& event);
    void OnActivated(wxTreeEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    // The selected item as a press begins (a long press gives the highlight back to it).
    void NoteSelectionAtPress();
    void OnLongPress(const wxPoint& screenPoint);
    void OnBeginDrag(wxTreeEvent& event);
    void OnDragTimer(wxTimerEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void DragMove(const wxPoint& screenPoint);
    void Drop(const wxPoint& screenPoint);
    void EndDrag();
    void CancelDrag();

    std::unique_ptr<IListHost> m_pHost;
    std::unique_ptr<wxImageList> m_pIcons;
    int m_nIconZoom = 1;
    std::unique_ptr<CLongPress> m_pLongPress;
    std::unordered_map<std::string, wxTreeItemId> m_artists; // by UTF-8 name, first of a name
    // The fill of a large library: the artists in order, the next one to add, and the view to
    // bring back when they are all in; artists whose albums are not added yet.
    std::vector<OrderedArtist> m_order;
    unsigned long m_orderGeneration = ~0ul; // the library's when m_order was made
    std::size_t m_nFillNext = 0;
    std::size_t m_nSliceArtists = 64; // artists a slice adds
    ViewState m_keptOnFill;
    wxTimer m_fillTimer;
    std::unordered_set<void*> m_lazyAlbums;
    std::unordered_map<void*, std::string> m_sortKeys; // folded artist names while sorting
    wxTreeItemId m_contextItem;
    Opening m_opening = Opening::User;
    bool m_bShowingResults = false; // the items are a search's results
    std::set<std::string> m_resultsOpened; // the items the results opened, by their texts
    bool m_bPopupOpen = false;
    std::string m_strSelectedAtPress; // path of the item selected when the pointer went down

    // Drag into the editor.
    std::unique_ptr<CDragImage> m_pDragImage;
    bool m_bDragging = false;
    wxTreeItemId m_dragItem;
    int m_nDropRow = -1;
    wxTimer m_dragTimer;
    int m_nTicks = 0;
    wxPoint m_ptLast; // screen
};
