// The views that show the library, as the library document reaches them while it merges an
// update. Every operation has a harmless default, as in link/IFrame.h.
#pragma once

#include <pugixml.hpp>
#include <wx/string.h>

// Saved playlists view.
class ISavedPlaylistsView
{
public:
    virtual ~ISavedPlaylistsView() = default;
    virtual void AddSavedPlaylist(const wxString& /*title*/, int /*id*/) {}
    virtual void FillFromLibrary() {}
    // Takes the child nodes of an update's Playlists element.
    virtual long AddPlaylists(pugi::xml_node /*playlists*/) { return 0; }
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
};

// Library tree of the playlist maker. Operations return the XML component's result codes.
class ILibraryTreeView
{
public:
    virtual ~ILibraryTreeView() = default;
    virtual void FillFromLibrary() {}
    virtual long RefreshArtist(const wxString& /*name*/, const wxString& /*xml*/) { return 0; }
    virtual long MergeArtist(pugi::xml_node /*artist*/) { return 0; }
    virtual void SortArtists() {}
    // The library's index for finding is in (it is built after the library is shown).
    virtual void SearchIndexReady() {}
};
