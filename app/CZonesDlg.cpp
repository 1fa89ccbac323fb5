/*
 * Shows two lists in one place, the zones and the servers that can be chosen, with a button to
 * swap them. Rows carry what is needed to act on them later: a zone row its zone's pointer, a
 * server row its address in a hidden column and a number that says whether it was found on the
 * network. Activating a row changes the shared settings object directly and posts commands to the
 * handler given at construction; the zone list is refilled when ID_RELOAD arrives.
 */
#include "app/CZonesDlg.h"

#include "app/StateImages.h"
#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "base/ProgramFiles.h"
#include "link/CAppSettings.h"
#include "link/ServerList.h"
#include "link/ZoneList.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/utils.h>

wxIMPLEMENT_CLASS(CZonesDlg, CRemDialog);

namespace {
constexpr char CAPTION_ZONES[] = "Zones";
constexpr char CAPTION_SERVERS[] = "Servers";
constexpr char COLUMN_ZONES[] = "Audio Zones";
constexpr char COLUMN_NAME[] = "name";
const wxSize kTemplateSize(120, 140); // dialog units
} // namespace

CZonesDlg::CZonesDlg(wxWindow* parent, CAppSettings& app, wxEvtHandler* commands, const wxString& serverListPath)
    : CRemDialog(parent, CAPTION_ZONES, kTemplateSize), m_app(app), m_pCommands(commands),
      m_strServerListPath(serverListPath), m_pImages(MakeStateImageList())
{
    // This style lets several rows be selected at once, which is why both activation handlers
    // insist on exactly one.
    const long listStyle = wxLC_REPORT | wxBORDER_SUNKEN;
    m_pZoneList = new wxListCtrl(this, IDC_ZONE_LIST, wxDefaultPosition, wxDefaultSize, listStyle);
    m_pServerList = new wxListCtrl(this, IDC_SERVER_LIST, wxDefaultPosition, wxDefaultSize, listStyle);
    m_pToggle = new wxButton(this, IDC_TOGGLE, CAPTION_SERVERS);
    auto* close = new wxButton(this, wxID_OK, "OK");

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_pToggle, 0);
    buttons->AddStretchSpacer();
    buttons->Add(close, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Both lists take the same place; one of them is hidden.
    column->Add(m_pZoneList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
    column->Add(m_pServerList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
    column->Add(buttons, 0, wxEXPAND | wxALL, 4);
    SetSizer(column);

    m_pZoneList->SetImageList(m_pImages.get(), wxIMAGE_LIST_SMALL);
    m_pZoneList->InsertColumn(0, COLUMN_ZONES);
    m_pZoneList->SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER); // fitted before any row exists
    FillZoneList();

    m_pServerList->SetImageList(m_pImages.get(), wxIMAGE_LIST_SMALL);
    m_pServerList->InsertColumn(0, COLUMN_NAME);
    m_pServerList->InsertColumn(1, wxString());
    LoadServerList();
    m_pServerList->SetColumnWidth(0, m_pServerList->GetItemCount() ? wxLIST_AUTOSIZE : wxLIST_AUTOSIZE_USEHEADER);
    m_pServerList->SetColumnWidth(1, 0); // holds the address, never shown

    m_pZoneList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CZonesDlg::OnListActivated, this);
    m_pServerList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CZonesDlg::OnListActivated, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTogglePage(); }, IDC_TOGGLE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { FillZoneList(); }, ID_RELOAD);
    FitToTemplate();

    // Comes last because LoadServerList may have set the flag that chooses the first page, and
    // because until now neither list has been hidden.
    OnTogglePage();
}

CZonesDlg::~CZonesDlg()
{
    // The lists do not own the shared image list; drop it before it goes.
    m_pZoneList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    m_pServerList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

// States count from 1 and image indexes from 0, so image 0 is state 1. A row that cannot be read
// gives 0, as does one without an image (-1 + 1).
int CZonesDlg::GetStateImage(const wxListCtrl& list, long row)
{
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    if (!list.GetItem(item))
        return 0;
    return item.GetImage() + 1;
}

void CZonesDlg::SetStateImage(wxListCtrl& list, long row, int state)
{
    list.SetItemImage(row, state - 1);
}

wxString CZonesDlg::GetServerAddress(long row) const
{
    return m_pServerList->GetItemText(row, 1);
}

void CZonesDlg::FillZoneList()
{
    m_pZoneList->DeleteAllItems();
    for (const auto& zone : m_app.m_zones) {
        const long row = m_pZoneList->InsertItem(m_pZoneList->GetItemCount(), zone->m_strName,
                                                 ZoneStateImage(zone.get() == m_app.m_pCurrentZone, zone->m_bOn) - 1);
        // The row does not keep the zone alive; the pointer must be checked with HasZone before it
        // is followed.
        m_pZoneList->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(zone.get()));
    }
}

void CZonesDlg::LoadServerList()
{
    m_pServerList->DeleteAllItems();
    wxString text;
    ReadTextFile(m_strServerListPath, text); // a file that cannot be opened is reported there
    const ServerList list = ParseServerList(text);
    if (!list.parsed)
        ZMessageBox(SERVER_LIST_LOAD_ERROR, wxOK | wxICON_ERROR);
    if (list.showServersFirst)
        m_bPageFlag = true;
    for (const ServerRow& server : list.rows) {
        // These rows keep item data 0, which marks them as coming from the file. They are matched
        // to the current server by address alone, without the port.
        const long row = m_pServerList->InsertItem(m_pServerList->GetItemCount(), server.name,
                                                   server.address == m_app.m_strServer ? STATE_IMAGE_CURRENT - 1
                                                                                       : STATE_IMAGE_OFF - 1);
        m_pServerList->SetItem(row, 1, server.address);
    }
}

