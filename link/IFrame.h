// The interfaces through which the document reaches the main frame and its views.
//
// The document never holds a window. It tells the frame about the connection and, through the
// frame's pane accessors, calls the views' operations that the dispatch of incoming records
// needs. Every operation has a harmless default so that a frame whose panes are not built yet,
// and the recorders of the tests, implement only what they care about.
#pragma once

#include "link/TrackInfo.h"
#include "media/LibraryViews.h"

#include <pugixml.hpp>
#include <wx/image.h>
#include <wx/string.h>

class wxEvtHandler;

// Transport view (play state, title, clock, volume, repeat and shuffle).
class ITransportView
{
public:
    virtual ~ITransportView() = default;
    virtual int GetPlayState() const { return 0; } // 0 stopped, 1 playing, 3 paused
    virtual void SetPlayState(int /*state*/) {}
    virtual int GetTrackLength() const { return -2; }
    virtual void SetTrackLength(int /*seconds*/) {}
    virtual void SetElapsed(int /*seconds*/) {}
    virtual void RedrawTime() {} // the time display redrawn without erasing
    virtual bool IsTitleEmpty() const { return true; }
    virtual void SetTitle(const wxString& /*title*/) {}
    virtual void RefreshTitleTime() {}
    // The playlist is empty: no title is shown or scrolled any more.
    virtual void ClearTitle() {}
    // The cover of the playing track, already scaled to at most 600 pixels a side; an empty
    // image: none.
    virtual void SetCoverArt(const wxImage& /*image*/) {}
    virtual void SetRepeatShuffle(bool /*shuffle*/, bool /*repeat*/) {}
    virtual void SetVolumeBalance(int /*volume*/, int /*balance*/) {}
    virtual void OnTick() {}
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
};

// Equalizer view.
class IEqualizerView
{
public:
    virtual ~IEqualizerView() = default;
    virtual void SetEqValue(int /*value*/, int /*index*/) {}
    virtual void SetStreamFormat(int /*sampleRate*/, int /*bitRate*/) {}
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
};

// Current playlist view.
class IPlaylistView
{
public:
    virtual ~IPlaylistView() = default;
    virtual void ShowCurrentRow(int /*index*/) {}
    virtual wxString GetCurrentRowText() const { return {}; }
    // The current row's track; nothing where no row is current.
    virtual TrackInfo GetCurrentTrack() const { return {}; }
    // True when the list holds no entry (false where the view cannot tell).
    virtual bool IsEmpty() const { return false; }
    virtual void TrimRows(int /*count*/) {}
    virtual void RemoveAllRows() {}
    // Parses the list into the document's scratch XML and stores its id as the playlist stamp.
    virtual void LoadItemsXml(const wxString& /*xml*/) {}
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
};

// Playlist editor of the playlist maker.
class IPlaylistEditorView
{
public:
    virtual ~IPlaylistEditorView() = default;
    virtual long AddArtist(pugi::xml_node /*artist*/, int /*position*/) { return 0; }
};

// The main frame as the document sees it.
class IFrame
{
public:
    virtual ~IFrame() = default;

    // Where posted commands and the play clock's ticks go (the frame window).
    virtual wxEvtHandler* GetEventTarget() = 0;

    // Posts a window command to the frame (Disconnect, auto-connect, zones arrived, ...).
    virtual void PostCommand(int id);

    // The connection is up / down: the frame tells its views and sets its title.
    virtual void OnConnectionUp() {}
    virtual void OnConnectionDown() {}

    // A large record is arriving: how much of it is in, in thousandths; -1 when it is done (or
    // the connection ended). Told at most ten times a second.
    virtual void ShowReceiveProgress(int /*permille*/) {}
    // What the title display shows in place of the title (empty: the title again), such as
    // "Reconnecting..." while the automatic tries run.
    virtual void ShowStatus(const wxString& /*text*/) {}

    virtual ITransportView& Transport() = 0;
    virtual IEqualizerView& Equalizer() = 0;
    virtual IPlaylistView& Playlist() = 0;
    virtual ISavedPlaylistsView& SavedPlaylists() = 0;
    virtual ILibraryTreeView& LibraryTree() = 0;
    virtual IPlaylistEditorView& Editor() = 0;
};
