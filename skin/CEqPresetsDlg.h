// CEqPresetsDlg: the "EQ Presets" dialog: the seventeen presets in a list; each selection is
// applied at once (posted to the equalizer view) while the dialog stays open.
#pragma once

#include "base/CRemDialog.h"

class wxListBox;

// Where the dialog goes: its left edge on the main window's left edge, its bottom edge on the
// main window's bottom edge, its own size kept.
wxPoint PresetsDialogPosition(const wxRect& mainWindow, const wxSize& dialog);

class CEqPresetsDlg : public CRemDialog
{
public:
    // `mainWindow` places the dialog (and owns it); `equalizer` gets UM_APPLY_PRESET with the
    // selected index (-1 when nothing is selected) on every change of the selection.
    CEqPresetsDlg(wxWindow* mainWindow, wxEvtHandler* equalizer);

    wxListBox* GetList() const { return m_pList; }
    // Selects `index` in the list as the user would (and so applies it).
    void Choose(int index);

private:
    void OnSelect(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxEvtHandler* m_pEqualizer;
    wxListBox* m_pList = nullptr;
};
