// What the main frame calls on its panes, beyond what the document needs of the views
// (link/IFrame.h). A view class implements the interface of its pane; every operation has a
// harmless default, so the placeholder panes and partly built views implement only what they
// have. The frame finds the interface on a pane window with dynamic_cast and falls back to a
// do-nothing stand-in.
#pragma once

#include "link/IFrame.h"

#include <wx/string.h>

// Transport view (MainControl), pane (0, 0) of the main screen.
class IMainControlPane : public ITransportView
{
public:
    virtual void ApplySkin() {}
    // The hardware keys' "Volume Up" / "Volume Down": one step each.
    virtual void VolumeUp() {}
    virtual void VolumeDown() {}
    // What the desktop's media panel shows of the remote player: the elapsed seconds as the
    // clock counts them, the title the marquee shows, the volume slider (0..255).
    virtual int GetElapsed() const { return 0; }
    virtual wxString GetTitle() const { return {}; }
    virtual int GetVolume() const { return 0; }
    // The shuffle and repeat buttons' states, as the server reported them last.
    virtual bool IsShuffleOn() const { return false; }
    virtual bool IsRepeatOn() const { return false; }
    // A text the title display shows in place of the title, standing still (empty: none).
    virtual void ShowStatus(const wxString& /*text*/) {}
};

// Equalizer, pane (1, 0) of the main screen (parked while the equalizer row is hidden).
class IEqualizerPane : public IEqualizerView
{
public:
    virtual void ApplySkin() {}
};

// Current playlist, pane (0, 1) of the playlist splitter.
class IPlaylistPane : public IPlaylistView
{
public:
    virtual void EnableList(bool /*enable*/) {}
    virtual void SetEditMode(bool /*edit*/) {}
    // Gives the first selected row the focus state and scrolls it fully into view (the frame
    // has already given the list the keyboard focus).
    virtual void ShowSelectedRow() {}
    // The cursor operations the hardware keys run.
    virtual void SelectPrevious() {}
    virtual void SelectNext() {}
    virtual void ActivateFocused() {}
    virtual void ApplySkin() {}
    // The frame made the view the active one (true) or another one (false).
    virtual void OnActivateView(bool /*activate*/) {}
};

// Saved playlists view, the playlists screen.
class IPlaylistsPane : public ISavedPlaylistsView
{
public:
    virtual void EnableList(bool /*enable*/) {}
    virtual void SendSelected(int /*add*/) {} // 0 load, 1 add
    // A saved playlist is chosen: SendSelected would send it.
    virtual bool HasChosenPlaylist() const { return false; }
    // A playlist of exactly this title is saved on the PC (a save under it replaces it).
    virtual bool HasSavedTitle(const wxString& /*title*/) const { return false; }
    // The cursor operations the hardware keys run.
    virtual void SelectPrevious() {}
    virtual void SelectNext() {}
    virtual void ActivateFocused() {}
    virtual void ApplySkin() {}
    // The frame made the view the active one (true) or another one (false).
    virtual void OnActivateView(bool /*activate*/) {}
};

// Library tree, pane (0, 0) of the playlist maker.
class ILibraryTreePane : public ILibraryTreeView
{
public:
    // Ctrl+F on the maker screen: the keyboard goes to the search field.
    virtual void FocusSearch() {}
    // The tree takes the current playlist's colours ("Playlist_BackGrnd").
    virtual void ApplySkin() {}
};

// Playlist editor, pane (0, 1) of the editor splitter.
class IEditorPane : public IPlaylistEditorView
{
public:
    virtual void SaveAs(const wxString& /*title*/) {}
    virtual bool SendToPlayer(int /*add*/) { return false; } // 0 load, 1 add
    virtual void ApplySkin() {}
    // A new connection: requests of missing tracks made before it will not be answered.
    virtual void ForgetRequests() {}
};

// The playlist tool bars (CToolBarForm): pane (0, 0) of the playlist and the editor splitters.
class IToolBarPane
{
public:
    virtual ~IToolBarPane() = default;
    virtual void SetUseSkin(bool /*use*/) {}
    virtual void LayoutButtons() {}
    virtual void ApplySkin() {}
};
