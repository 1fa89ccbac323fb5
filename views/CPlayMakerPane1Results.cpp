// The tree showing a search's results, and the state of the items (open, selected, shown first)
// kept by their texts.
#include "views/CPlayMakerPane1.h"

#include "views/ListDecisions.h"

#include <algorithm>
#include <vector>

namespace {
std::string Utf8(const wxString& text) { return text.utf8_string(); }
} // namespace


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

void CPlayMakerPane1::CheckResultsEnd()
{
    if (!m_bShowingResults || !m_onResultsEnd)
        return;
    // The last row: the last child of the last child..., as far as they are open.
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    wxTreeItemId last = GetLastChild(root);
    while (last.IsOk() && IsExpanded(last) && GetLastChild(last).IsOk())
        last = GetLastChild(last);
    if (last.IsOk() && IsVisible(last))
        m_onResultsEnd();
}

void CPlayMakerPane1::ShowResults(const LibraryIndex& index, const SearchResult& result, bool more)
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
    StopFill();
    if (!m_bShowingResults) {
        DeleteAllItems();
        m_lazyAlbums.clear();
    }
    else if (!more)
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
    if (more)
        return;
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
    // While a large library goes in, they open once every artist is there.
    if (IsFilling()) {
        for (const wxString& name : names)
            m_keptOnFill.open.insert(Utf8(name));
        return;
    }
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

wxTreeItemId CPlayMakerPane1::FindPath(const std::string& path)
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
        // Only the results mark items the user closed: elsewhere a closed artist is all there is.
        if (!m_bShowingResults && !IsExpanded(a))
            continue;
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
    SelectAndShow(state);
}

void CPlayMakerPane1::SelectAndShow(const ViewState& state)
{
    const wxTreeItemId selected = FindPath(state.selected);
    if (selected.IsOk())
        SelectItem(selected);
    const wxTreeItemId top = FindPath(state.top);
    if (top.IsOk())
        ScrollTo(top);
}

