/*
 * Shows the saved playlists as control rows with a title column and a zero-width column that
 * carries the identifier. FillFromLibrary moves them out of the library document into the rows,
 * and AddSavedPlaylist adds single ones later; both paths refit and re-sort. Choosing only changes
 * the selection, while loading goes through a host command, and SendSelected turns the chosen
 * row's hidden identifier into the message. Disabling keeps the rows and paints their titles in
 * the background colour.
 */
#include "views/CPlaylistsView.h"

#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "media/CXmlDocument.h"
#include "media/LibraryNames.h"
#include "skin/SkinNames.h"

#include <algorithm>
#include <vector>

using namespace LibraryNames;

namespace {
const char kHeading[] = "PlayLists";
} // namespace

CPlaylistsView::CPlaylistsView(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host)
    : CRowList(parent, size, wxLC_NO_SORT_HEADER), m_pHost(std::move(host))
{
    SetSingleSelection(true);
    ApplySkin();
    InsertColumn(0, kHeading, wxLIST_FORMAT_LEFT);
    InsertColumn(1, wxString(), wxLIST_FORMAT_LEFT, 0);
    SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
    SetColumnWidth(1, 0);
}

CPlaylistsView::~CPlaylistsView() = default;

// An empty list has no titles to size by, so the heading sets the width then.
void CPlaylistsView::FitTitleColumn()
{
    SetColumnWidth(0, GetItemCount() > 0 ? wxLIST_AUTOSIZE : wxLIST_AUTOSIZE_USEHEADER);
    SetColumnWidth(1, 0); // the identifier stays hidden
}

// Each row goes in at the top, so a run of inserts stands in reverse order until SortByTitle is
// called.
void CPlaylistsView::InsertPlaylistRow(const wxString& title, const wxString& id)
{
    const long row = InsertItem(0, title);
    SetItem(row, 1, id);
}

// The old rows go first, so every early return leaves an empty view. As the playlists element is
// detached at the end, this fits a freshly loaded library; the rows are then the only copy.
void CPlaylistsView::FillFromLibrary()
{
    DeleteAllItems();
    CZandrelDoc& doc = m_pHost->GetDocument();
    CXmlDocument* library = doc.GetLibrary();
    pugi::xml_node playlists;
    if (!library || library->SelectPath({{"*"}, {kPlaylists}}, playlists) != XML_OK)
        return; // a library without saved playlists leaves the view empty
    AddPlaylists(playlists);
    // From now on the saved playlists live only here.
    CXmlDocument::RemoveChild(playlists.parent(), playlists);
}

long CPlaylistsView::AddPlaylists(pugi::xml_node playlists)
{
    for (pugi::xml_node node = playlists.first_child(); node; node = node.next_sibling()) {
        wxString title, id;
        XmlResult hr = CXmlDocument::GetAttribute(node, kTitle, title);
        // The identifier is read only after the title succeeded, so the code reported and returned
        // belongs to the first failure.
        if (hr == XML_OK)
            hr = CXmlDocument::GetAttribute(node, kId, id);
        if (hr != XML_OK) {
            // A malformed entry: what was added stays, unsorted.
            ZMessageBox(XmlErrorText(hr), wxOK | wxICON_ERROR);
            return hr;
        }
        InsertPlaylistRow(title, id);
    }
    FitTitleColumn();
    SortByTitle();
    return XML_OK;
}

void CPlaylistsView::AddSavedPlaylist(const wxString& title, int id)
{
    // A negative identifier is stored as 0. Titles are not checked for duplicates here;
    // HasSavedTitle answers that question.
    InsertPlaylistRow(title, wxString::Format("%d", id < 0 ? 0 : id));
    FitTitleColumn();
    SortByTitle();
}

// The control's sort callback sees item data, not rows, so each row is first numbered with its
// present position, which is also its index in the key table. With the keys "beta" and "alpha",
// comparing 0 with 1 gives 1 and the second row moves up. The numbering is redone on each call
// because the previous sort moved it along with the rows.
void CPlaylistsView::SortByTitle()
{
    const int n = GetRowCount();
    std::vector<std::string> keys(static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row) {
        keys[static_cast<std::size_t>(row)] = FoldCase(GetItemText(row, 0).utf8_string());
        SetItemData(row, row);
    }
    SortItems(
        [](wxIntPtr a, wxIntPtr b, wxIntPtr data) {
            const auto& k = *reinterpret_cast<const std::vector<std::string>*>(data);
            const int c = k[static_cast<std::size_t>(a)].compare(k[static_cast<std::size_t>(b)]);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        },
        reinterpret_cast<wxIntPtr>(&keys));
}

bool CPlaylistsView::HasChosenPlaylist() const { return m_bEnabled && GetSelectedItemCount() == 1; }

// Does nothing unless the list is enabled and exactly one row is selected. The mode goes to the
// server unchanged beside the identifier.
void CPlaylistsView::SendSelected(int mode)
{
    if (!HasChosenPlaylist())
        return;
    const int id = ParseDecimal(GetIdText(GetFirstSelected()).utf8_string());
    m_pHost->GetDocument().SendCommand(MSG_LOAD_SAVED_PLAYLIST, id, mode);
}

