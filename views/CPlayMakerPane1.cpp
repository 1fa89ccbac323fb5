#include "views/CPlayMakerPane1.h"

#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "media/CXmlDocument.h"
#include "media/LibraryNames.h"
#include "skin/SkinNames.h"
#include "views/CDragImage.h"
#include "views/CPlayMakerPane2.h"
#include "views/ContextMenu.h"
#include "views/LibraryIcons.h"
#include "views/ListDecisions.h"
#include "views/ListLook.h"

#include <wx/imaglist.h>

#include <algorithm>
#include <vector>

using namespace LibraryNames;

namespace {
// The drag's timer: the picture follows the pointer at this pace (the toolkit does not send a
// captured pointer's moves over the application's other windows), and the editor scrolls on
// every sixth tick, one line per 150 ms.
const int kDragTimerMs = 25;
const int kTicksPerScroll = 6;

std::string Utf8(const wxString& text) { return text.utf8_string(); }
} // namespace

CPlayMakerPane1::CPlayMakerPane1(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, size,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE),
      m_pHost(std::move(host)), m_dragTimer(this)
{
    ApplySkin();
    m_pLongPress = std::make_unique<CLongPress>(*this, [this](const wxPoint& p) { OnLongPress(p); });
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CPlayMakerPane1::OnExpanding, this);
    Bind(wxEVT_TREE_ITEM_COLLAPSING, &CPlayMakerPane1::OnCollapsing, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CPlayMakerPane1::OnActivated, this);
    Bind(wxEVT_TREE_BEGIN_DRAG, &CPlayMakerPane1::OnBeginDrag, this);
    Bind(wxEVT_TREE_DELETE_ITEM, [this](wxTreeEvent& e) {
        // Item handles kept across events must not outlive their items.
        if (e.GetItem() == m_contextItem)
            m_contextItem = wxTreeItemId();
        if (m_bDragging && e.GetItem() == m_dragItem)
            EndDrag();
        e.Skip();
    });
    Bind(wxEVT_MENU, &CPlayMakerPane1::OnMenu, this);
    Bind(wxEVT_LEFT_DOWN, &CPlayMakerPane1::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CPlayMakerPane1::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CPlayMakerPane1::OnMotion, this);
    Bind(wxEVT_RIGHT_UP, &CPlayMakerPane1::OnRightUp, this);
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
        NoteSelectionAtPress();
        e.Skip();
    });
    Bind(wxEVT_TIMER, &CPlayMakerPane1::OnDragTimer, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPlayMakerPane1::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // Escape takes the dragged item back: the release then adds nothing.
        if (m_bDragging && e.GetKeyCode() == WXK_ESCAPE) {
            CancelDrag();
            return;
        }
        e.Skip();
    });
    FillFromLibrary();
}

CPlayMakerPane1::~CPlayMakerPane1()
{
    m_dragTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    // The items go while this pane is whole: their deletion events reach its members.
    DeleteAllItems();
    SetImageList(nullptr);
}

wxTreeItemId CPlayMakerPane1::Root()
{
    wxTreeItemId root = GetRootItem();
    return root.IsOk() ? root : AddRoot(wxString());
}

void CPlayMakerPane1::Report(long code) const { ZMessageBox(XmlErrorText(code), wxOK | wxICON_ERROR); }

CPlayMakerPane2* CPlayMakerPane1::Editor() const { return dynamic_cast<CPlayMakerPane2*>(m_pHost->GetEditorWindow()); }

int CPlayMakerPane1::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b)
{
    return CompareNoCase(Utf8(GetItemText(a)), Utf8(GetItemText(b)));
}

wxTreeItemId CPlayMakerPane1::FindArtist(const wxString& name) const
{
    const auto found = m_artists.find(Utf8(name));
    return found == m_artists.end() ? wxTreeItemId() : found->second;
}

