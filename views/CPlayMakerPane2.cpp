/*
 * Keeps the playlist being put together as rows in m_rows and shows them through a virtual list
 * that asks for its cell texts by index. Artists, albums and tracks come in as XML nodes and
 * become selected rows at a given position; an artist with an album lacking tracks is asked for
 * through the document, and m_asked matches the reply. Moves, sorts and drops first work out a new
 * order of row indexes, then Reorder applies it to rows and selection together. The rows leave as
 * XML text in a message. A drag lives from OnBeginDrag to EndDrag, with m_bDragging telling the
 * handlers whether it runs.
 */
#include "views/CPlayMakerPane2.h"

#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "media/CXmlDocument.h"
#include "media/LibraryNames.h"
#include "skin/SkinNames.h"
#include "views/CDragImage.h"

#include <wx/dcclient.h>

#include <algorithm>

using namespace LibraryNames;

namespace {
const char* const kHeadings[CPlayMakerPane2::kColumns] = {"Title", "Track", "Artist", "Album"};
const char kNoItems[] = "There are no items in the list";
const int kColumnMargin = 12;
// The drag frame.
const int kFrameWidth = 76, kFrameHeight = 14;
const int kDragTimerMs = 75;

// Albums of a reply to a request of missing tracks that still came without tracks.
wxString NoTracksText(const std::string& artist, const std::vector<std::string>& albums)
{
    // Two albums give: The server sent no tracks for "A", "B" by "C"; they were not added. The
    // comma goes in before every title but the first, and the verb follows the number of albums.
    wxString list;
    for (const std::string& album : albums)
        list += (list.empty() ? "\"" : ", \"") + wxString::FromUTF8(album) + "\"";
    return wxString::Format("The server sent no tracks for %s by \"%s\"; %s not added.", list,
                            wxString::FromUTF8(artist), albums.size() == 1 ? "it was" : "they were");
}

// Every call overwrites hr, so a caller has to look at it before reading the next attribute, or an
// earlier failure is lost.
std::string Utf8(pugi::xml_node node, const char* attribute, XmlResult& hr)
{
    std::string_view value;
    hr = CXmlDocument::GetAttributeUtf8(node, attribute, value);
    return std::string(value);
}
} // namespace

// The skin comes first because it sets the row font the headings are measured in. No columns exist
// at that point, so the part of ApplySkin that measures again for another zoom is passed over.
CPlayMakerPane2::CPlayMakerPane2(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host)
    : CRowList(parent, size, wxLC_VIRTUAL), m_pHost(std::move(host)), m_dragTimer(this)
{
    ApplySkin();
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    for (int c = 0; c < kColumns; ++c) {
        m_headingWidth[static_cast<std::size_t>(c)] = dc.GetTextExtent(kHeadings[c]).x + kColumnMargin;
        InsertColumn(c, kHeadings[c], wxLIST_FORMAT_LEFT, m_headingWidth[static_cast<std::size_t>(c)]);
    }
    SetItemCount(0);
    Bind(wxEVT_LIST_COL_CLICK, &CPlayMakerPane2::OnColumnClick, this);
    Bind(wxEVT_LIST_BEGIN_DRAG, &CPlayMakerPane2::OnBeginDrag, this);
    Bind(wxEVT_TIMER, &CPlayMakerPane2::OnDragTimer, this);
}

bool CPlayMakerPane2::OnListKeyDown(wxKeyEvent& event)
{
    // Escape ends a drag of rows where it is: the release then moves nothing.
    if (m_bDragging && event.GetKeyCode() == WXK_ESCAPE) {
        // EndDrag clears m_bDragging, so the button's later release finds no drag in OnDragRelease
        // and the rows stay where they are.
        EndDrag();
        return true;
    }
    return false;
}

CPlayMakerPane2::~CPlayMakerPane2()
{
    // The window may go in the middle of a drag. The toolkit does not allow a window to be
    // destroyed while it holds the mouse capture, so it is given back here.
    m_dragTimer.Stop();
    if (GetRowWindow()->HasCapture())
        GetRowWindow()->ReleaseMouse();
}

