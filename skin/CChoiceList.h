// CChoiceList: the list box of the chooser dialogs, which reports the user's own choices only.
// GTK's list selects its first row when it takes the focus (and so when its dialog opens); such
// a selection is not a choice, so it is undone and not reported.
#pragma once

#include <wx/listbox.h>

#include <functional>

class CChoiceList : public wxListBox
{
public:
    // `onChoice` gets the selected index (wxNOT_FOUND when the user's action left none) each
    // time the user changes the selection.
    CChoiceList(wxWindow* parent, wxWindowID id, long style, std::function<void(int)> onChoice);

    // Shows `index` selected (wxNOT_FOUND: none) without it counting as a choice; a selection
    // the user did not make returns to it.
    void Preselect(int index);

    // Selects `index` as the user would: it is reported as a choice.
    void Choose(int index);

private:
    void OnSelect(wxCommandEvent& event);
    void Restore();

    std::function<void(int)> m_onChoice;
    int m_nShown = wxNOT_FOUND; // what the list shows when nobody is choosing
    bool m_bUserInput = false;  // a pointer button or a key is down on the list
};
