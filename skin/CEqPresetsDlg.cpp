#include "skin/CEqPresetsDlg.h"

#include "link/WindowMessage.h"
#include "skin/ControlIds.h"
#include "skin/EqPresets.h"
#include "skin/SkinMessages.h"

#include <wx/listbox.h>
#include <wx/sizer.h>

namespace {
// The dialog's size in dialog units.
const wxSize kDialogUnits(52, 60);
} // namespace

wxPoint PresetsDialogPosition(const wxRect& mainWindow, const wxSize& dialog)
{
    return {mainWindow.x, mainWindow.y + mainWindow.height - dialog.y};
}

CEqPresetsDlg::CEqPresetsDlg(wxWindow* mainWindow, wxEvtHandler* equalizer)
    : CRemDialog(mainWindow, "EQ Presets", kDialogUnits), m_pEqualizer(equalizer)
{
    m_pList = new wxListBox(this, DialogIds::PresetList, wxDefaultPosition, wxDefaultSize, 0,
                            nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB | wxBORDER_SIMPLE);
    for (const EqPreset& preset : kEqPresets)
        m_pList->Append(preset.name);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND);
    SetSizer(sizer);
    FitToTemplate();
    if (mainWindow)
        SetPosition(PresetsDialogPosition(mainWindow->GetScreenRect(), GetSize()));

    m_pList->Bind(wxEVT_LISTBOX, &CEqPresetsDlg::OnSelect, this);
    Bind(wxEVT_CHAR_HOOK, &CEqPresetsDlg::OnCharHook, this);
}

void CEqPresetsDlg::Choose(int index)
{
    m_pList->SetSelection(index);
    wxCommandEvent select(wxEVT_LISTBOX, m_pList->GetId());
    select.SetEventObject(m_pList);
    select.SetInt(index);
    m_pList->GetEventHandler()->ProcessEvent(select);
}

void CEqPresetsDlg::OnSelect(wxCommandEvent&)
{
    // Posted: the equalizer applies it when the dialog's loop dispatches it.
    PostWindowMessage(m_pEqualizer, UM_APPLY_PRESET, m_pList->GetSelection(), 0);
}

void CEqPresetsDlg::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE || event.GetKeyCode() == WXK_RETURN) {
        EndModal(wxID_CANCEL);
        return;
    }
    event.Skip();
}