// Answers both the painting of the list and the measuring in FitColumns. A row or column out of
// range gives an empty text. The columns stand in the order of kHeadings, so 0 is the title and 3
// the album.
wxString CPlayMakerPane2::GetCell(int row, int column) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return {};
    const EditorRow& r = m_rows[static_cast<std::size_t>(row)];
    const std::string* cells[kColumns] = {&r.title, &r.trk, &r.artist, &r.album};
    return column >= 0 && column < kColumns ? wxString::FromUTF8(*cells[column]) : wxString();
}

wxString CPlayMakerPane2::OnGetItemText(long item, long column) const
{
    return GetCell(static_cast<int>(item), static_cast<int>(column));
}

bool CPlayMakerPane2::IsCtrlHeld() const { return m_pHost->IsCtrlLatched(); }

// Turns a position into one where a row can be inserted, with anything out of range meaning the
// end. With 5 rows, -1 and 7 both become 5, while 0 and 5 stay.
int CPlayMakerPane2::Clamp(int position) const
{
    const int n = GetRowCount();
    return position < 0 || position > n ? n : position;
}

// The position must already lie between 0 and the number of rows, since nothing checks it here;
// the adding methods pass theirs through Clamp first. The lengths are noted before the row is
// moved from, as its texts are gone afterwards.
void CPlayMakerPane2::InsertRow(int position, EditorRow row)
{
    m_longTitles.Note(position, row.title.size());
    m_longAlbums.Note(position, row.album.size());
    m_rows.insert(m_rows.begin() + position, std::move(row));
    // The control's row states stay by index; every add clears the selection below the rows
    // it inserts, so nothing has to move with them.
    SetItemCount(static_cast<long>(m_rows.size()));
}

void CPlayMakerPane2::RowsChanged()
{
    SetItemCount(static_cast<long>(m_rows.size()));
    Refresh();
    // Measuring is put off until the current event has been handled, and the flag lets one pending
    // call serve several changes. Adding rows and then removing some in one handler measures the
    // columns once.
    if (!m_bFitPending) {
        m_bFitPending = true;
        CallAfter([this] {
            m_bFitPending = false;
            FitColumns();
        });
    }
}

void CPlayMakerPane2::FitColumns()
{
    // Title and Album fit their content; Track and Artist keep their width.
    wxClientDC dc(GetRowWindow());
    dc.SetFont(GetFont());
    // A noted row may have been removed before this put-off call runs, so its index is checked
    // again. The widths only grow here: a title of 150 pixels keeps its column at 162 with the
    // margin, even after its row has gone, until the list is empty.
    for (int row : m_longTitles.Take())
        if (row >= 0 && row < GetRowCount())
            m_nTitleWidth = std::max(m_nTitleWidth, dc.GetTextExtent(GetCell(row, 0)).x);
    for (int row : m_longAlbums.Take())
        if (row >= 0 && row < GetRowCount())
            m_nAlbumWidth = std::max(m_nAlbumWidth, dc.GetTextExtent(GetCell(row, 3)).x);
    if (m_rows.empty())
        m_nTitleWidth = m_nAlbumWidth = 0;
    SetColumnWidth(0, std::max(m_headingWidth[0], m_nTitleWidth + kColumnMargin));
    SetColumnWidth(3, std::max(m_headingWidth[3], m_nAlbumWidth + kColumnMargin));
}

// Puts the album's tracks in from position on and leaves position just behind the last one: two
// tracks at 3 become rows 3 and 4, and position ends as 5. When an attribute cannot be read the
// error is returned at once, with the tracks before it staying in the list and position counting
// them.
long CPlayMakerPane2::AddTracksOf(pugi::xml_node album, const std::string& artist, const std::string& albumTitle,
                                  int& position)
{
    for (pugi::xml_node track = album.first_child(); track; track = track.next_sibling()) {
        XmlResult hr = XML_OK;
        EditorRow row;
        row.title = Utf8(track, kTitle, hr);
        if (hr == XML_OK)
            row.trk = Utf8(track, kTrk, hr);
        if (hr != XML_OK)
            return hr;
        row.artist = artist;
        row.album = albumTitle;
        InsertRow(position, std::move(row));
        SelectRow(position, true);
        ++position;
    }
    return XML_OK;
}

