// CRemDialog: base of the program's small modal dialogs. A dialog keeps the size of its
// layout (given in dialog units, like a template) instead of being stretched, and opens
// centred over its parent.
#pragma once

#include <wx/dialog.h>

class CRemDialog : public wxDialog
{
public:
    CRemDialog() = default;
    // `templateSize` is the dialog's client size in dialog units.
    CRemDialog(wxWindow* parent, const wxString& caption, const wxSize& templateSize);
    bool Create(wxWindow* parent, const wxString& caption, const wxSize& templateSize);

protected:
    // Fixes the client size to the template size and centres the dialog over its parent.
    void FitToTemplate();

private:
    wxSize m_templateSize;
    wxDECLARE_CLASS(CRemDialog);
};
