/*
 * Lays out the connection page and moves its values between the public members, the controls and
 * the settings store. OnInitDialog fills the controls and loads the recent servers;
 * TransferDataFromWindow checks and takes the fields; OnOK then stores the updated recent list.
 * The server box holds the recent entries first and the found servers after them, and picking,
 * listing and deleting all rely on that order. The two check box handlers change their members at
 * the click, while the text fields are taken only in the exchange.
 */
#include "app/CSetupDlg.h"

#include "app/CSettingsStore.h"
#include "app/SettingNames.h"
#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/CAppSettings.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

const wxSize kTemplateSize(143, 150); // dialog units

// The labels and check boxes are drawn in bold Arial, 14 pixels high.
wxFont LabelFont()
{
    return wxFont(wxFontInfo(wxSize(0, 14)).FaceName("Arial").Bold());
}

// Index i in both arrays belongs to entry i of m_mru, so the order here is the order of the list
// in the box and in the store.
const char* const kMruValues[] = {VALUE_MRU1, VALUE_MRU2, VALUE_MRU3, VALUE_MRU4};
const char* const kMruDefaults[] = {DEFAULT_MRU1, DEFAULT_MRU2, DEFAULT_MRU3, DEFAULT_MRU4};

} // namespace

// The store and the application settings are kept by reference and must outlive the page.
CSetupDlg::CSetupDlg(wxWindow* parent, CSettingsStore& store, const CAppSettings& app)
    : wxPanel(parent, wxID_ANY), m_store(store), m_app(app)
{
    const wxFont bold = LabelFont();
    auto label = [&](int id, const wxString& text, long style = 0) {
        auto* l = new wxStaticText(this, id, text, wxDefaultPosition, wxDefaultSize, style);
        l->SetFont(bold);
        return l;
    };

    auto* serverLabel = label(IDC_SERVER_LABEL, "Server");
    m_pServer = new wxComboBox(this, IDC_SERVER, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
    auto* portLabel = label(IDC_PORT_LABEL, "Port");
    m_pPort = new wxTextCtrl(this, IDC_PORT);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this);
    // The controls of the group are children of its static box, not of the page, as wx expects for
    // controls laid out inside a wxStaticBoxSizer.
    m_pAutoRefresh = new wxCheckBox(group->GetStaticBox(), IDC_AUTO_REFRESH, "Enable Automatic Refresh");
    m_pAutoRefresh->SetFont(bold);
    m_pIntervalLabel = new wxStaticText(group->GetStaticBox(), IDC_INTERVAL_LABEL, "Refresh Interval",
                                        wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    m_pIntervalLabel->SetFont(bold);
    // Digits only, as the field was on the device; a pasted text is still checked on OK.
    m_pInterval = new wxTextCtrl(group->GetStaticBox(), IDC_INTERVAL, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_RIGHT, wxTextValidator(wxFILTER_DIGITS));
    m_pAfterInterval = new wxStaticText(group->GetStaticBox(), IDC_AFTER_INTERVAL, wxString());
    m_pAfterInterval->SetFont(bold);
    m_pAutoConnect = new wxCheckBox(this, IDC_AUTO_CONNECT, "Automatically Connect");
    m_pAutoConnect->SetFont(bold);
    m_pNotifyTrack = new wxCheckBox(this, IDC_NOTIFY_TRACK, "Show a notification on track change");
    m_pNotifyTrack->SetFont(bold);
    auto* idLabel = label(IDC_CLIENT_ID_LABEL, "Client Identification:");
    // TransferDataToWindow replaces this text later; without wxST_NO_AUTORESIZE the label would
    // then shrink or grow to its text and no longer be centred across the page.
    m_pClientId = new wxStaticText(this, IDC_CLIENT_ID, "My IP Address:", wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);

    auto* fields = new wxFlexGridSizer(2, 4, 6);
    fields->AddGrowableCol(1);
    fields->Add(serverLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_pServer, 1, wxEXPAND);
    fields->Add(portLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_pPort, 1, wxEXPAND);
    auto* intervalRow = new wxBoxSizer(wxHORIZONTAL);
    intervalRow->Add(m_pIntervalLabel, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    intervalRow->Add(m_pInterval, 0, wxALIGN_CENTER_VERTICAL);
    intervalRow->Add(m_pAfterInterval, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    group->Add(m_pAutoRefresh, 0, wxALL, 4);
    group->Add(intervalRow, 0, wxEXPAND | wxALL, 4);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(fields, 0, wxEXPAND | wxALL, 6);
    column->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    column->Add(m_pAutoConnect, 0, wxALL, 6);
    column->Add(m_pNotifyTrack, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    column->Add(idLabel, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    column->Add(m_pClientId, 0, wxEXPAND | wxALL, 6);
    // Two lines high.
    m_pClientId->SetMinSize(wxSize(-1, 2 * m_pClientId->GetCharHeight() + 2));
    SetSizer(column);
    SetMinSize(ConvertDialogToPixels(kTemplateSize));

    m_pAutoRefresh->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoRefreshClicked(); });
    m_pAutoConnect->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoConnectClicked(); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnReloadRefresh(); }, ID_RELOAD);
    m_pServer->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnServerPicked(); });
}

