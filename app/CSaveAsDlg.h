// CSaveAsDlg: asks for the title under which the playlist editor's list is saved on the PC.
#pragma once

#include "base/CRemDialog.h"

#include <functional>

class wxTextCtrl;

// The nine characters a title cannot hold, and the message that lists them.
inline constexpr char SAVE_TITLE_FORBIDDEN[] = "|<>*:/\"?\\";
inline constexpr char SAVE_TITLE_MESSAGE[] = "The title cannot include the following characters: \n |<>*:/\"?\\";

enum class SaveTitleCheck { Empty, Forbidden, Ok };
SaveTitleCheck CheckSaveTitle(const wxString& title);
// The question asked before a save replaces the saved playlist of that title.
wxString ReplaceSavedPlaylistQuestion(const wxString& title);

class CSaveAsDlg : public CRemDialog
{
public:
    static constexpr int IDC_TITLE = 1009;

    explicit CSaveAsDlg(wxWindow* parent);

    // What "Save" does: an empty text does nothing, a forbidden character shows the message
    // (stop icon); either way the dialog stays open. The title of a playlist already saved is
    // taken only when the user answers Yes to replacing it. Otherwise the text becomes
    // m_strTitle and the dialog ends with OK. Returns whether it ended.
    bool TryAccept();
    // Tells whether a title is that of a saved playlist (none is, without it).
    void SetSavedTitleTest(std::function<bool(const wxString&)> isSaved) { m_isSaved = std::move(isSaved); }

    wxTextCtrl* GetTitleEdit() const { return m_pEdit; }

    wxString m_strTitle;

private:
    void OnSave(wxCommandEvent& event);
    wxTextCtrl* m_pEdit = nullptr;
    std::function<bool(const wxString&)> m_isSaved;
    wxDECLARE_CLASS(CSaveAsDlg);
};
