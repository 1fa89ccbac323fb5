// CPlaylistsView: the playlists saved on the PC, by title, sorted without regard to case. The
// user loads one into the player's playlist or adds it there. The rows come with the library
// (which then forgets them), grow with each save the server confirms, and survive disconnects.
#pragma once

#include "link/FramePanes.h"
#include "views/CRowList.h"
#include "views/IListHost.h"
#include "views/ListLook.h"

#include <memory>

class CPlaylistsView : public CRowList, public IPlaylistsPane
{
public:
    CPlaylistsView(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host);
    ~CPlaylistsView() override;

    // ISavedPlaylistsView
    void FillFromLibrary() override;
    long AddPlaylists(pugi::xml_node playlists) override;
    void AddSavedPlaylist(const wxString& title, int id) override;

    // IPlaylistsPane
    void EnableList(bool enable) override;
    void SendSelected(int mode) override;
    bool HasChosenPlaylist() const override;
    void SelectPrevious() override;
    void SelectNext() override;
    void ActivateFocused() override;
    void ApplySkin() override;
    void OnActivateView(bool activate) override;

    void SortByTitle();

    bool IsListEnabled() const { return m_bEnabled; }
    wxString GetTitle(int row) const { return GetItemText(row, 0); }
    bool HasSavedTitle(const wxString& title) const override;
    wxString GetIdText(int row) const { return GetItemText(row, 1); }
    const ListColours& GetColours() const { return m_colours; }

protected:
    bool AcceptsInput() const override { return m_bEnabled; }
    void OnLongPress(const wxPoint& screenPoint) override;
    void OnDoubleTap(const wxPoint& p) override;
    bool OnListKeyDown(wxKeyEvent& event) override;
    bool OnListKeyUp(wxKeyEvent& event) override;
    bool OnListCommand(int command) override;

private:
    void InsertPlaylistRow(const wxString& title, const wxString& id);
    void FitTitleColumn();
    void MoveSelection(int step);

    std::unique_ptr<IListHost> m_pHost;
    ListColours m_colours;
    bool m_bEnabled = false;
};