wxTreeItemId CPlayMakerPane1::FindChild(const wxTreeItemId& parent, const wxString& text) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie))
        if (GetItemText(child) == text)
            return child;
    return wxTreeItemId();
}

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

void CPlayMakerPane1::OnExpanding(wxTreeEvent& event)
{
    if (m_opening == Opening::Results)
        return;
    const wxTreeItemId item = event.GetItem();
    const wxTreeItemId parent = GetItemParent(item);
    if (parent != GetRootItem()) {
        EnsureVisible(parent);
        return;
    }
    // One request at most: the loop stops at the first album that is not loaded from the
    // document; the artist's reply refreshes every album. A restored opening asks nothing.
    const bool mayAsk = m_opening == Opening::User;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId album = GetFirstChild(item, cookie); album.IsOk(); album = GetNextChild(item, cookie))
        if (!ItemHasChildren(album) && LoadAlbumTracks(album, mayAsk) != Load::Success && mayAsk)
            break;
}

void CPlayMakerPane1::OnCollapsing(wxTreeEvent& event)
{
    if (m_opening == Opening::Results)
        return; // the results close what they no longer hold open, tracks and all
    const wxTreeItemId item = event.GetItem();
    const wxTreeItemId parent = GetItemParent(item);
    if (parent != GetRootItem()) {
        EnsureVisible(parent);
        return;
    }
    // The tracks go; they come back from the document on the next opening.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId album = GetFirstChild(item, cookie); album.IsOk(); album = GetNextChild(item, cookie))
        DeleteChildren(album);
}

void CPlayMakerPane1::OnActivated(wxTreeEvent&)
{
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk())
        return;
    if (!ItemHasChildren(item))
        AddToEditor(item, -1);
    else
        Toggle(item);
}

void CPlayMakerPane1::AddToEditor(const wxTreeItemId& item, int position)
{
    CPlayMakerPane2* editor = Editor();
    if (!editor || !item.IsOk())
        return;
    CZandrelDoc& doc = m_pHost->GetDocument();
    const wxTreeItemId parent = GetItemParent(item);
    const wxTreeItemId root = GetRootItem();
    pugi::xml_node node;
    long hr;
    if (parent == root) {
        if ((hr = doc.SelectArtist(GetItemText(item), node)) == XML_OK)
            hr = editor->AddArtistFromLibrary(node, position);
    } else if (ItemHasChildren(item)) {
        if ((hr = doc.SelectAlbum(GetItemText(parent), GetItemText(item), node)) == XML_OK)
            hr = editor->AddAlbum(node, position);
    } else {
        // An album whose tracks are not loaded is taken for a track and finds nothing.
        const wxTreeItemId grand = GetItemParent(parent);
        const wxString artist = grand.IsOk() && grand != root ? GetItemText(grand) : wxString();
        if ((hr = doc.SelectTrack(artist, GetItemText(parent), GetItemText(item), node)) == XML_OK)
            hr = editor->AddTrack(node, position);
    }
    // Not found, and the failure that follows a request to the server, are silent.
    if (hr != XML_OK && hr != XML_FALSE && hr != XML_E_FAIL)
        Report(hr);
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

// Search results ------------------------------------------------------------------------------

namespace {
// One item the results show: its text, whether it matched, whether it is open, what it holds.
struct ResultNode
{
    wxString text;
    bool bold = false;
    bool open = false;
    std::vector<ResultNode> children;
};

ResultNode* FindNode(std::vector<ResultNode>& nodes, const wxString& text)
{
    for (ResultNode& node : nodes)
        if (node.text == text)
            return &node;
    return nullptr;
}

// The results as items: a matching artist brings all its albums, a matching album all its
// tracks; the artists and albums holding other matches are open.
std::vector<ResultNode> ResultNodes(const LibraryIndex& index, const SearchResult& result)
{
    auto text = [](std::string_view utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); };
    std::vector<ResultNode> artists;
    int lastArtist = -1, lastAlbum = -1;
    bool albumsListed = false; // the current artist's albums are all there
    bool albumFilled = false;  // the current album's tracks are all there
    ResultNode* album = nullptr;
    for (const SearchHit& hit : result.hits) {
        if (hit.artist != lastArtist) {
            lastArtist = hit.artist;
            lastAlbum = -1;
            artists.push_back(ResultNode{text(index.ArtistName(hit.artist)), false, false, {}});
            albumsListed = false;
        }
        ResultNode& artist = artists.back();
        if (hit.album < 0) {
            artist.bold = true;
            for (int b = 0; b < index.AlbumCount(hit.artist); ++b)
                artist.children.push_back(ResultNode{text(index.AlbumTitle(hit.artist, b)), false, false, {}});
            albumsListed = true;
            continue;
        }
        if (hit.album != lastAlbum) {
            lastAlbum = hit.album;
            wxString title = text(index.AlbumTitle(hit.artist, hit.album));
            album = albumsListed ? FindNode(artist.children, title) : nullptr;
            if (album == nullptr) {
                artist.children.push_back(ResultNode{std::move(title), false, false, {}});
                album = &artist.children.back();
            }
            albumFilled = false;
            artist.open = true;
        }
        if (hit.track < 0) {
            album->bold = true;
            for (int t = 0; t < index.TrackCount(hit.artist, hit.album); ++t)
                album->children.push_back(ResultNode{text(index.TrackTitle(hit.artist, hit.album, t)), false, false, {}});
            albumFilled = true;
            continue;
        }
        wxString title = text(index.TrackTitle(hit.artist, hit.album, hit.track));
        ResultNode* track = albumFilled ? FindNode(album->children, title) : nullptr;
        if (track == nullptr) {
            album->children.push_back(ResultNode{std::move(title), false, false, {}});
            track = &album->children.back();
        }
        track->bold = true;
        album->open = true;
    }
    return artists;
}
} // namespace

