/*
 * Builds a small dialog with a title field, Save and Cancel, and turns the typed text into an
 * accepted title. The button and Enter in the field both go through OnSave to TryAccept, which
 * checks the text, asks before replacing a saved title, and only then stores it and ends the
 * dialog. The check and the question's wording are free functions that need no window.
 */
#include "app/CSaveAsDlg.h"

#include "base/MessageBox.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(CSaveAsDlg, CRemDialog);

SaveTitleCheck CheckSaveTitle(const wxString& title)
{
    if (title.empty())
        return SaveTitleCheck::Empty;
    if (title.find_first_of(SAVE_TITLE_FORBIDDEN) != wxString::npos)
        return SaveTitleCheck::Forbidden;
    return SaveTitleCheck::Ok;
}

wxString ReplaceSavedPlaylistQuestion(const wxString& title)
{
    return "Replace the saved playlist \"" + title + "\"?";
}

CSaveAsDlg::CSaveAsDlg(wxWindow* parent) : CRemDialog(parent, "Save As...", wxSize(121, 39))
{
    m_pEdit = new wxTextCtrl(this, IDC_TITLE, m_strTitle, wxDefaultPosition, wxDefaultSize,
                             wxTE_PROCESS_ENTER | wxHSCROLL);
    auto* save = new wxButton(this, wxID_OK, "Save");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    save->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(save, 0, wxRIGHT, 4);
    buttons->AddStretchSpacer();
    buttons->Add(cancel, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_pEdit, 0, wxEXPAND | wxALL, 4);
    column->AddStretchSpacer();
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    SetSizer(column);

    // Neither handler skips its event, so wx's own handling of wxID_OK does not close the dialog
    // when TryAccept refuses. Enter is reported only because the field has wxTE_PROCESS_ENTER.
    Bind(wxEVT_BUTTON, &CSaveAsDlg::OnSave, this, wxID_OK);
    m_pEdit->Bind(wxEVT_TEXT_ENTER, &CSaveAsDlg::OnSave, this);
    FitToTemplate();
    m_pEdit->SetFocus();
}

bool CSaveAsDlg::TryAccept()
{
    const wxString text = m_pEdit->GetValue();
    switch (CheckSaveTitle(text)) {
    case SaveTitleCheck::Empty:
        return false;
    case SaveTitleCheck::Forbidden:
        ZMessageBox(SAVE_TITLE_MESSAGE, wxOK | wxICON_STOP);
        return false;
    case SaveTitleCheck::Ok:
        break;
    }
    // A save under a saved title replaces that playlist on the PC: never without a word.
    if (m_isSaved && m_isSaved(text) &&
        ZMessageBox(ReplaceSavedPlaylistQuestion(text), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) != wxYES)
        return false;
    m_strTitle = text;
    // EndModal is valid only while a modal loop runs; otherwise just the return code is set.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
    return true;
}

void CSaveAsDlg::OnSave(wxCommandEvent&)
{
    TryAccept();
}
