/*
 * Builds a grid with one label and one action list per hardware key, and links the lists to the
 * main frame. OnInitDialog fills the selections from the frame; after that each choice goes
 * straight back to it.
 */
#include "app/CHardwarePage.h"

#include "app/CMainFrame.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
const wxSize kTemplateSize(140, 154); // dialog units
} // namespace

CHardwarePage::CHardwarePage(wxWindow* parent, CMainFrame& frame) : wxPanel(parent, wxID_ANY), m_frame(frame)
{
    const wxFont bold(wxFontInfo(wxSize(0, 14)).FaceName("Arial").Bold());
    // The order matters: an entry's index in the list is the action number itself.
    wxArrayString names;
    for (const char* name : ACTION_NAMES)
        names.Add(name);

    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1);
    for (int key = 0; key < KEY_COUNT; ++key) {
        const HardwareKeyInfo& info = KeyInfo(key);
        auto* label = new wxStaticText(this, info.labelId, info.label, wxDefaultPosition, wxDefaultSize,
                                       wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        label->SetFont(bold);
        auto* list = new wxChoice(this, info.listId, wxDefaultPosition, wxDefaultSize, names);
        list->Bind(wxEVT_CHOICE, [this, key](wxCommandEvent&) { OnActionChanged(key); });
        m_lists[static_cast<size_t>(key)] = list;
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL);
        grid->Add(list, 1, wxEXPAND);
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 6);
    SetSizer(column);
    SetMinSize(ConvertDialogToPixels(kTemplateSize));
}

void CHardwarePage::OnInitDialog()
{
    for (int key = 0; key < KEY_COUNT; ++key) {
        const int action = m_frame.GetButtonAction(key);
        // SetSelection sends no choice event, so filling the lists does not run OnActionChanged.
        GetList(key)->SetSelection(action >= 0 && action < ACTION_COUNT ? action : wxNOT_FOUND);
    }
}

void CHardwarePage::OnActionChanged(int key)
{
    const int action = GetList(key)->GetSelection(); // -1 when none is chosen
    m_frame.SetButtonAction(key, action);
    // Always removed first, so a key going from one action to another is not registered twice.
    // Action 0 or no selection (-1) leaves it unregistered.
    m_frame.UnregisterHotKey(key);
    if (action >= 1)
        m_frame.RegisterHotKey(key);
}