// Meant to run once: a second call would append the recent servers again. They go into the box
// before ListFoundServers, which takes the first m_mru.size() items to be the recent ones. Found
// servers that arrived earlier were only remembered by SetFoundServers and are listed now.
void CSetupDlg::OnInitDialog()
{
    TransferDataToWindow();
    ApplyRefreshEnable();
    for (size_t i = 0; i < m_mru.size(); ++i)
        m_mru[i] = m_store.ReadString(SECTION_CNCT, kMruValues[i], kMruDefaults[i]);
    // Empty entries are listed too, as they are.
    for (const wxString& entry : m_mru)
        m_pServer->Append(entry);
    m_bInitialised = true;
    ListFoundServers();
}

void CSetupDlg::SetFoundServers(const std::vector<FoundServer>& found)
{
    // An unchanged list leaves the box alone, so repeated reports do not rebuild it while the user
    // is working in it.
    if (found == m_found)
        return;
    m_found = found;
    if (m_bInitialised)
        ListFoundServers();
}

void CSetupDlg::ListFoundServers()
{
    // The recent servers stay as they are; the found ones follow them. The text being edited
    // stays too.
    const wxString text = m_pServer->GetValue();
    // Deletes from the end until the recent entries are left: with four recent and two found,
    // items 5 and 4 go and 0 to 3 stay.
    while (m_pServer->GetCount() > m_mru.size())
        m_pServer->Delete(m_pServer->GetCount() - 1);
    for (const FoundServer& server : m_found)
        m_pServer->Append(server.name);
    // Puts back the text saved above, since changing the items can disturb it; ChangeValue does so
    // without sending a text event.
    m_pServer->ChangeValue(text);
}

void CSetupDlg::OnServerPicked()
{
    const int picked = m_pServer->GetSelection();
    // With four recent and two found servers, only 4 and 5 pass. A recent entry needs no more than
    // its own text, and no selection (-1) falls out here too.
    if (picked < static_cast<int>(m_mru.size()) || picked >= static_cast<int>(m_mru.size() + m_found.size()))
        return;
    // A copy, because m_found may be replaced before the deferred call below runs. Index 5 after
    // four recent entries gives m_found[1].
    const FoundServer server = m_found[static_cast<size_t>(picked) - m_mru.size()];
    m_chosen = server;
    // The box puts the picked name into the field after this handler: the address goes in then.
    CallAfter([this, server] {
        m_pServer->ChangeValue(server.host);
        m_pPort->ChangeValue(wxString::Format("%d", server.port));
    });
    // Set at once as well, so that the address is there without waiting for the deferred call.
    m_pServer->ChangeValue(server.host);
    m_pPort->ChangeValue(wxString::Format("%d", server.port));
}

// m_chosen is not cleared when the fields are edited; instead it counts only while both texts
// still match it. Typing the same host and port again therefore makes it valid again. The port is
// compared as text, so "080" does not match 80.
std::optional<FoundServer> CSetupDlg::GetChosenServer() const
{
    if (!m_chosen || m_pServer->GetValue() != m_chosen->host ||
        m_pPort->GetValue() != wxString::Format("%d", m_chosen->port))
        return std::nullopt;
    return m_chosen;
}

