// CLibraryPane: the upper pane of the playlist maker: a search field over the library tree.
// Typing filters the tree (artists, albums and tracks whose names hold every word, accents and
// case aside); clearing the field, or Escape in it, brings the tree back as it was, with the
// same artists open. A lazy library's tracks that the document does not hold are not searched,
// and a line under the field says so. The document's calls go on to the tree.
#pragma once

#include "link/FramePanes.h"
#include "views/CPlayMakerPane1.h"
#include "views/IListHost.h"
#include "media/LibrarySearch.h"

#include <wx/font.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <memory>
#include <vector>

class wxSearchCtrl;
class wxStaticText;

class CLibraryPane : public wxWindow, public ILibraryTreePane
{
public:
    // The matches shown at first: a few screens of the pane. Each new item is measured as it
    // goes in, so more would hold up the keystroke that shows them; as many more come each
    // time the user scrolls to the last of them.
    static constexpr std::size_t kMaxHits = 200;
    static constexpr const char* kMissingTracksNote = "Tracks not yet sent are not searched";
    static constexpr const char* kTruncatedNote = "More matches follow as you scroll down";
    static constexpr const char* kIndexingNote = "Getting the library ready for searching...";

    CLibraryPane(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host);
    ~CLibraryPane() override;

    // The tree in a pane window (the pane itself, or the tree when the pane is one).
    static CPlayMakerPane1* TreeIn(wxWindow* pane);

    // ILibraryTreePane
    void FillFromLibrary() override;
    long RefreshArtist(const wxString& name, const wxString& xml) override;
    long MergeArtist(pugi::xml_node artist) override;
    void SortArtists() override;
    void FocusSearch() override;
    void SearchIndexReady() override;
    // The colours of "Playlist_BackGrnd" for the tree, the field and the pane.
    void ApplySkin() override;

    // Runs the search of the field's text now (typing runs it when the keys pause).
    void RunSearch();

    CPlayMakerPane1* GetTree() const { return m_pTree; }
    wxSearchCtrl* GetSearchField() const { return m_pSearch; }
    bool IsFiltering() const { return m_bFiltering; }
    // The line under the field; empty when it is hidden.
    wxString GetNote() const;

private:
    void OnSize(wxSizeEvent& event);
    void OnText(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSearchKey(wxKeyEvent& event);
    void LayoutChildren();
    void SetNote(const wxString& note);
    void Search(bool more = false);
    // The user reached the last of the matches shown: the next ones follow.
    void ShowMoreResults();
    // Before the library changes under the results: what the user made of them is kept.
    void KeepView();
    void LibraryChanged();
    void RunSearchAgain();

    std::unique_ptr<IListHost> m_pHost;
    wxFont m_searchFont; // the field's and the note's fonts at 1x
    wxFont m_noteFont;
    wxSearchCtrl* m_pSearch = nullptr;
    wxStaticText* m_pNote = nullptr;
    CPlayMakerPane1* m_pTree = nullptr;
    bool m_bFiltering = false;
    bool m_bAwaitingIndex = false; // a search waits for the library's index
    std::size_t m_nHits = kMaxHits;  // the matches the results show at most
    bool m_bTruncated = false;       // there are more than those
    std::vector<wxString> m_openBefore; // the artists open when the search began
    wxTimer m_typing;
    // A library change while filtering: the search runs again, and the results are given the
    // state the user left them in (kept before the change).
    bool m_bRerunPending = false;
    CPlayMakerPane1::ViewState m_keptView;
    wxTimer m_rerun; // waits while a drag or a popup holds an item
};