long CPlayMakerPane2::AddArtist(pugi::xml_node artist, int position)
{
    return AddArtistAt(artist, position, true);
}

long CPlayMakerPane2::AddArtistFromLibrary(pugi::xml_node artist, int position)
{
    return AddArtistAt(artist, position, false);
}

// Both ways of adding an artist end here. With reply set, the artist must answer a request noted
// in m_asked; without it, an album that has no tracks sends such a request. A result other than
// XML_OK can still leave rows added, either because the rest was asked for or because a later
// album failed.
long CPlayMakerPane2::AddArtistAt(pugi::xml_node artist, int position, bool reply)
{
    XmlResult hr = XML_OK;
    const std::string name = Utf8(artist, kName, hr);
    if (hr != XML_OK)
        return hr;
    // Only an answer to our own request is added, once, and without the albums that went in
    // before the request: the rows of those are there already.
    std::set<std::string> addedBefore;
    if (reply) {
        // Looked up with the position as it came in, before Clamp, because the request was noted
        // under that very number. Rows may have been removed since, and a clamped position would
        // then no longer match.
        const auto asked = m_asked.find({name, position});
        if (asked == m_asked.end())
            return XML_OK;
        // The titles are taken out before the erase, which destroys the entry they sit in.
        addedBefore = std::move(asked->second);
        m_asked.erase(asked);
    }
    position = Clamp(position);
    ClearSelection();
    SetFocusedRow(-1);
    int last = -1;
    std::set<std::string> added;
    std::vector<std::string> withoutTracks;
    for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling()) {
        const std::string title = Utf8(album, kTitle, hr);
        if (hr != XML_OK)
            break;
        if (reply && addedBefore.count(title) != 0)
            continue;
        if (!CXmlDocument::HasChildNodes(album)) {
            // The server's answer still has no tracks for it: nothing to add, nothing to ask.
            if (reply) {
                withoutTracks.push_back(title);
                continue;
            }
            // Suppose an artist goes in at 4 and its first album fills rows 4 to 6, while the
            // second has no tracks. The request is noted under the name and position 7, with the
            // first album's title; the reply for 7 then skips that album and goes on with the
            // second. If the same request is already noted, emplace inserts nothing and no second
            // message is sent.
            if (m_asked.emplace(std::make_pair(name, position), added).second) {
                CMsg request(MSG_GET_ARTIST_FOR_EDITOR, position, 0, wxString::FromUTF8(name));
                m_pHost->GetDocument().SendMsg(request);
            }
            hr = XML_E_FAIL; // requested; the rows added so far stay
            break;
        }
        if ((hr = AddTracksOf(album, name, title, position)) != XML_OK)
            break;
        added.insert(title);
        last = position - 1;
    }
    if (!withoutTracks.empty())
        ZMessageBox(NoTracksText(name, withoutTracks), wxOK | wxICON_INFORMATION);
    // Covers an album that failed partway, before last was set. The selection was cleared above,
    // so a selected row can only be one added by this call: with two tracks put in at 5, position
    // is 7 and row 6 is brought into view.
    if (last < 0 && position > 0 && GetSelectedItemCount() > 0)
        last = position - 1;
    RowsChanged();
    if (last >= 0)
        EnsureVisible(last);
    return hr;
}

// The artist's name is read from the node's parent, so the album must still hang in its artist.
// Both texts are read before the selection is touched, and a failure there leaves the list as it
// was.
long CPlayMakerPane2::AddAlbum(pugi::xml_node album, int position)
{
    XmlResult hr = XML_OK;
    const std::string title = Utf8(album, kTitle, hr);
    if (hr != XML_OK)
        return hr;
    const std::string artist = Utf8(album.parent(), kName, hr);
    if (hr != XML_OK)
        return hr;
    position = Clamp(position);
    ClearSelection();
    SetFocusedRow(-1);
    const int start = position;
    hr = AddTracksOf(album, artist, title, position);
    RowsChanged();
    // Compared with the start rather than with hr, so that tracks added before a failure are
    // brought into view too.
    if (position > start)
        EnsureVisible(position - 1);
    return hr;
}

