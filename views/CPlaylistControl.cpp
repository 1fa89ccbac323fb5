/*
 * Fills and drives a virtual one-column list whose texts sit in two stores kept row for row,
 * titles and packed attributes. Server XML enters through LoadItemsXml, is read by way of the
 * document's shared scratch, and ends in a row count update or a partial redraw. Column fitting
 * follows later in one deferred pass, fed by the rows noted while filling. Taps, keys and commands
 * end as messages to the document, and the titles change only when the reply arrives. The enabled
 * flag gates most input and keeps the column at zero width while it is off.
 */
#include "views/CPlaylistControl.h"

#include "base/CommandIds.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "media/CXmlDocument.h"
#include "skin/SkinNames.h"
#include "views/TrackMeta.h"

#include <wx/dcclient.h>

#include <climits>

namespace {
const wchar_t kEmptyList[] = L"<ZNuItems></ZNuItems>";
const char kListRoot[] = "ZNuItems";
const char kTitle[] = "title";
const char kId[] = "id";
// Room beside the widest title, as the list's own fitting leaves.
const int kColumnMargin = 8;

// The scratch document holds the list only while it is read.
struct ScratchReset
{
    // The destructor runs on each return path once the guard exists, a failed parse included, so
    // the next user of the scratch finds an empty list root and not the last fill. If the root
    // element cannot be created, the same empty list is parsed from text.
    CXmlDocument* scratch;
    ~ScratchReset()
    {
        if (!scratch)
            return;
        pugi::xml_node root;
        scratch->Clear();
        if (scratch->CreateDocumentElement(kListRoot, root) != XML_OK)
            scratch->LoadXml(kEmptyList);
    }
};
} // namespace

// The list starts disabled with a column of width zero, so rows can be filled early and stay
// unseen until EnableList(true). ApplySkin may run before the column exists because it schedules a
// fit only when there are rows.
CPlaylistControl::CPlaylistControl(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host)
    : CRowList(parent, size, wxLC_VIRTUAL | wxLC_NO_HEADER), m_pHost(std::move(host))
{
    SetSingleSelection(true);
    ApplySkin();
    InsertColumn(0, " ", wxLIST_FORMAT_LEFT, 0);
    SetItemCount(0);
}

CPlaylistControl::~CPlaylistControl() = default;

wxString CPlaylistControl::OnGetItemText(long item, long) const
{
    return GetRowText(static_cast<int>(item));
}

wxString CPlaylistControl::GetRowText(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return {};
    const std::string_view text = m_rows[static_cast<std::size_t>(row)];
    return wxString::FromUTF8(text.data(), text.size());
}

wxString CPlaylistControl::GetCurrentRowText() const { return GetRowText(m_nCurrentRow); }

// The current index can point past the rows, since emptying the list does not reset it; the result
// is then an empty track. A row without stored attributes still yields its title.
TrackInfo CPlaylistControl::GetCurrentTrack() const
{
    if (m_nCurrentRow < 0 || static_cast<std::size_t>(m_nCurrentRow) >= m_rows.size())
        return {};
    const auto row = static_cast<std::size_t>(m_nCurrentRow);
    return UnpackTrackMeta(m_rows[row], row < m_meta.size() ? m_meta[row] : std::string_view());
}

bool CPlaylistControl::IsCtrlHeld() const { return m_pHost->IsCtrlLatched(); }

// Must follow a change in the number of rows, because the virtual control asks for texts by index
// up to the count it was last given.
void CPlaylistControl::SetRowCount()
{
    SetItemCount(static_cast<long>(m_rows.size()));
    Refresh();
}

// While the list is disabled the zero width is what hides the rows, so a fit that comes due then
// must leave it alone; EnableList(true) calls this again. A widest title of 240 pixels gives a
// column of 248.
void CPlaylistControl::FitColumn()
{
    if (m_bEnabled)
        SetColumnWidth(0, m_nTextWidth + kColumnMargin);
}

