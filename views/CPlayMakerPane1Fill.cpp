// The tree's filling from the library document: artists and albums, the tracks of an opened
// artist, and what updates and artist replies change.
#include "views/CPlayMakerPane1.h"

#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "media/ArtistOrder.h"
#include "media/CXmlDocument.h"
#include "media/LibraryNames.h"
#include "views/ListDecisions.h"

#include <algorithm>
#include <chrono>
#include <vector>

using namespace LibraryNames;

namespace {
std::string Utf8(const wxString& text) { return text.utf8_string(); }
} // namespace

namespace {
// A library of more artists than this goes in by slices of a few milliseconds, each artist's
// albums when it is first opened; a smaller one goes in at once, albums and all.
constexpr std::size_t kFillAtOnce = 1000;
constexpr auto kSliceTime = std::chrono::milliseconds(6);
const int kSlicePauseMs = 1;

std::size_t CountChildren(pugi::xml_node node, std::size_t limit)
{
    std::size_t n = 0;
    for (pugi::xml_node c = node.first_child(); c && n <= limit; c = c.next_sibling())
        ++n;
    return n;
}
} // namespace

void CPlayMakerPane1::FillFromLibrary()
{
    // The library sent again (a save gives it a new identifier): the user keeps the open
    // items, the selection and the place, wherever the new library has them.
    ViewState kept;
    if (!m_bShowingResults) {
        kept = IsFilling() ? std::move(m_keptOnFill) : GetViewState();
    }
    if (m_bDragging)
        EndDrag();
    m_contextItem = wxTreeItemId();
    m_bShowingResults = false;
    m_resultsOpened.clear();
    StopFill();
    Freeze();
    DeleteAllItems();
    m_artists.clear();
    m_lazyAlbums.clear();
    const wxTreeItemId root = Root();
    CMediaLibrary& library = m_pHost->GetDocument();
    pugi::xml_node music;
    XmlResult hr = library.SelectMusic(music);
    if (hr != XML_OK) {
        Thaw();
        Report(hr);
        return;
    }
    // A large library: the artists in order as the parse made them (or as they were made for
    // this same library before), added by slices.
    std::vector<OrderedArtist> order = library.TakeArtistOrder();
    if (order.empty() && m_orderGeneration == library.Generation())
        order.swap(m_order);
    if (order.empty() && CountChildren(music, kFillAtOnce) > kFillAtOnce)
        OrderArtists(music, order); // not made by the parse: here, still cheaper than the items
    m_order.clear();
    if (order.size() > kFillAtOnce) {
        Thaw();
        m_order = std::move(order);
        m_orderGeneration = library.Generation();
        m_nFillNext = 0;
        m_keptOnFill = std::move(kept);
        FillSlice();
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
    RestoreAfterReload(kept);
}

void CPlayMakerPane1::AddOrderedArtist(const wxTreeItemId& root, const OrderedArtist& artist)
{
    const wxTreeItemId item = AppendItem(root, wxString::FromUTF8(artist.name), kArtistIcon, kArtistIcon);
    m_artists.emplace(artist.name, item);
    if (artist.hasAlbums) {
        SetItemHasChildren(item, true);
        m_lazyAlbums.insert(item.GetID());
    }
}

void CPlayMakerPane1::FillSlice()
{
    // Measuring the new items' texts costs far more than adding them: each slice adds a number
    // of artists and lays them out at once, and the number follows what a slice took.
    const auto start = std::chrono::steady_clock::now();
    const wxTreeItemId root = Root();
    const std::size_t end = std::min(m_order.size(), m_nFillNext + m_nSliceArtists);
    while (m_nFillNext < end)
        AddOrderedArtist(root, m_order[m_nFillNext++]);
    DoDirtyProcessing(); // the control's own layout, which would otherwise run at its next idle time
    const auto took = std::chrono::steady_clock::now() - start;
    if (took < kSliceTime / 2)
        m_nSliceArtists = std::min<std::size_t>(m_nSliceArtists * 2, 4096);
    else if (took > kSliceTime)
        m_nSliceArtists = std::max<std::size_t>(m_nSliceArtists / 2, 16);
    if (IsFilling())
        m_fillTimer.StartOnce(kSlicePauseMs);
    else
        FillDone();
}

void CPlayMakerPane1::FinishFill()
{
    if (!IsFilling())
        return;
    m_fillTimer.Stop();
    Freeze();
    const wxTreeItemId root = Root();
    while (m_nFillNext < m_order.size())
        AddOrderedArtist(root, m_order[m_nFillNext++]);
    Thaw();
    FillDone();
}

void CPlayMakerPane1::StopFill()
{
    m_fillTimer.Stop();
    m_nFillNext = m_order.size();
    m_keptOnFill = ViewState();
}

void CPlayMakerPane1::FillDone()
{
    ViewState kept = std::move(m_keptOnFill);
    m_keptOnFill = ViewState();
    RestoreAfterReload(kept);
}

void CPlayMakerPane1::RestoreAfterReload(const ViewState& kept)
{
    if (kept.open.empty() && kept.selected.empty() && kept.top.empty())
        return;
    // Artists before their albums: a path comes after the paths it starts with. Opened as the
    // user opens them: tracks the new library lacks are asked for.
    for (const std::string& path : kept.open) {
        const wxTreeItemId item = FindPath(path);
        if (item.IsOk() && ItemHasChildren(item) && !IsExpanded(item))
            Expand(item);
    }
    SelectAndShow(kept);
}

bool CPlayMakerPane1::EnsureAlbums(const wxTreeItemId& artist)
{
    const auto pending = m_lazyAlbums.find(artist.GetID());
    if (pending == m_lazyAlbums.end())
        return true;
    m_lazyAlbums.erase(pending);
    pugi::xml_node node;
    long hr = m_pHost->GetDocument().SelectArtist(GetItemText(artist), node);
    if (hr != XML_OK)
        return false;
    for (pugi::xml_node album = node.first_child(); album; album = album.next_sibling()) {
        std::string_view title;
        if ((hr = CXmlDocument::GetAttributeUtf8(album, kTitle, title)) != XML_OK) {
            Report(hr);
            return false;
        }
        AppendItem(artist, wxString::FromUTF8(title.data(), title.size()), kAlbumIcon, kAlbumIcon);
    }
    return true;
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
    FinishFill(); // new artists go after all the others, for the sort
    wxTreeItemId item = FindArtist(name);
    if (!item.IsOk()) {
        item = AppendItem(Root(), name, kArtistIcon, kArtistIcon);
        m_artists.emplace(Utf8(name), item);
    }
    EnsureAlbums(item);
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

void CPlayMakerPane1::SortArtists()
{
    FinishFill();
    // Each name folded once, not at every comparison.
    const wxTreeItemId root = Root();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId a = GetFirstChild(root, cookie); a.IsOk(); a = GetNextChild(root, cookie))
        m_sortKeys.emplace(a.GetID(), FoldCase(Utf8(GetItemText(a))));
    SortChildren(root);
    m_sortKeys.clear();
}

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