long CPlayMakerPane2::AddTrack(pugi::xml_node track, int position)
{
    XmlResult hr = XML_OK;
    EditorRow row;
    // The album is the track's parent and the artist the one above it. Each read waits for the one
    // before to succeed, so that hr still holds the first failure when it is returned, before any
    // row goes in.
    row.album = Utf8(track.parent(), kTitle, hr);
    if (hr == XML_OK)
        row.artist = Utf8(track.parent().parent(), kName, hr);
    if (hr == XML_OK)
        row.title = Utf8(track, kTitle, hr);
    if (hr == XML_OK)
        row.trk = Utf8(track, kTrk, hr);
    if (hr != XML_OK)
        return hr;
    position = Clamp(position);
    InsertRow(position, std::move(row));
    ClearSelection();
    SelectRow(position, true);
    SetFocusedRow(position);
    RowsChanged();
    EnsureVisible(position);
    return XML_OK;
}

// Writes one Item with title, artist and album for each row, in the order of the list; the track
// number is left out. On a failure the user is told here and the text comes back empty.
wxString CPlayMakerPane2::BuildPlaylistXml() const
{
    CXmlDocument doc;
    pugi::xml_node list;
    XmlResult hr = doc.CreateDocumentElement("Playlist", list);
    for (const EditorRow& row : m_rows) {
        if (hr != XML_OK)
            break;
        pugi::xml_node item = list.append_child("Item");
        // The library reports a failed allocation by an empty node or a false result, so both are
        // checked before the next row is tried.
        if (!item || !item.append_attribute(kTitle).set_value(row.title.c_str()) ||
            !item.append_attribute("artist").set_value(row.artist.c_str()) ||
            !item.append_attribute("album").set_value(row.album.c_str()))
            hr = XML_E_OUTOFMEMORY;
    }
    // One way out, so that the long text is handed back without a copy.
    wxString text;
    if (hr == XML_OK)
        hr = doc.GetXml(text);
    if (hr != XML_OK) {
        ZMessageBox(XmlErrorText(hr), wxOK | wxICON_ERROR);
        text.clear();
    }
    return text;
}

bool CPlayMakerPane2::SendToPlayer(int mode)
{
    if (m_rows.empty()) {
        ZMessageBox(kNoItems, wxOK | wxICON_ERROR);
        return false;
    }
    // The text is made while the rows are still there; sending then empties the editor, whereas
    // SaveAs keeps its rows.
    CMsg msg(MSG_PLAY_LIST, 0, mode, BuildPlaylistXml());
    m_pHost->GetDocument().SendMsg(msg);
    m_rows.clear();
    ClearSelection();
    RowsChanged();
    return true;
}

void CPlayMakerPane2::SaveAs(const wxString& title)
{
    if (m_rows.empty()) {
        ZMessageBox(kNoItems, wxOK | wxICON_ERROR);
        return;
    }
    CMsg msg(MSG_SAVE_PLAYLIST, 0, 0, BuildPlaylistXml(), title);
    m_pHost->GetDocument().SendMsg(msg);
}

// Entry k of order names the old row that goes to k: {2, 0, 1} brings the third row to the top.
// Each old row must appear exactly once, because the texts are moved out: one left out would be
// lost. The selection must already be in the new order, and the number of rows does not change.
void CPlayMakerPane2::Reorder(const std::vector<int>& order, const Selection& selected)
{
    std::vector<EditorRow> rows;
    rows.reserve(m_rows.size());
    for (int old : order)
        rows.push_back(std::move(m_rows[static_cast<std::size_t>(old)]));
    m_rows = std::move(rows);
    ApplySelection(selected);
    Refresh();
}

