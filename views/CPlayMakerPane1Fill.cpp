// The tree's filling from the library document: artists and albums, the tracks of an opened
// artist, and what updates and artist replies change.
#include "views/CPlayMakerPane1.h"

#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "media/CXmlDocument.h"
#include "media/LibraryNames.h"
#include "views/ListDecisions.h"

#include <algorithm>
#include <vector>

using namespace LibraryNames;

namespace {
std::string Utf8(const wxString& text) { return text.utf8_string(); }
} // namespace

void CPlayMakerPane1::FillFromLibrary()
{
    if (m_bDragging)
        EndDrag();
    m_contextItem = wxTreeItemId();
    m_bShowingResults = false;
    m_resultsOpened.clear();
    Freeze();
    DeleteAllItems();
    m_artists.clear();
    const wxTreeItemId root = Root();
    pugi::xml_node music;
    XmlResult hr = m_pHost->GetDocument().SelectMusic(music);
    if (hr != XML_OK) {
        Thaw();
        Report(hr);
        return;
    }
    struct Artist
    {
        std::string key;
        std::string_view name;
        std::vector<std::string_view> albums;
    };
    // Read first, then sorted before they go in (the order a sort afterwards gives). A fault
    // stops the fill where it is: what was read before it goes in, in document order.
    std::vector<Artist> artists;
    for (pugi::xml_node node = music.first_child(); node && hr == XML_OK; node = node.next_sibling()) {
        std::string_view name;
        if ((hr = CXmlDocument::GetAttributeUtf8(node, kName, name)) != XML_OK)
            break;
        Artist& artist = artists.emplace_back(Artist{FoldCase(name), name, {}});
        for (pugi::xml_node album = node.first_child(); album; album = album.next_sibling()) {
            std::string_view title;
            if ((hr = CXmlDocument::GetAttributeUtf8(album, kTitle, title)) != XML_OK)
                break;
            artist.albums.push_back(title);
        }
    }
    if (hr == XML_OK)
        std::stable_sort(artists.begin(), artists.end(), [](const Artist& a, const Artist& b) { return a.key < b.key; });
    for (const Artist& artist : artists) {
        const wxTreeItemId item =
            AppendItem(root, wxString::FromUTF8(artist.name.data(), artist.name.size()), kArtistIcon, kArtistIcon);
        m_artists.emplace(std::string(artist.name), item);
        for (std::string_view title : artist.albums)
            AppendItem(item, wxString::FromUTF8(title.data(), title.size()), kAlbumIcon, kAlbumIcon);
    }
    Thaw();
    if (hr != XML_OK)
        Report(hr);
}

void CPlayMakerPane1::AppendTracks(const wxTreeItemId& albumItem, pugi::xml_node album, long& hr)
{
    hr = XML_OK;
    for (pugi::xml_node track = album.first_child(); track; track = track.next_sibling()) {
        wxString title;
        if ((hr = CXmlDocument::GetAttribute(track, kTitle, title)) != XML_OK)
            return;
        AppendItem(albumItem, title, kTrackIcon, kTrackIcon);
    }
}

CPlayMakerPane1::Load CPlayMakerPane1::LoadAlbumTracks(const wxTreeItemId& albumItem, bool mayAsk)
{
    const wxString artist = GetItemText(GetItemParent(albumItem));
    pugi::xml_node album;
    long hr = m_pHost->GetDocument().SelectAlbum(artist, GetItemText(albumItem), album);
    if (hr == XML_FALSE)
        return Load::NotFound;
    if (hr != XML_OK) {
        Report(hr);
        return Load::Failure;
    }
    if (!CXmlDocument::HasChildNodes(album)) {
        if (!mayAsk)
            return Load::NotFound;
        CMsg request(MSG_GET_ARTIST, 0, 0, artist);
        m_pHost->GetDocument().SendMsg(request);
        return Load::Requested;
    }
    AppendTracks(albumItem, album, hr);
    SortChildren(albumItem);
    if (hr != XML_OK) {
        Report(hr);
        return Load::Failure;
    }
    return Load::Success;
}


long CPlayMakerPane1::MergeArtist(pugi::xml_node artist)
{
    wxString name;
    long hr = CXmlDocument::GetAttribute(artist, kName, name);
    if (hr != XML_OK)
        return hr;
    if (m_bShowingResults) {
        // The results are built again from the document once the update is in: only the
        // node is read, the items are left alone and nothing is asked for.
        for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling()) {
            wxString title;
            if ((hr = CXmlDocument::GetAttribute(album, kTitle, title)) != XML_OK)
                return hr;
        }
        return XML_OK;
    }
    wxTreeItemId item = FindArtist(name);
    if (!item.IsOk()) {
        item = AppendItem(Root(), name, kArtistIcon, kArtistIcon);
        m_artists.emplace(Utf8(name), item);
    }
    for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling()) {
        wxString title;
        if ((hr = CXmlDocument::GetAttribute(album, kTitle, title)) != XML_OK)
            return hr;
        if (!FindChild(item, title).IsOk())
            AppendItem(item, title, kAlbumIcon, kAlbumIcon);
        if (IsExpanded(item)) {
            CMsg request(MSG_GET_ARTIST, 0, 0, name);
            m_pHost->GetDocument().SendMsg(request);
        }
    }
    return XML_OK;
}

void CPlayMakerPane1::SortArtists() { SortChildren(Root()); }

long CPlayMakerPane1::RefreshArtist(const wxString& name, const wxString& xml)
{
    pugi::xml_node artist;
    long hr = m_pHost->GetDocument().ReplaceArtist(name, xml, artist); // reports its own failures
    if (hr != XML_OK)
        return hr;
    if (m_bShowingResults)
        return XML_OK; // the results are built again from the document; they show only some albums
    for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling())
        if ((hr = RefreshAlbum(album)) != XML_OK) {
            Report(hr);
            return hr;
        }
    return XML_OK;
}

long CPlayMakerPane1::RefreshAlbum(pugi::xml_node album)
{
    wxString artist, title;
    long hr = CXmlDocument::GetAttribute(album.parent(), kName, artist);
    if (hr == XML_OK)
        hr = CXmlDocument::GetAttribute(album, kTitle, title);
    if (hr != XML_OK)
        return hr;
    const wxTreeItemId artistItem = FindArtist(artist);
    const wxTreeItemId albumItem = artistItem.IsOk() ? FindChild(artistItem, title) : wxTreeItemId();
    if (!albumItem.IsOk())
        return XML_E_FAIL;
    DeleteChildren(albumItem);
    AppendTracks(albumItem, album, hr);
    SortChildren(albumItem);
    return hr;
}

