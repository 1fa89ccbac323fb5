// CEqPresetsDlg: the "EQ Presets" dialog: the seventeen presets in a list; each row the user
// selects is applied at once (posted to the equalizer view) while the dialog stays open. Opening
// it selects and applies nothing.
#pragma once

#include "base/CRemDialog.h"

#include "skin/CChoiceList.h"

// Where the dialog goes: its left edge on the main window's left edge, its bottom edge on the
// main window's bottom edge, its own size kept.
wxPoint PresetsDialogPosition(const wxRect& mainWindow, const wxSize& dialog);

class CEqPresetsDlg : public CRemDialog
{
public:
    // `mainWindow` places the dialog (and owns it); `equalizer` gets UM_APPLY_PRESET with the
    // selected index (-1 when nothing is selected) on every change of the selection.
    CEqPresetsDlg(wxWindow* mainWindow, wxEvtHandler* equalizer);

    CChoiceList* GetList() const { return m_pList; }
    // Selects `index` in the list as the user would (and so applies it).
    void Choose(int index);

private:
    void OnChoice(int index);
    void OnShow(wxShowEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxEvtHandler* m_pEqualizer;
    CChoiceList* m_pList = nullptr;
};
