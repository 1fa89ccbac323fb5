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
std::string Utf8(const wxString& text) { return text.utf8_string(); }
} // namespace

CPlayMakerPane1::CPlayMakerPane1(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, size,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE),
      m_pHost(std::move(host)), m_dragTimer(this)
{
    ApplySkin();
    m_fillTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FillSlice(); });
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
        // Not passed on (no Skip): nothing above the tree wants it, and a large library's
        // items go by the ten thousand, each event otherwise climbing every parent window.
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
    // The results go on as the user reaches their end, by any way of scrolling.
    for (const auto& type : {wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                             wxEVT_SCROLLWIN_THUMBRELEASE, wxEVT_SCROLLWIN_BOTTOM})
        Bind(type, [this](wxScrollWinEvent& e) {
            e.Skip();
            CallAfter([this] { CheckResultsEnd(); });
        });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        e.Skip();
        CallAfter([this] { CheckResultsEnd(); });
    });
    Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
        e.Skip();
        CallAfter([this] { CheckResultsEnd(); });
    });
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
    m_fillTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    // The items go while this pane is whole: their deletion events reach its members.
    DeleteAllItems();
    SetImageList(nullptr);
}

wxTreeItemId CPlayMakerPane1::Root()
{
    // DeleteAllItems removes the hidden root too, so code that refills the tree gets its root
    // here, made again when missing.
    wxTreeItemId root = GetRootItem();
    return root.IsOk() ? root : AddRoot(wxString());
}

void CPlayMakerPane1::Report(long code) const { ZMessageBox(XmlErrorText(code), wxOK | wxICON_ERROR); }

// Looked up on each use rather than stored. The result is null when the host's window is not this
// kind of editor, and callers must check for that.
CPlayMakerPane2* CPlayMakerPane1::Editor() const { return dynamic_cast<CPlayMakerPane2*>(m_pHost->GetEditorWindow()); }

int CPlayMakerPane1::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b)
{
    if (!m_sortKeys.empty()) {
        const auto ka = m_sortKeys.find(a.GetID()), kb = m_sortKeys.find(b.GetID());
        if (ka != m_sortKeys.end() && kb != m_sortKeys.end())
            return ka->second.compare(kb->second);
    }
    return CompareNoCase(Utf8(GetItemText(a)), Utf8(GetItemText(b)));
}

wxTreeItemId CPlayMakerPane1::FindArtist(const wxString& name)
{
    const std::string key = Utf8(name);
    auto found = m_artists.find(key);
    if (found == m_artists.end() && IsFilling()) {
        FinishFill();
        found = m_artists.find(key);
    }
    return found == m_artists.end() ? wxTreeItemId() : found->second;
}

wxTreeItemId CPlayMakerPane1::FindChild(const wxTreeItemId& parent, const wxString& text)
{
    if (parent.IsOk() && GetItemParent(parent) == GetRootItem())
        EnsureAlbums(parent);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie))
        if (GetItemText(child) == text)
            return child;
    return wxTreeItemId();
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
    EnsureAlbums(item);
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
    // A leaf is added at the end of the editor; an item with children is opened or closed instead.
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
    // The item's place in the tree decides its kind: under the root it is an artist, with children
    // an album, otherwise a track. The texts on the way up then find the XML node that the editor
    // receives.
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