void CPlayMakerPane2::RemoveSelected()
{
    const EditorRemoval removal = EditorRemoveSelected(GetSelection());
    if (removal.rows.empty())
        return;
    // Erased from the back, so that the indexes still to come stay right. With rows 1 and 3,
    // erasing 1 first would turn the old row 3 into row 2.
    for (auto it = removal.rows.rbegin(); it != removal.rows.rend(); ++it)
        m_rows.erase(m_rows.begin() + *it);
    ClearSelection();
    SetItemCount(static_cast<long>(m_rows.size()));
    // Checked against the count after the removal: when no row is left at that index, nothing is
    // selected.
    if (removal.selectAfter < GetRowCount()) {
        SelectRow(removal.selectAfter, true);
        SetFocusedRow(removal.selectAfter);
    }
    RowsChanged();
}

void CPlayMakerPane2::MoveDown()
{
    Selection selected = GetSelection();
    const std::vector<int> rows = GetSelectedRows();
    if (rows.empty())
        return;
    // The same selection goes in as the old one and on to Reorder as the new one, so it relies on
    // EditorMoveDown bringing it up to date. The list of rows was taken before that and still
    // holds the old indexes, hence the step of one below: with rows 2 and 3 selected, row 4 is
    // shown.
    const std::vector<int> order = EditorMoveDown(selected);
    Reorder(order, selected);
    EnsureVisible(std::min(rows.back() + 1, GetRowCount() - 1));
}

void CPlayMakerPane2::MoveUp()
{
    Selection selected = GetSelection();
    const std::vector<int> rows = GetSelectedRows();
    if (rows.empty())
        return;
    const std::vector<int> order = EditorMoveUp(selected);
    Reorder(order, selected);
    // One above the first row as it stood before the move, but not above row 0 when the block was
    // already at the top.
    EnsureVisible(std::max(rows.front() - 1, 0));
}

// The position counts the gaps between the rows as they stand before the move: 0 is above the
// first row, and the number of rows is below the last.
void CPlayMakerPane2::MoveSelectedTo(int position)
{
    Selection selected = GetSelection();
    if (GetSelectedItemCount() == 0)
        return;
    const std::vector<int> order = EditorMoveSelectedTo(selected, position);
    Reorder(order, selected);
}

void CPlayMakerPane2::SortByColumn(int column)
{
    if (column < 0 || column >= kColumns)
        return;
    Selection selected = GetSelection();
    // The comparison gets views into m_rows, without copies. They hold because the rows stay put
    // until Reorder runs, after the whole order is known.
    const std::vector<int> order = SortOrderByColumn(GetRowCount(), column, [&](int r, int c) -> std::string_view {
        const EditorRow& row = m_rows[static_cast<std::size_t>(r)];
        switch (c) {
        case 0: return row.title;
        case 1: return row.trk;
        case 2: return row.artist;
        default: return row.album;
        }
    });
    Selection moved(selected.size());
    // The selection follows its rows: with the order {2, 0, 1}, a selected row 2 gives moved[0].
    for (std::size_t k = 0; k < order.size(); ++k)
        moved[k] = selected[static_cast<std::size_t>(order[k])];
    Reorder(order, moved);
}

void CPlayMakerPane2::OnColumnClick(wxListEvent& event) { SortByColumn(event.GetColumn()); }

void CPlayMakerPane2::ApplySkin()
{
    m_colours = FindListColours(m_pHost->GetSkin(), SkinNames::PlaylistBackground);
    // The colour is copied into the function, so a change of skin has to come through here again
    // to replace it.
    UseSkinSelection(*this, [select = m_colours.select] { return select; });
    SetBackgroundColour(m_colours.back);
    SetTextColour(m_colours.text);
    if (ApplyRowFont(m_pHost->GetZoom()) && GetColumnCount() == kColumns) {
        // Another zoom: headings and cells are measured again in the new font.
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        for (int c = 0; c < kColumns; ++c) {
            const auto column = static_cast<std::size_t>(c);
            m_headingWidth[column] = dc.GetTextExtent(kHeadings[c]).x + kColumnMargin;
            // Scales a width the user may have changed. From zoom 2 to 3, a column of 101 becomes
            // 151; multiplying first matters, as 3 / 2 alone would round to 1. The lower bound of
            // 1 keeps an old zoom of 0 from dividing.
            SetColumnWidth(c, std::max(GetColumnWidth(c) * m_pHost->GetZoom() / std::max(1, m_nFontZoom),
                                       m_headingWidth[column]));
        }
        // The kept widths belong to the old font and would win over smaller new ones, so they
        // start at 0 and all rows are noted for measuring again.
        m_nTitleWidth = m_nAlbumWidth = 0;
        for (std::size_t row = 0; row < m_rows.size(); ++row) {
            m_longTitles.Note(static_cast<int>(row), m_rows[row].title.size());
            m_longAlbums.Note(static_cast<int>(row), m_rows[row].album.size());
        }
        RowsChanged();
    }
    // Set after the columns are scaled, since the scaling needs the zoom they had until now.
    m_nFontZoom = m_pHost->GetZoom();
    Refresh();
    Update();
}