bool CSetupDlg::TransferDataToWindow()
{
    m_pPort->ChangeValue(wxString::Format("%d", m_nPort));
    m_pServer->SetValue(m_strServer);
    m_pAutoRefresh->SetValue(m_bAutoRefresh);
    m_pInterval->ChangeValue(wxString::Format("%d", m_nRefreshInterval));
    m_pClientId->SetLabel(m_strClientId);
    m_pAutoConnect->SetValue(m_bAutoConnect);
    m_pNotifyTrack->SetValue(m_bNotifyTrack);
    return true;
}

void CSetupDlg::FocusField(wxTextCtrl* field)
{
    field->SetFocus();
    field->SelectAll();
}

// Reads into a local first, so `value` is written only when the text is a number from min to max.
bool CSetupDlg::ReadIntField(wxTextCtrl* field, int min, int max, int& value)
{
    int read = 0;
    const IntField result = ParseIntField(field->GetValue(), min, max, read);
    if (result != IntField::Ok) {
        ZMessageBox(IntFieldMessage(result, min, max), wxOK | wxICON_EXCLAMATION);
        FocusField(field);
        // The sheet takes the focus back to where it was once the box has gone: go again then.
        CallAfter([field] { FocusField(field); });
        return false;
    }
    value = read;
    return true;
}

// Both numbers are checked in locals before any member is written, so a refused interval does not
// leave a new port behind. The port comes first: when both are wrong, its message is the one
// shown.
bool CSetupDlg::TransferDataFromWindow()
{
    int port = m_nPort;
    if (!ReadIntField(m_pPort, PORT_MIN, PORT_MAX, port))
        return false;
    int interval = m_nRefreshInterval;
    // A field the user cannot change is not held against them: while it is disabled the
    // server's own value stays, even one outside the range.
    if (m_pInterval->IsEnabled() && !ReadIntField(m_pInterval, INTERVAL_MIN, INTERVAL_MAX, interval))
        return false;
    m_nPort = port;
    m_strServer = m_pServer->GetValue();
    m_bAutoRefresh = m_pAutoRefresh->GetValue();
    m_nRefreshInterval = interval;
    m_bAutoConnect = m_pAutoConnect->GetValue();
    m_bNotifyTrack = m_pNotifyTrack->GetValue();
    return true;
}

// Works from m_mru as OnInitDialog loaded it, so the page must have been initialised. When
// UpdateRecentServers returns nothing, the stored list is left as it is.
void CSetupDlg::OnOK()
{
    const std::optional<RecentServers> updated = UpdateRecentServers(m_mru, m_pServer->GetValue());
    if (!updated)
        return;
    for (size_t i = 0; i < updated->size(); ++i)
        m_store.WriteString(SECTION_CNCT, kMruValues[i], (*updated)[i]);
}

// Flips the member instead of reading the box, so the two must agree beforehand;
// TransferDataToWindow and OnReloadRefresh set both together, and SetValue on a check box sends no
// click event.
void CSetupDlg::OnAutoRefreshClicked()
{
    m_bAutoRefresh = !m_bAutoRefresh;
    m_pInterval->Enable(m_bAutoRefresh);
}

void CSetupDlg::OnAutoConnectClicked()
{
    m_bAutoConnect = !m_bAutoConnect;
}

// Takes the current values through m_app and overwrites an interval still being typed. The
// interval can be edited only with automatic refresh on and the page opened while connected:
// refresh on without a connection leaves it disabled.
void CSetupDlg::OnReloadRefresh()
{
    m_bAutoRefresh = m_app.m_bAutoRefresh;
    m_nRefreshInterval = m_app.m_nRefreshInterval;
    m_pInterval->ChangeValue(wxString::Format("%d", m_nRefreshInterval));
    m_pInterval->Enable(m_bAutoRefresh && m_bConnected);
    m_pAutoRefresh->SetValue(m_bAutoRefresh);
}

// Called from OnInitDialog only. Later clicks and reloads change just the interval field's state,
// so the check box and the labels keep what is decided here.
void CSetupDlg::ApplyRefreshEnable()
{
    const RefreshEnable enable = RefreshControlsEnabled(m_bConnected, m_bAutoRefresh);
    m_pInterval->Enable(enable.interval);
    m_pAutoRefresh->Enable(enable.checkBox);
    m_pIntervalLabel->Enable(enable.labels);
    m_pAfterInterval->Enable(enable.labels);
}
