// CMediaLibrary: the library and scratch XML documents the client holds in memory, and the
// operations on the library. The document (CZandrelDoc) is one.
//
// Every operation returns the XML component's result code; any failure has already been
// reported (message box with the error icon and the text of the code) when it returns.
#pragma once

#include "media/XmlResult.h"

#include <pugixml.hpp>
#include <wx/string.h>

#include <memory>

class CXmlDocument;
class ILibraryTreeView;
class ISavedPlaylistsView;

class CMediaLibrary
{
public:
    CMediaLibrary(); // CreateLibrary, then CreateScratch
    virtual ~CMediaLibrary();

    XmlResult CreateLibrary();
    XmlResult CreateScratch();
    XmlResult LoadLibraryXml(const wxString& xml);
    XmlResult ReplaceArtist(const wxString& name, const wxString& xml, pugi::xml_node& newArtist);
    XmlResult CompareLibraryId(const wxString& id, int& differs);
    XmlResult SetLibraryId(const wxString& id);
    // Calls tree.MergeArtist per artist, tree.SortArtists and playlists.AddPlaylists.
    XmlResult MergeUpdate(const wxString& xml, ILibraryTreeView& tree, ISavedPlaylistsView& playlists);
    XmlResult DropTracks();

    // Lookups in the library for the views, by name and title compared as data (any text is
    // safe). They report nothing: XML_FALSE when not found, XML_E_NODOCUMENT without a library.
    XmlResult SelectMusic(pugi::xml_node& music) const;                       // */Music
    XmlResult SelectArtist(const wxString& name, pugi::xml_node& artist) const; // */Music/Artist[@name=..]
    XmlResult SelectAlbum(const wxString& name, const wxString& title, pugi::xml_node& album) const;
    XmlResult SelectTrack(const wxString& name, const wxString& album, const wxString& title,
                          pugi::xml_node& track) const;

    CXmlDocument* GetLibrary() const { return m_pLibrary.get(); }
    CXmlDocument* GetScratch() const { return m_pScratch.get(); }

private:
    XmlResult Report(XmlResult code) const;

    std::unique_ptr<CXmlDocument> m_pLibrary;
    std::unique_ptr<CXmlDocument> m_pScratch;
};
