/*
 * Lists the presets and turns each choice into a message for the equalizer. A selection by the
 * user or a call of Choose passes through the list to OnChoice, which posts the row's index. The
 * equalizer is not owned and must outlive the dialog.
 */
#include "skin/CEqPresetsDlg.h"

#include "link/WindowMessage.h"
#include "skin/CChoiceList.h"
#include "skin/ControlIds.h"
#include "skin/EqPresets.h"
#include "skin/SkinMessages.h"

#include <wx/sizer.h>

namespace {
// The dialog's size in dialog units.
const wxSize kDialogUnits(52, 60);
} // namespace

wxPoint PresetsDialogPosition(const wxRect& mainWindow, const wxSize& dialog)
{
    // A window at y 100 with height 480 and a dialog 200 high give a top of 380, so both end at
    // 580.
    return {mainWindow.x, mainWindow.y + mainWindow.height - dialog.y};
}

CEqPresetsDlg::CEqPresetsDlg(wxWindow* mainWindow, wxEvtHandler* equalizer)
    : CRemDialog(mainWindow, "EQ Presets", kDialogUnits), m_pEqualizer(equalizer)
{
    // Only the user's own selection applies a preset: none is selected when the dialog opens.
    m_pList = new CChoiceList(this, DialogIds::PresetList, wxLB_SINGLE | wxLB_ALWAYS_SB | wxBORDER_SIMPLE,
                              [this](int index) { OnChoice(index); });
    for (const EqPreset& preset : kEqPresets)
        m_pList->Append(preset.name);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND);
    SetSizer(sizer);
    FitToTemplate();
    // Placed after FitToTemplate because the position depends on the final height.
    if (mainWindow)
        SetPosition(PresetsDialogPosition(mainWindow->GetScreenRect(), GetSize()));

    Bind(wxEVT_CHAR_HOOK, &CEqPresetsDlg::OnCharHook, this);
    Bind(wxEVT_SHOW, &CEqPresetsDlg::OnShow, this);
}

void CEqPresetsDlg::Choose(int index)
{
    m_pList->Choose(index);
}

void CEqPresetsDlg::OnChoice(int index)
{
    // Posted: the equalizer applies it when the dialog's loop dispatches it.
    PostWindowMessage(m_pEqualizer, UM_APPLY_PRESET, index, 0);
}

void CEqPresetsDlg::OnShow(wxShowEvent& event)
{
    if (event.IsShown())
        Raise();
    event.Skip();
}

void CEqPresetsDlg::OnCharHook(wxKeyEvent& event)
{
    // The hook sees the key before the list does. Return closes like Escape, since choices are
    // already applied and there is nothing left to confirm.
    if (event.GetKeyCode() == WXK_ESCAPE || event.GetKeyCode() == WXK_RETURN) {
        EndModal(wxID_CANCEL);
        return;
    }
    event.Skip();
}