void CPlayMakerPane2::OnLongPress(const wxPoint& screenPoint)
{
    RunRowPopup(screenPoint);
}

bool CPlayMakerPane2::OnListCommand(int command)
{
    switch (command) {
    case ID_REMOVE_ITEM: RemoveSelected(); return true;
    case ID_SELECT_ALL:
    case ID_CLEAR_PLAYMAKER: SelectAllRows(); return true;
    case ID_MOVE_DOWN: MoveDown(); return true;
    case ID_MOVE_UP: MoveUp(); return true;
    default: return false;
    }
}

void CPlayMakerPane2::ShowDropRow(int row)
{
    // Unlike ShowDropLine, this takes no position below the last row: a row equal to the count
    // hides the line.
    ShowDropLine(row >= 0 && row < GetRowCount() ? row : -1);
}

// Draws the line above the given row, or below the last one when before equals the number of rows.
// Any other number hides it.
void CPlayMakerPane2::ShowDropLine(int before)
{
    if (before < 0 || before > GetRowCount()) {
        if (m_pDropLine && m_pDropLine->IsShown())
            m_pDropLine->Hide();
        return;
    }
    wxWindow* rows = GetRowWindow();
    if (!m_pDropLine) {
        // Made at the first use as a child of the row window, which owns it and destroys it;
        // nothing here deletes it.
        m_pDropLine = new wxWindow(rows, wxID_ANY, wxDefaultPosition, wxSize(1, 1), wxBORDER_NONE);
        m_pDropLine->Hide();
    }
    // Drawn in the text colour, so that it shows on a selected row as on any other.
    m_pDropLine->SetBackgroundColour(m_colours.text);
    const int thickness = 2 * std::max(1, m_pHost->GetZoom());
    int y = 0;
    if (before < GetRowCount()) {
        y = GetRowRect(before).y;
    } else if (GetRowCount() > 0) {
        const wxRect last = GetRowRect(GetRowCount() - 1);
        y = last.y + last.height;
    }
    const wxSize client = rows->GetClientSize();
    // Centred on the edge between two rows but kept inside the window. At zoom 2 the line is 4
    // high: an edge at 40 puts it at 38, and one at 0 gives -2, which becomes 0. The inner maximum
    // keeps the upper limit from falling below the lower in a very low window, which std::clamp
    // does not allow.
    y = std::clamp(y - thickness / 2, 0, std::max(0, client.y - thickness));
    if (!m_pDropLine->IsShown())
        m_pDropLine->Show();
    m_pDropLine->SetSize(0, y, client.x, thickness);
    m_pDropLine->Raise();
    m_pDropLine->Refresh();
}

wxRect CPlayMakerPane2::GetDropLineRect() const
{
    return m_pDropLine && m_pDropLine->IsShown() ? m_pDropLine->GetRect() : wxRect();
}

// Drag inside the editor ------------------------------------------------------------------------

void CPlayMakerPane2::OnBeginDrag(wxListEvent& event)
{
    // The pointer of a drag from the tree moves over the editor with its button down too.
    if (!IsPressedHere())
        return;
    m_nDragRow = static_cast<int>(event.GetIndex());
    m_pDragImage = std::make_unique<CDragImage>(this, CDragImage::FramePicture(kFrameWidth, kFrameHeight));
    if (!m_pDragImage->IsOk()) {
        m_pDragImage.reset();
        return;
    }
    m_bDragging = true;
    m_ptLast = GetRowWindow()->ScreenToClient(wxGetMousePosition());
    m_pDragImage->Show(GetRowWindow()->ClientToScreen(m_ptLast));
    // With the capture, motion and the release still arrive when the pointer leaves the rows;
    // EndDrag gives it back.
    if (!GetRowWindow()->HasCapture())
        GetRowWindow()->CaptureMouse();
    m_dragTimer.Start(kDragTimerMs);
}