wxTreeItemId CPlayMakerPane1::SyncChild(const wxTreeItemId& parent, std::vector<wxTreeItemId>& existing,
                                        std::size_t& next, const wxTreeItemId& previous, const wxString& text, int icon)
{
    // The first item of this text at or after the next unused one is kept, those before it go:
    // a kept item keeps its measured size, which the toolkit would otherwise take again.
    for (std::size_t k = next; k < existing.size(); ++k) {
        if (GetItemText(existing[k]) != text)
            continue;
        for (std::size_t d = next; d < k; ++d)
            Delete(existing[d]);
        next = k + 1;
        return existing[k];
    }
    return previous.IsOk() ? InsertItem(parent, previous, text, icon, icon)
                           : InsertItem(parent, std::size_t(0), text, icon, icon);
}

std::vector<wxTreeItemId> CPlayMakerPane1::ChildrenOf(const wxTreeItemId& parent) const
{
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(parent, cookie); c.IsOk(); c = GetNextChild(parent, cookie))
        children.push_back(c);
    return children;
}

void CPlayMakerPane1::ShowResults(const LibraryIndex& index, const SearchResult& result)
{
    if (m_bDragging)
        EndDrag();
    m_contextItem = wxTreeItemId();
    std::vector<ResultNode> artists = ResultNodes(index, result);
    // The artists in the tree's order (as a sort of the items gives it); the map of names
    // takes the first of a name in the library's order.
    std::vector<std::size_t> order(artists.size());
    std::vector<std::string> keys(artists.size());
    for (std::size_t i = 0; i < artists.size(); ++i) {
        order[i] = i;
        keys[i] = Utf8(artists[i].text);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return CompareNoCase(keys[a], keys[b]) < 0; });

    Freeze();
    // The items of the results shown before are changed into the new ones (typing changes
    // little at a time); the whole library's items all go.
    if (!m_bShowingResults)
        DeleteAllItems();
    else
        Unselect(); // as when the items were all replaced: nothing selected
    m_bShowingResults = true;
    m_artists.clear();
    const wxTreeItemId root = Root();
    struct Placed
    {
        wxTreeItemId item;
        const ResultNode* node;
    };
    std::vector<Placed> placed; // every artist and album, for their bold and opening
    std::vector<wxTreeItemId> artistItems(artists.size());
    std::vector<wxTreeItemId> existingArtists = ChildrenOf(root);
    std::size_t nextArtist = 0;
    wxTreeItemId previousArtist;
    for (std::size_t i : order) {
        const ResultNode& artist = artists[i];
        const wxTreeItemId artistItem = SyncChild(root, existingArtists, nextArtist, previousArtist, artist.text, kArtistIcon);
        previousArtist = artistItem;
        artistItems[i] = artistItem;
        placed.push_back(Placed{artistItem, &artist});
        std::vector<wxTreeItemId> existingAlbums = ChildrenOf(artistItem);
        std::size_t nextAlbum = 0;
        wxTreeItemId previousAlbum;
        for (const ResultNode& album : artist.children) {
            const wxTreeItemId albumItem = SyncChild(artistItem, existingAlbums, nextAlbum, previousAlbum, album.text, kAlbumIcon);
            previousAlbum = albumItem;
            placed.push_back(Placed{albumItem, &album});
            std::vector<wxTreeItemId> existingTracks = ChildrenOf(albumItem);
            std::size_t nextTrack = 0;
            wxTreeItemId previousTrack;
            for (const ResultNode& track : album.children) {
                const wxTreeItemId trackItem = SyncChild(albumItem, existingTracks, nextTrack, previousTrack, track.text, kTrackIcon);
                previousTrack = trackItem;
                if (IsBold(trackItem) != track.bold)
                    SetItemBold(trackItem, track.bold);
            }
            for (std::size_t d = nextTrack; d < existingTracks.size(); ++d)
                Delete(existingTracks[d]);
        }
        for (std::size_t d = nextAlbum; d < existingAlbums.size(); ++d)
            Delete(existingAlbums[d]);
    }
    for (std::size_t d = nextArtist; d < existingArtists.size(); ++d)
        Delete(existingArtists[d]);
    for (std::size_t i = 0; i < artists.size(); ++i)
        m_artists.emplace(keys[i], artistItems[i]);

    // Bold where they matched; open where they hold matches, every other item closed.
    m_opening = Opening::Results;
    m_resultsOpened.clear();
    for (const Placed& p : placed) {
        if (IsBold(p.item) != p.node->bold)
            SetItemBold(p.item, p.node->bold);
        if (p.node->open) {
            if (!IsExpanded(p.item))
                Expand(p.item);
            m_resultsOpened.insert(PathOf(p.item));
        } else if (IsExpanded(p.item)) {
            Collapse(p.item);
        }
    }
    m_opening = Opening::User;
    Thaw();
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = GetFirstChild(root, cookie);
    if (first.IsOk())
        ScrollTo(first);
}