// Merges one list message into the rows: each entry carries its index, and PlaceListRow decides
// whether it overwrites a row, goes on the end or is passed over. Rows the message does not
// mention keep their texts.
void CPlaylistControl::LoadItemsXml(const wxString& xml)
{
    CXmlDocument* scratch = m_pHost->GetDocument().GetScratch();
    if (!scratch)
        return;
    ScratchReset reset{scratch};
    // A list that does not parse, or is no ZNuItems list, changes nothing and shows nothing.
    if (scratch->LoadXml(xml) != XML_OK)
        return;
    pugi::xml_node root;
    if (scratch->GetDocumentElement(root) != XML_OK || std::string_view(root.name()) != kListRoot)
        return;
    // The stamp is stored before the entries are read, so it holds even when a malformed entry
    // ends the fill early. RemoveAllRows forgets it again.
    if (pugi::xml_attribute id = root.attribute(kId))
        m_pHost->GetDocument().SetPlaylistStamp(wxString::FromUTF8(id.value()));

    const std::size_t rowsBefore = m_rows.size();
    // These bound the overwritten rows only. If entries 2 and 7 of a ten-row list are set and none
    // is appended, rows 2 to 7 are redrawn; one appended row makes SetRowCount redraw everything
    // instead.
    int firstChanged = INT_MAX, lastChanged = -1;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        // A child that is no element, or lacks its title or index, ends the fill there.
        if (child.type() != pugi::node_element)
            break;
        const pugi::xml_attribute title = child.attribute(kTitle);
        const pugi::xml_attribute index = child.attribute(kId);
        if (!title || !index)
            break;
        const int row = ParseDecimal(index.value());
        switch (PlaceListRow(row, m_rows.size())) {
        case RowPlace::Set:
            // Title and attributes must be written as a pair, or GetCurrentTrack would join one
            // entry's title to another's data. The length noted is in UTF-8 bytes, a cheap
            // estimate of which titles are worth measuring.
            m_rows.Set(static_cast<std::size_t>(row), title.value());
            m_meta.Set(static_cast<std::size_t>(row), PackTrackMeta(child));
            m_widths.Note(row, m_rows[static_cast<std::size_t>(row)].size());
            firstChanged = std::min(firstChanged, row);
            lastChanged = std::max(lastChanged, row);
            break;
        case RowPlace::Append:
            m_rows.Append(title.value());
            m_meta.Append(PackTrackMeta(child));
            m_widths.Note(static_cast<int>(m_rows.size()) - 1, m_rows[m_rows.size() - 1].size());
            break;
        case RowPlace::Skip:
            continue;
        }
    }
    // Only what changed is redrawn.
    if (m_rows.size() != rowsBefore)
        SetRowCount();
    else if (lastChanged >= 0)
        RefreshItems(firstChanged, lastChanged);
    ScheduleFit();
}

void CPlaylistControl::ScheduleFit()
{
    // Measuring titles is the slow part of a fill: it waits until the fill is shown, and only
    // the longest of the titles written are measured.
    if (m_bFitPending)
        return;
    // Several fills arriving before the event loop gets to the call share one measurement. The
    // flag drops before the measuring starts, so a later fill can schedule its own.
    m_bFitPending = true;
    CallAfter([this] {
        m_bFitPending = false;
        MeasureWidest();
        FitColumn();
    });
}

// Only raises the stored width, so a short new title never narrows the column. The range check is
// needed because rows may have been trimmed between being noted and being measured here.
void CPlaylistControl::MeasureWidest()
{
    std::vector<int> rows = m_widths.Take();
    if (rows.empty())
        return;
    wxClientDC dc(GetRowWindow());
    dc.SetFont(GetFont());
    for (int row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < m_rows.size())
            m_nTextWidth = std::max(m_nTextWidth, dc.GetTextExtent(GetRowText(row)).x);
}

void CPlaylistControl::TrimRows(int count)
{
    if (count <= 0 || m_rows.empty())
        return;
    // A count larger than the list empties it. Both stores lose the same number of rows, which
    // keeps them aligned.
    const std::size_t drop = std::min(static_cast<std::size_t>(count), m_rows.size());
    m_rows.Trim(drop);
    m_meta.Trim(drop);
    SetRowCount();
}