bool CPlayMakerPane2::SendAutoScrollEvents(wxScrollWinEvent& event) const
{
    // A drag scrolls the editor by its own pace.
    return !m_bDragging && CRowList::SendAutoScrollEvents(event);
}

bool CPlayMakerPane2::OnDragMotion(const wxPoint&)
{
    if (!m_bDragging)
        return false;
    // The pointer is asked for its place now, and the event's own point is not used. It is kept in
    // m_ptLast for the timer, which goes on scrolling while the pointer rests.
    const wxPoint p = GetRowWindow()->ScreenToClient(wxGetMousePosition());
    m_ptLast = p;
    if (m_pDragImage)
        m_pDragImage->Move(GetRowWindow()->ClientToScreen(p));
    ShowDropLine(DropTarget(p));
    return true;
}

// Gives the gap where the drop line belongs, or -1. A row from 80 to 99 has its centre at 89: a
// pointer at 85 means above the row, one at 95 below it. If the gap is 5 and rows 5 and 6 are
// selected, the line goes to 7.
int CPlayMakerPane2::DropTarget(const wxPoint& p) const
{
    int flags = 0;
    const int row = HitTestRow(p, flags);
    if (row < 0 || row < GetTopRow())
        return -1; // over no row: nothing moves
    const wxRect r = GetRowRect(row);
    const int centre = (r.GetTop() + r.GetBottom()) / 2;
    const int position = p.y > centre ? row + 1 : row;
    // The block goes in before the first unselected row at or after the position.
    for (int i = position; i < GetRowCount(); ++i)
        if (!IsRowSelected(i))
            return i;
    return GetRowCount();
}

void CPlayMakerPane2::OnDragTimer(wxTimerEvent&)
{
    if (!m_bDragging)
        return;
    ++m_nTicks;
    if (m_nTicks % 2 != 0)
        return; // one line per 150 ms
    int flags = 0;
    const int row = HitTestRow(m_ptLast, flags);
    if (row < 0)
        return;
    const int top = GetTopRow();
    // The top row scrolls up, the last full row or one below it scrolls down. With 30 rows, 8 to a
    // page and row 10 on top, a pointer on row 17 brings row 18 into view; with row 22 on top, 22
    // + 8 is no longer below 30 and the scrolling stops.
    if (row == top && top > 0)
        EnsureVisible(top - 1);
    else if (row >= top + GetRowsPerPage() - 1 && top + GetRowsPerPage() < GetRowCount())
        EnsureVisible(top + GetRowsPerPage()); // one line down
    else
        return;
    // Reached only after a scroll: other rows now lie under the resting pointer, so the line must
    // be placed anew.
    ShowDropLine(DropTarget(m_ptLast));
}

void CPlayMakerPane2::EndDrag()
{
    m_dragTimer.Stop();
    m_bDragging = false;
    ShowDropLine(-1);
    m_pDragImage.reset();
    // Asked first because the toolkit does not accept a release from a window that has no capture,
    // and it may have been lost during the drag.
    if (GetRowWindow()->HasCapture())
        GetRowWindow()->ReleaseMouse();
}

bool CPlayMakerPane2::OnDragRelease(const wxPoint& p)
{
    if (!m_bDragging)
        return false;
    // Ends the drag before the rows move, so that the line and the picture are gone when the list
    // is drawn in its new order. It also covers a release over no row, which returns below.
    EndDrag();
    int flags = 0;
    const int row = HitTestRow(p, flags);
    if (row < 0 || row < GetTopRow())
        return true; // over no row: nothing moves
    const wxRect r = GetRowRect(row);
    const int centre = (r.GetTop() + r.GetBottom()) / 2;
    MoveSelectedTo(p.y > centre ? row + 1 : row);
    return true;
}