std::vector<wxString> CPlayMakerPane1::GetOpenArtists() const
{
    std::vector<wxString> names;
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return names;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId a = GetFirstChild(root, cookie); a.IsOk(); a = GetNextChild(root, cookie))
        if (IsExpanded(a))
            names.push_back(GetItemText(a));
    return names;
}

void CPlayMakerPane1::OpenArtists(const std::vector<wxString>& names)
{
    for (const wxString& name : names) {
        const wxTreeItemId item = FindArtist(name);
        if (item.IsOk())
            Expand(item);
    }
}

namespace {
// Joins an item's texts from its artist down; XML text cannot hold this character.
const char kPathSeparator = '\x1f';
} // namespace

std::string CPlayMakerPane1::PathOf(const wxTreeItemId& item) const
{
    std::vector<std::string> texts;
    const wxTreeItemId root = GetRootItem();
    for (wxTreeItemId at = item; at.IsOk() && at != root; at = GetItemParent(at))
        texts.push_back(Utf8(GetItemText(at)));
    std::string path;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        if (!path.empty())
            path += kPathSeparator;
        path += *it;
    }
    return path;
}

wxTreeItemId CPlayMakerPane1::FindPath(const std::string& path) const
{
    if (path.empty())
        return wxTreeItemId();
    std::size_t start = 0;
    std::size_t end = path.find(kPathSeparator);
    wxTreeItemId item = FindArtist(wxString::FromUTF8(path.substr(0, end)));
    while (item.IsOk() && end != std::string::npos) {
        start = end + 1;
        end = path.find(kPathSeparator, start);
        item = FindChild(item, wxString::FromUTF8(path.substr(start, end == std::string::npos ? end : end - start)));
    }
    return item;
}