// Here the selection travels with the focus. With nothing selected, a step up starts at the last
// row and a step down at the first: of four rows, row 3 or row 0.
void CPlaylistsView::MoveSelection(int step)
{
    if (!m_bEnabled)
        return;
    GetRowWindow()->SetFocus();
    const int n = GetRowCount();
    if (n == 0)
        return;
    const int selected = GetFirstSelected();
    int next;
    if (selected < 0) {
        next = step < 0 ? n - 1 : 0;
    } else {
        SelectRow(selected, false);
        next = WrapRow(selected, step, n);
    }
    SelectRow(next, true);
    SetFocusedRow(next);
    EnsureVisible(next);
}

void CPlaylistsView::SelectPrevious() { MoveSelection(-1); }
void CPlaylistsView::SelectNext() { MoveSelection(+1); }

// Only selects. On Return, the key press comes here and the release, in OnListKeyUp, runs the
// load, which therefore finds the focused row selected.
void CPlaylistsView::ActivateFocused()
{
    if (!m_bEnabled)
        return;
    const int focused = GetFocusedRow();
    if (focused < 0)
        return;
    const int previous = GetFirstSelected();
    SelectRow(focused, true);
    if (previous >= 0 && previous != focused)
        SelectRow(previous, false);
}

void CPlaylistsView::OnActivateView(bool activate)
{
    if (!activate || !m_bEnabled)
        return;
    GetRowWindow()->SetFocus();
    int row = GetFirstSelected();
    if (row < 0)
        row = 0;
    // Row 0 is the fallback even in an empty list, so the count has to be checked before it is
    // touched.
    if (row < GetRowCount()) {
        SelectRow(row, true);
        SetFocusedRow(row);
        EnsureVisible(row);
    }
}

// Enabling always starts over at the first row, whatever was selected before. ApplySkin repeats
// the colour choice made here, or a new skin would reveal the titles of a disabled list.
void CPlaylistsView::EnableList(bool enable)
{
    if (!enable) {
        const int focused = GetFocusedRow();
        if (focused >= 0) {
            SelectRow(focused, false);
            SetFocusedRow(-1);
        }
        SetTextColour(m_colours.back); // the titles become invisible
        Refresh();
        Update();
        m_bEnabled = false;
        return;
    }
    GetRowWindow()->SetFocus();
    SetTextColour(m_colours.text);
    if (GetRowCount() > 0) {
        ClearSelection();
        SelectRow(0, true);
        SetFocusedRow(0);
        EnsureVisible(0);
    }
    Refresh();
    Update();
    m_bEnabled = true;
}

void CPlaylistsView::ApplySkin()
{
    m_colours = FindListColours(m_pHost->GetSkin(), SkinNames::PlaylistsView);
    UseSkinSelection(*this, [select = m_colours.select] { return select; });
    SetBackgroundColour(m_colours.back);
    SetTextColour(m_bEnabled ? m_colours.text : m_colours.back);
    // The constructor applies the skin before it inserts the columns, so fitting waits until both
    // exist.
    if (ApplyRowFont(m_pHost->GetZoom()) && GetColumnCount() > 1)
        FitTitleColumn(); // another zoom
    Refresh();
    Update();
}

void CPlaylistsView::OnLongPress(const wxPoint& screenPoint)
{
    if (!m_bEnabled)
        return;
    int flags = 0;
    // The press arrives in screen coordinates, while the hit test works in those of the row
    // window. Only a press on the title itself opens the menu, and a row already selected keeps
    // its selection.
    const int row = HitTestRow(GetRowWindow()->ScreenToClient(screenPoint), flags);
    if (row < 0 || !(flags & wxLIST_HITTEST_ONITEMLABEL))
        return;
    if (!IsRowSelected(row)) {
        ClearSelection();
        SelectRow(row, true);
        SetFocusedRow(row);
    }
    RunPopup(4, screenPoint);
}

void CPlaylistsView::OnDoubleTap(const wxPoint& p)
{
    // A double tap loads the row under it; below the rows it loads nothing (the selection
    // there is an earlier choice, and loading replaces the player's playlist).
    int flags = 0;
    if (HitTestRow(p, flags) < 0)
        return;
    m_pHost->RunCommand(ID_LOAD_INTO_PLAYLIST);
}

bool CPlaylistsView::OnListKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: ActivateFocused(); break;
    case WXK_UP: SelectPrevious(); break;
    case WXK_DOWN: SelectNext(); break;
    default: break; // every other key is swallowed
    }
    return true;
}

bool CPlaylistsView::OnListKeyUp(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        m_pHost->RunCommand(ID_LOAD_INTO_PLAYLIST);
    return true;
}

// The commands are handed to the host, the same route a double tap or Return takes for loading.
bool CPlaylistsView::OnListCommand(int command)
{
    switch (command) {
    case ID_LOAD_INTO_PLAYLIST: m_pHost->RunCommand(ID_LOAD_INTO_PLAYLIST); return true;
    case ID_ADD_TO_PLAYLIST: m_pHost->RunCommand(ID_ADD_TO_PLAYLIST); return true;
    default: return false;
    }
}

// The comparison is exact, so "Mix" and "mix" count as two titles, although sorting compares
// folded keys.
bool CPlaylistsView::HasSavedTitle(const wxString& title) const
{
    for (int row = 0; row < GetRowCount(); ++row)
        if (GetTitle(row) == title)
            return true;
    return false;
}
