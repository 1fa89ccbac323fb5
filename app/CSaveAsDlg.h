// CSaveAsDlg: asks for the title under which the playlist editor's list is saved on the PC.
#pragma once

#include "base/CRemDialog.h"

class wxTextCtrl;

// The nine characters a title cannot hold, and the message that lists them.
inline constexpr char SAVE_TITLE_FORBIDDEN[] = "|<>*:/\"?\\";
inline constexpr char SAVE_TITLE_MESSAGE[] = "The title cannot include the following characters: \n |<>*:/\"?\\";

enum class SaveTitleCheck { Empty, Forbidden, Ok };
SaveTitleCheck CheckSaveTitle(const wxString& title);

class CSaveAsDlg : public CRemDialog
{
public:
    static constexpr int IDC_TITLE = 1009;

    explicit CSaveAsDlg(wxWindow* parent);

    // What "Save" does: an empty text does nothing, a forbidden character shows the message
    // (stop icon); either way the dialog stays open. Otherwise the text becomes m_strTitle
    // and the dialog ends with OK. Returns whether it ended.
    bool TryAccept();

    wxTextCtrl* GetTitleEdit() const { return m_pEdit; }

    wxString m_strTitle;

private:
    void OnSave(wxCommandEvent& event);
    wxTextCtrl* m_pEdit = nullptr;
    wxDECLARE_CLASS(CSaveAsDlg);
};