CPlayMakerPane1::ViewState CPlayMakerPane1::GetViewState() const
{
    ViewState state;
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return state;
    // Closed counts only where the results had opened the item: the user closed it. An item
    // the results left closed may be opened by the next results (a new match inside it).
    auto note = [&](const wxTreeItemId& item) {
        std::string path = PathOf(item);
        if (IsExpanded(item))
            state.open.insert(std::move(path));
        else if (m_resultsOpened.count(path))
            state.closed.insert(std::move(path));
    };
    wxTreeItemIdValue artists;
    for (wxTreeItemId a = GetFirstChild(root, artists); a.IsOk(); a = GetNextChild(root, artists)) {
        note(a);
        wxTreeItemIdValue albums;
        for (wxTreeItemId b = GetFirstChild(a, albums); b.IsOk(); b = GetNextChild(a, albums))
            if (ItemHasChildren(b))
                note(b);
    }
    const wxTreeItemId selected = GetSelection();
    if (selected.IsOk() && selected != root)
        state.selected = PathOf(selected);
    const wxTreeItemId top = GetFirstVisibleItem();
    if (top.IsOk() && top != root)
        state.top = PathOf(top);
    return state;
}

void CPlayMakerPane1::RestoreViewState(const ViewState& state)
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    Freeze();
    m_opening = Opening::Restore;
    auto apply = [&](const wxTreeItemId& item) {
        const std::string path = PathOf(item);
        if (!IsExpanded(item) && state.open.count(path))
            Expand(item);
        else if (IsExpanded(item) && state.closed.count(path))
            Collapse(item);
    };
    wxTreeItemIdValue artists;
    for (wxTreeItemId a = GetFirstChild(root, artists); a.IsOk(); a = GetNextChild(root, artists)) {
        apply(a); // an artist opened here loads its albums' tracks first
        wxTreeItemIdValue albums;
        for (wxTreeItemId b = GetFirstChild(a, albums); b.IsOk(); b = GetNextChild(a, albums))
            if (ItemHasChildren(b))
                apply(b);
    }
    m_opening = Opening::User;
    Thaw();
    const wxTreeItemId selected = FindPath(state.selected);
    if (selected.IsOk())
        SelectItem(selected);
    const wxTreeItemId top = FindPath(state.top);
    if (top.IsOk())
        ScrollTo(top);
}

// Long press and its popup -------------------------------------------------------------------

void CPlayMakerPane1::OnLeftDown(wxMouseEvent& event)
{
    NoteSelectionAtPress();
    m_pLongPress->LeftDown(event.GetPosition());
    event.Skip();
}

bool CPlayMakerPane1::SendAutoScrollEvents(wxScrollWinEvent& event) const
{
    return !m_bDragging && wxTreeCtrl::SendAutoScrollEvents(event);
}

void CPlayMakerPane1::OnLeftUp(wxMouseEvent& event)
{
    if (m_bDragging) {
        Drop(ClientToScreen(event.GetPosition()));
        return;
    }
    // The release that ends a long press is not a tap: the tree must not select on it.
    const bool held = m_pLongPress->Fired();
    m_pLongPress->LeftUp();
    if (!held)
        event.Skip();
}

