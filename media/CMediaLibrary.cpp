// Stand-in bodies until the XML component lands.
#include "media/CMediaLibrary.h"

class CXmlDocument
{
};

CMediaLibrary::CMediaLibrary() = default;
CMediaLibrary::~CMediaLibrary() = default;
XmlResult CMediaLibrary::CreateLibrary() { return XML_OK; }
XmlResult CMediaLibrary::CreateScratch() { return XML_OK; }
XmlResult CMediaLibrary::LoadLibraryXml(const wxString&) { return XML_OK; }
XmlResult CMediaLibrary::ReplaceArtist(const wxString&, const wxString&, pugi::xml_node&) { return XML_FALSE; }
XmlResult CMediaLibrary::CompareLibraryId(const wxString&, int& differs)
{
    differs = 0;
    return XML_OK;
}
XmlResult CMediaLibrary::SetLibraryId(const wxString&) { return XML_OK; }
XmlResult CMediaLibrary::MergeUpdate(const wxString&, ILibraryTreeView&, ISavedPlaylistsView&) { return XML_OK; }
XmlResult CMediaLibrary::DropTracks() { return XML_OK; }
