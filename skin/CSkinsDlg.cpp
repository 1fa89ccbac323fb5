#include "skin/CSkinsDlg.h"

#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/CAppSettings.h"
#include "skin/ControlIds.h"
#include "skin/SkinList.h"

#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace {
// The dialog's size in dialog units.
const wxSize kDialogUnits(68, 87);
} // namespace

CSkinsDlg::CSkinsDlg(wxWindow* mainWindow, CAppSettings& app, SkinSettingWriter writeSkin,
                     const wxString& skinFolder)
    : CRemDialog(mainWindow, "Skins", kDialogUnits), m_pMainWindow(mainWindow), m_app(app), m_writeSkin(std::move(writeSkin))
{
    m_pList = new wxListBox(this, DialogIds::SkinList, wxDefaultPosition, wxDefaultSize, 0,
                            nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND);
    SetSizer(sizer);
    FitToTemplate();

    const SkinListing listing = ListSkins(skinFolder);
    if (listing.error != 0)
        ZMessageBox(wxSysErrorMsgStr(static_cast<unsigned long>(listing.error)), wxOK | wxICON_ERROR);
    for (const wxString& name : listing.names)
        m_pList->Append(name);

    m_pList->Bind(wxEVT_LISTBOX, &CSkinsDlg::OnSelect, this);
    Bind(wxEVT_CHAR_HOOK, &CSkinsDlg::OnCharHook, this);
}

void CSkinsDlg::Choose(int index)
{
    m_pList->SetSelection(index);
    wxCommandEvent select(wxEVT_LISTBOX, m_pList->GetId());
    select.SetEventObject(m_pList);
    select.SetInt(index);
    m_pList->GetEventHandler()->ProcessEvent(select);
}

void CSkinsDlg::OnSelect(wxCommandEvent&)
{
    const int index = m_pList->GetSelection();
    if (index == wxNOT_FOUND)
        return;
    wxBusyCursor wait;
    m_app.m_strSkin = m_pList->GetString(static_cast<unsigned>(index));
    if (m_writeSkin)
        m_writeSkin(m_app.m_strSkin);
    // Sent, not posted: the window is re-skinned before the user's next choice.
    if (m_pMainWindow) {
        wxCommandEvent chosen(wxEVT_MENU, ID_SKIN_CHOSEN);
        chosen.SetEventObject(this);
        m_pMainWindow->GetEventHandler()->ProcessEvent(chosen);
    }
}

void CSkinsDlg::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE || event.GetKeyCode() == WXK_RETURN) {
        EndModal(wxID_CANCEL);
        return;
    }
    event.Skip();
}
