#include "skin/CSkinsDlg.h"

#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/CAppSettings.h"
#include "skin/CChoiceList.h"
#include "skin/ControlIds.h"
#include "skin/SkinList.h"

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
    m_pList = new CChoiceList(this, DialogIds::SkinList, wxLB_SINGLE | wxLB_ALWAYS_SB,
                              [this](int index) { OnChoice(index); });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND);
    SetSizer(sizer);
    FitToTemplate();

    const SkinListing listing = ListSkins(skinFolder);
    if (listing.error != 0)
        ZMessageBox(wxSysErrorMsgStr(static_cast<unsigned long>(listing.error)), wxOK | wxICON_ERROR);
    for (const wxString& name : listing.names)
        m_pList->Append(name);
    // The current skin is shown selected; only the user's choice re-skins and is saved.
    m_pList->Preselect(m_pList->FindString(m_app.m_strSkin, true));

    Bind(wxEVT_CHAR_HOOK, &CSkinsDlg::OnCharHook, this);
    Bind(wxEVT_SHOW, &CSkinsDlg::OnShow, this);
}

void CSkinsDlg::Choose(int index)
{
    m_pList->Choose(index);
}

void CSkinsDlg::OnShow(wxShowEvent& event)
{
    // Above the window it was opened from, even when that one was raised meanwhile.
    if (event.IsShown())
        Raise();
    event.Skip();
}

void CSkinsDlg::OnChoice(int index)
{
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