void CPlaylistControl::RemoveAllRows()
{
    m_pHost->GetDocument().ForgetPlaylistStamp();
    m_rows.Clear();
    m_meta.Clear();
    // The noted rows are taken and dropped, as their indexes mean nothing once the list is empty.
    // The width goes back to zero so that the next list is fitted to its own titles.
    m_widths.Take();
    m_nTextWidth = 0;
    SetRowCount();
}

// With the tools on, the selection belongs to the user's editing, so only the index is remembered;
// SetEditMode(false) selects that row later.
void CPlaylistControl::ShowCurrentRow(int index)
{
    m_nCurrentRow = index;
    if (ToolsOn())
        return;
    ClearSelection();
    if (index >= 0 && index < GetRowCount()) {
        SelectRow(index, true);
        EnsureVisible(index);
    }
}

void CPlaylistControl::EnableList(bool enable)
{
    // Set before fitting, because FitColumn does nothing while the flag is off.
    m_bEnabled = enable;
    if (enable)
        FitColumn();
    else
        SetColumnWidth(0, 0); // the rows stay, unseen
    Refresh();
    Update();
}

void CPlaylistControl::SetEditMode(bool toolsOn)
{
    ClearSelection();
    SetSingleSelection(!toolsOn);
    if (!toolsOn && m_bEnabled && m_nCurrentRow >= 0 && m_nCurrentRow < GetRowCount()) {
        SelectRow(m_nCurrentRow, true);
        SetFocusedRow(m_nCurrentRow);
        EnsureVisible(m_nCurrentRow);
    }
}

void CPlaylistControl::ShowSelectedRow()
{
    const int first = GetFirstSelected();
    if (first < 0)
        return;
    SetFocusedRow(first);
    EnsureVisible(first);
}

// Sends the row index and leaves the current row as it is; the mark moves when ShowCurrentRow is
// called.
void CPlaylistControl::PlaySelected()
{
    if (!m_bEnabled || GetSelectedItemCount() != 1)
        return;
    m_pHost->GetDocument().SendCommand(MSG_PLAY_ITEM, GetFirstSelected(), 0);
}

void CPlaylistControl::SelectPrevious()
{
    if (!m_bEnabled)
        return;
    GetRowWindow()->SetFocus();
    const int n = GetRowCount();
    if (n == 0)
        return;
    // With nothing selected, Up first selects the last row. If no row has the focus either, that
    // row is focused too: in a list of five, row 4 gets both.
    if (GetSelectedItemCount() == 0)
        SelectRow(n - 1, true);
    const int focused = GetFocusedRow();
    // The focus moves; the selection stays where it is.
    const int next = focused < 0 ? GetFirstSelected() : WrapRow(focused, -1, n);
    SetFocusedRow(next);
    EnsureVisible(next);
}

void CPlaylistControl::SelectNext()
{
    if (!m_bEnabled)
        return;
    GetRowWindow()->SetFocus();
    const int n = GetRowCount();
    if (n == 0)
        return;
    if (GetSelectedItemCount() == 0)
        SelectRow(0, true);
    const int focused = GetFocusedRow();
    const int next = focused < 0 ? GetFirstSelected() : WrapRow(focused, +1, n);
    SetFocusedRow(next);
    EnsureVisible(next);
}

void CPlaylistControl::ActivateFocused()
{
    if (!m_bEnabled)
        return;
    const int focused = GetFocusedRow();
    if (focused >= 0) {
        // Read before the focused row is selected, since afterwards the first selected row could
        // be the new one. With row 2 selected and 5 focused, 5 is selected, 2 is cleared, and
        // PlaySelected finds exactly one row to send.
        const int previous = GetFirstSelected();
        SelectRow(focused, true);
        if (previous >= 0 && previous != focused)
            SelectRow(previous, false);
    }
    if (!ToolsOn())
        PlaySelected();
}

