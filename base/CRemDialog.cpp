/*
 * Remembers the template size at creation and turns it into pixels only in FitToTemplate, so
 * Create must run first.
 */
#include "base/CRemDialog.h"

wxIMPLEMENT_CLASS(CRemDialog, wxDialog);

CRemDialog::CRemDialog(wxWindow* parent, const wxString& caption, const wxSize& templateSize)
{
    Create(parent, caption, templateSize);
}

bool CRemDialog::Create(wxWindow* parent, const wxString& caption, const wxSize& templateSize)
{
    m_templateSize = templateSize;
    // No resize border: the dialog stays at its template size.
    return wxDialog::Create(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
}

void CRemDialog::FitToTemplate()
{
    // Dialog units scale with the dialog's font, so a font set after this call would no longer
    // match the size.
    const wxSize pixels = ConvertDialogToPixels(m_templateSize);
    SetClientSize(pixels);
    SetMinClientSize(pixels);
    // Equal minimum and maximum pin the client size.
    SetMaxClientSize(pixels);
    if (GetParent())
        CentreOnParent();
    else
        Centre();
}