void CPlayMakerPane1::NoteSelectionAtPress()
{
    const wxTreeItemId selected = GetSelection();
    // The single-selection tree answers with its current item even when that is not selected.
    m_strSelectedAtPress = selected.IsOk() && IsSelected(selected) ? PathOf(selected) : std::string();
}

void CPlayMakerPane1::OnMotion(wxMouseEvent& event)
{
    if (m_bDragging) {
        // Where the pointer really is: motion events made up by the toolkit carry old places.
        DragMove(wxGetMousePosition());
        return;
    }
    m_pLongPress->Motion(event.GetPosition());
    event.Skip();
}

void CPlayMakerPane1::OnRightUp(wxMouseEvent& event) { m_pLongPress->RightUp(event.GetPosition()); }

void CPlayMakerPane1::OnLongPress(const wxPoint& screenPoint)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(ScreenToClient(screenPoint), flags);
    // The whole line of an item answers, beside its label too.
    if (!item.IsOk() || !(flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL |
                                   wxTREE_HITTEST_ONITEMSTATEICON | wxTREE_HITTEST_ONITEMRIGHT)))
        return;
    m_contextItem = item;
    // Both by their texts: the popup's loop goes on handling records, which may replace the
    // items (an artist's tracks arriving).
    const std::string context = PathOf(item);
    SelectItem(item);
    m_bPopupOpen = true;
    const int command = ShowContextPopup(*this, 0, ScreenToClient(screenPoint));
    m_bPopupOpen = false;
    m_contextItem = FindPath(context);
    // The highlight goes back where it was before the press, to no item when none was
    // selected (the tree itself selects the pressed item on the press).
    const wxTreeItemId back = FindPath(m_strSelectedAtPress);
    if (back.IsOk())
        SelectItem(back);
    else
        UnselectAll();
    if (command == ID_ADD_TO_EDITOR && m_contextItem.IsOk()) {
        wxCommandEvent add(wxEVT_MENU, ID_ADD_TO_EDITOR);
        ProcessWindowEvent(add);
    }
}

void CPlayMakerPane1::OnMenu(wxCommandEvent& event)
{
    if (CommandForMenuId(event.GetId()) != ID_ADD_TO_EDITOR) {
        event.Skip();
        return;
    }
    const wxTreeItemId item = m_contextItem.IsOk() ? m_contextItem : GetSelection();
    m_contextItem = wxTreeItemId();
    if (item.IsOk())
        AddToEditor(item, -1);
}

// Drag into the editor -------------------------------------------------------------------------

void CPlayMakerPane1::OnBeginDrag(wxTreeEvent& event)
{
    m_nDropRow = 0;
    m_dragItem = event.GetItem();
    m_pLongPress->Cancel();
    if (!m_dragItem.IsOk())
        return;
    const wxPoint p = event.GetPoint();
    m_pDragImage = std::make_unique<CDragImage>(this, CDragImage::TreeItemPicture(*this, m_dragItem));
    if (!m_pDragImage->IsOk()) {
        m_pDragImage.reset();
        return;
    }
    m_bDragging = true;
    m_ptLast = ClientToScreen(p);
    m_pDragImage->Show(m_ptLast);
    if (!HasCapture())
        CaptureMouse();
    m_dragTimer.Start(kDragTimerMs);
}