void CPlaylistControl::OnActivateView(bool activate)
{
    if (!activate || !m_bEnabled || ToolsOn())
        return;
    GetRowWindow()->SetFocus();
    int row = GetFirstSelected();
    if (row < 0 && GetRowCount() > 0) {
        row = 0;
        SelectRow(0, true);
    }
    if (row >= 0 && GetFocusedRow() < 0)
        SetFocusedRow(row);
}

void CPlaylistControl::MoveDown() { MoveSelected(true); }
void CPlaylistControl::MoveUp() { MoveSelected(false); }

// Each pair becomes one exchange message, sent in the order computed. For the pair 3 and 4, moving
// down shifts the selection from 3 to 4 and moving up from 4 to 3; the titles stay put until the
// server sends them again.
void CPlaylistControl::MoveSelected(bool down)
{
    if (!m_bEnabled)
        return;
    Selection selected = GetSelection();
    int scrollTo = -1;
    const auto swaps = down ? PlaylistMoveDown(selected, scrollTo) : PlaylistMoveUp(selected, scrollTo);
    if (scrollTo >= 0)
        EnsureVisible(scrollTo);
    for (const auto& [lower, upper] : swaps) {
        // The selection goes with the row that moves.
        SelectRow(down ? lower : upper, false);
        SelectRow(down ? upper : lower, true);
        m_pHost->GetDocument().SendCommand(MSG_MOVE_ITEM, lower, upper);
    }
}

void CPlaylistControl::RemoveSelected()
{
    if (!m_bEnabled)
        return;
    Selection selected = GetSelection();
    // The messages name rows by index, so they go out in the order PlaylistRemoveOrder gives. Each
    // row is deselected first, so the selection does not pass to whatever entry takes its place.
    for (int row : PlaylistRemoveOrder(selected)) {
        SelectRow(row, false);
        m_pHost->GetDocument().SendCommand(MSG_REMOVE_ITEM, row, 0);
    }
}

void CPlaylistControl::ApplySkin()
{
    m_colours = FindListColours(m_pHost->GetSkin(), SkinNames::PlaylistBackground);
    // The colour is captured by value, so the selection painter has to be installed again whenever
    // the skin changes.
    UseSkinSelection(*this, [select = m_colours.select] { return select; });
    SetBackgroundColour(m_colours.back);
    SetTextColour(m_colours.text);
    if (ApplyRowFont(m_pHost->GetZoom()) && !m_rows.empty()) {
        // Another zoom: the column fits the titles measured in the new font.
        m_nTextWidth = 0;
        // Widths measured in the old font no longer apply, so every row is offered for measuring
        // again.
        for (std::size_t row = 0; row < m_rows.size(); ++row)
            m_widths.Note(static_cast<int>(row), m_rows[row].size());
        ScheduleFit();
    }
    Refresh();
    Update();
}

// Plays the selection and not the row hit, so the tapped row must already be selected when this
// runs. The hit test only keeps taps below the rows from replaying an earlier choice.
void CPlaylistControl::OnTap(const wxPoint& p)
{
    int flags = 0;
    if (!m_bEnabled || ToolsOn() || HitTestRow(p, flags) < 0)
        return;
    PlaySelected();
}

bool CPlaylistControl::OnListKeyDown(wxKeyEvent& event)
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

void CPlaylistControl::OnLongPress(const wxPoint& screenPoint)
{
    // Works enabled or not: with the tools off it switches them on.
    if (!ToolsOn()) {
        m_pHost->PostCommand(ID_TOGGLE_PLAYLIST_TOOLS);
        return;
    }
    RunRowPopup(screenPoint);
}

// True means the command is claimed, even when a disabled list then does nothing with it.
bool CPlaylistControl::OnListCommand(int command)
{
    switch (command) {
    case ID_MOVE_DOWN: MoveDown(); return true;
    case ID_MOVE_UP: MoveUp(); return true;
    case ID_REMOVE_ITEM: RemoveSelected(); return true;
    case ID_SELECT_ALL:
    case ID_CLEAR_PLAYMAKER:
        if (m_bEnabled)
            SelectAllRows();
        return true;
    default: return false;
    }
}