void CZonesDlg::SetFoundServers(const std::vector<FoundServer>& found)
{
    // An unchanged result leaves the rows alone, and with them the user's selection.
    if (found == m_found)
        return;
    // Runs backwards because deleting a row moves up the ones below it; a forward loop would skip
    // the row after each deletion. File rows, with data 0, stay.
    for (long row = m_pServerList->GetItemCount() - 1; row >= 0; --row)
        if (m_pServerList->GetItemData(row) != 0)
            m_pServerList->DeleteItem(row);
    m_found = found;
    for (size_t i = 0; i < m_found.size(); ++i) {
        const FoundServer& server = m_found[i];
        const bool current = server.host == m_app.m_strServer && server.port == m_app.m_nPort;
        const long row = m_pServerList->InsertItem(m_pServerList->GetItemCount(), server.name,
                                                   current ? STATE_IMAGE_CURRENT - 1 : STATE_IMAGE_OFF - 1);
        m_pServerList->SetItem(row, 1, server.host);
        // One more than the index in m_found, as 0 is taken by file rows: with two file rows and
        // two found servers, rows 2 and 3 hold 1 and 2.
        m_pServerList->SetItemData(row, static_cast<long>(i + 1));
    }
    m_pServerList->SetColumnWidth(0, m_pServerList->GetItemCount() ? wxLIST_AUTOSIZE : wxLIST_AUTOSIZE_USEHEADER);
    m_pServerList->SetColumnWidth(1, 0);
}

// m_bPageFlag names the page to show next, not the one on screen. When it is true the servers
// appear, the button offers "Zones", and the flag turns false for the next press.
void CZonesDlg::OnTogglePage()
{
    const bool servers = m_bPageFlag;
    m_pZoneList->Show(!servers);
    m_pServerList->Show(servers);
    m_pToggle->SetLabel(servers ? CAPTION_ZONES : CAPTION_SERVERS);
    SetTitle(servers ? CAPTION_SERVERS : CAPTION_ZONES);
    m_bPageFlag = !m_bPageFlag;
    Layout();
}

void CZonesDlg::OnListActivated(wxListEvent& event)
{
    if (event.GetEventObject() == m_pServerList)
        OnServerDoubleTap();
    else
        OnZoneDoubleTap();
}

void CZonesDlg::OnZoneDoubleTap()
{
    if (m_pZoneList->GetSelectedItemCount() != 1)
        return;
    const long selected = m_pZoneList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    auto* zone = reinterpret_cast<CZone*>(m_pZoneList->GetItemData(selected));
    // A row of a list that the server has replaced since, or emptied by a disconnect, names a
    // zone that no longer exists.
    if (!m_app.HasZone(zone))
        return;
    // Runs before MakeZoneCurrent, while m_pCurrentZone still names the old zone whose mark has to
    // go. Choosing the current zone again clears its mark here, and the statement after the loop
    // puts it back.
    for (long row = 0; row < m_pZoneList->GetItemCount(); ++row)
        if (m_app.m_pCurrentZone && reinterpret_cast<CZone*>(m_pZoneList->GetItemData(row)) == m_app.m_pCurrentZone)
            SetStateImage(*m_pZoneList, row, STATE_IMAGE_OFF);
    SetStateImage(*m_pZoneList, selected, STATE_IMAGE_CURRENT);
    m_app.MakeZoneCurrent(zone);
    zone->m_bOn = false;
    PostCommand(ID_ZONE_CHOSEN);
}

void CZonesDlg::OnServerDoubleTap()
{
    if (m_pServerList->GetSelectedItemCount() != 1)
        return;
    wxBusyCursor busy;
    const long selected = m_pServerList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    for (long row = 0; row < m_pServerList->GetItemCount(); ++row)
        SetStateImage(*m_pServerList, row, STATE_IMAGE_OFF);
    SetStateImage(*m_pServerList, selected, STATE_IMAGE_CURRENT);
    // Memory only: the settings sheet is where the server is saved. A server of the file keeps
    // the port; a found one brings its own.
    m_app.m_strServer = GetServerAddress(selected);
    m_app.m_bServerUnset = false;
    const long found = m_pServerList->GetItemData(selected);
    // Data 2 leads to m_found[1]. A file row, with 0, takes the other branch, where the id is
    // cleared so that one from an earlier choice does not stay with the new address.
    if (found > 0 && static_cast<size_t>(found) <= m_found.size()) {
        m_app.m_nPort = m_found[static_cast<size_t>(found) - 1].port;
        m_app.m_strServerId = m_found[static_cast<size_t>(found) - 1].id;
    } else {
        m_app.m_strServerId.clear();
    }
    m_pZoneList->DeleteAllItems();
    // The zones come back when the new server sends its list (the posted reload).
    PostCommand(ID_DISCONNECT);
    // Queued events are handled in the order posted, so the disconnect command comes before the
    // connect, and both come after this method has put the new settings in place.
    PostCommand(ID_CONNECT);
}

// The queue takes ownership of the event. When no handler was given, the command is dropped.
void CZonesDlg::PostCommand(int id)
{
    if (m_pCommands)
        wxQueueEvent(m_pCommands, new wxCommandEvent(wxEVT_MENU, id));
}