void CPlayMakerPane1::DragMove(const wxPoint& screen)
{
    m_ptLast = screen;
    if (m_pDragImage)
        m_pDragImage->Move(screen);
    CPlayMakerPane2* editor = Editor();
    if (!editor)
        return;
    int flags = 0;
    const int row = editor->HitTestRow(editor->GetRowWindow()->ScreenToClient(screen), flags);
    if (row < 0 || row < editor->GetTopRow()) {
        // Over the editor below its rows the tracks go at the end: the line shows there.
        const wxPoint inEditor = editor->GetRowWindow()->ScreenToClient(screen);
        const bool over = wxRect(editor->GetRowWindow()->GetClientSize()).Contains(inEditor);
        editor->ShowDropLine(over && row < 0 ? editor->GetRowCount() : -1);
        m_nDropRow = -1;
        return;
    }
    if (row != m_nDropRow) {
        m_nDropRow = row;
        editor->ShowDropRow(row); // the insertion line above it
        editor->Update();
    }
}

void CPlayMakerPane1::OnDragTimer(wxTimerEvent&)
{
    CPlayMakerPane2* editor = Editor();
    if (!m_bDragging || !editor)
        return;
    const wxMouseState mouse = wxGetMouseState();
    if (!mouse.LeftIsDown()) {
        Drop(mouse.GetPosition()); // released over another window
        return;
    }
    if (mouse.GetPosition() != m_ptLast)
        DragMove(mouse.GetPosition());
    ++m_nTicks;
    const wxPoint p = editor->GetRowWindow()->ScreenToClient(m_ptLast);
    if (!wxRect(editor->GetRowWindow()->GetClientSize()).Contains(p))
        return;
    if (m_nTicks % kTicksPerScroll != 0)
        return;
    int flags = 0;
    const int row = editor->HitTestRow(p, flags);
    const int top = editor->GetTopRow(), page = editor->GetRowsPerPage();
    int drop = -2;
    if (row >= 0 && row == top && top > 0) {
        editor->EnsureVisible(top - 1);
        drop = top - 1;
    } else if (row >= 0 && row == top + page && row + 1 < editor->GetRowCount()) {
        editor->EnsureVisible(top + page); // one line down
        drop = row + 1;
    }
    if (drop >= -1) {
        m_nDropRow = drop;
        editor->ShowDropRow(drop);
        editor->Update();
    }
}

void CPlayMakerPane1::CancelDrag()
{
    EndDrag();
    if (CPlayMakerPane2* editor = Editor())
        editor->ShowDropRow(-1);
}

void CPlayMakerPane1::EndDrag()
{
    m_dragTimer.Stop();
    m_bDragging = false;
    m_pDragImage.reset();
    if (HasCapture())
        ReleaseMouse();
}

void CPlayMakerPane1::Drop(const wxPoint& screen)
{
    const wxTreeItemId item = m_dragItem;
    const int drop = m_nDropRow;
    EndDrag();
    CPlayMakerPane2* editor = Editor();
    if (!editor || !item.IsOk())
        return;
    editor->ShowDropRow(-1);
    // Released over the editor: the item's tracks go in before the drop row (-1: at the end).
    const wxPoint p = editor->GetRowWindow()->ScreenToClient(screen);
    if (editor->GetRowWindow()->IsShownOnScreen() && wxRect(editor->GetRowWindow()->GetClientSize()).Contains(p))
        AddToEditor(item, drop);
}

void CPlayMakerPane1::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_bDragging)
        EndDrag();
}

void CPlayMakerPane1::ApplySkin()
{
    // The tree shares the current playlist's colours.
    const ListColours colours = FindListColours(m_pHost->GetSkin(), SkinNames::PlaylistBackground);
    UseSkinSelection(*this, [select = colours.select] { return select; });
    SetBackgroundColour(colours.back);
    SetForegroundColour(colours.text);
    // The icons and the font (so the rows) grow with the zoom.
    const int zoom = m_pHost->GetZoom();
    if (!m_pIcons || m_nIconZoom != zoom) {
        std::unique_ptr<wxImageList> icons = CreateLibraryIcons(zoom);
        SetImageList(icons.get());
        m_pIcons = std::move(icons);
        m_nIconZoom = zoom;
    }
    ApplyListFont(*this, zoom);
    Refresh();
}
