// CRemPropertySheet: the program's modal property sheet ("Settings..."): a tab per page and OK
// and Cancel. A page is initialised when it is first shown; leaving the connection page or
// pressing OK first takes its fields, and a refused field keeps the sheet open on that page.
#pragma once

#include <wx/propdlg.h>

#include <vector>

class CSetupDlg;
class CHardwarePage;

class CRemPropertySheet : public wxPropertySheetDialog
{
public:
    CRemPropertySheet(wxWindow* parent, const wxString& caption, int firstPage = 0);

    // The pages the program has; the sheet shows them in the order added.
    void AddPage(CSetupDlg* page, const wxString& title);
    void AddPage(CHardwarePage* page, const wxString& title);

    // The framework's initialisation, before the sheet is shown: the first page shown is
    // initialised.
    void OnInitDialog();
    int ShowModal() override;

    // What OK does: the connection page's fields are taken (a refused one keeps the sheet open
    // and returns false), then every initialised page's OK step runs and the sheet ends with
    // OK. Tests call it in place of the button.
    bool TryOk();
    // Shows page `index`, as a tap on its tab does; false when the page left refused it.
    bool SelectPage(size_t index);

private:
    void InitPage(size_t index);
    bool LeavePage(size_t index);
    void OnPageChanging(class wxBookCtrlEvent& event);
    void OnPageChanged(class wxBookCtrlEvent& event);

    struct Page
    {
        CSetupDlg* setup = nullptr;
        CHardwarePage* hardware = nullptr;
        bool initialised = false;
    };
    std::vector<Page> m_pages;
    int m_nFirstPage;
    bool m_bInitialised = false;
};
