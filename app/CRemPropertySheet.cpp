/*
 * Runs a tabbed dialog whose pages are set up on first showing and checked on leaving. Tab clicks
 * arrive as book events, while SelectPage, OnInitDialog and TryOk switch pages in code; both ways
 * share InitPage and LeavePage. An index into m_pages is also the tab's index, so the two lists
 * must grow together.
 */
#include "app/CRemPropertySheet.h"

#include "app/CHardwarePage.h"
#include "app/CSetupDlg.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/sizer.h>

CRemPropertySheet::CRemPropertySheet(wxWindow* parent, const wxString& caption, int firstPage)
    : m_nFirstPage(firstPage)
{
    Create(parent, wxID_ANY, caption);
    CreateButtons(wxOK | wxCANCEL);
    // The handler does not skip the event, so wx's own OK handling cannot close the sheet after a
    // refusal.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TryOk(); }, wxID_OK);
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &CRemPropertySheet::OnPageChanging, this);
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CRemPropertySheet::OnPageChanged, this);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
}

void CRemPropertySheet::AddPage(CSetupDlg* page, const wxString& title)
{
    m_pages.push_back({page, nullptr, false});
    GetBookCtrl()->AddPage(page, title);
}

void CRemPropertySheet::AddPage(CHardwarePage* page, const wxString& title)
{
    m_pages.push_back({nullptr, page, false});
    GetBookCtrl()->AddPage(page, title);
}

void CRemPropertySheet::OnInitDialog()
{
    // ShowModal, the init event and TryOk all come here; only the first call does the work.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    LayoutDialog();
    // An index out of range falls back to the first page: with two pages, -1 and 2 both give 0.
    const size_t first = m_nFirstPage >= 0 && static_cast<size_t>(m_nFirstPage) < m_pages.size() ? m_nFirstPage : 0;
    if (!m_pages.empty()) {
        GetBookCtrl()->ChangeSelection(first);
        InitPage(first);
    }
}

int CRemPropertySheet::ShowModal()
{
    OnInitDialog();
    return wxPropertySheetDialog::ShowModal();
}

void CRemPropertySheet::InitPage(size_t index)
{
    Page& page = m_pages.at(index);
    if (page.initialised)
        return;
    // Set before the page's own code runs, so that a nested call cannot initialise it twice.
    page.initialised = true;
    if (page.setup)
        page.setup->OnInitDialog();
    if (page.hardware)
        page.hardware->OnInitDialog();
}

bool CRemPropertySheet::LeavePage(size_t index)
{
    const Page& page = m_pages.at(index);
    // Only an initialised setup page can refuse; a page never shown has no fields to take.
    return !page.initialised || !page.setup || page.setup->TransferDataFromWindow();
}

bool CRemPropertySheet::SelectPage(size_t index)
{
    const int current = GetBookCtrl()->GetSelection();
    if (current != wxNOT_FOUND && static_cast<size_t>(current) != index && !LeavePage(current))
        return false;
    // ChangeSelection sends no page events, so the leave check above and InitPage below are called
    // by hand.
    GetBookCtrl()->ChangeSelection(index);
    InitPage(index);
    return true;
}

void CRemPropertySheet::OnPageChanging(wxBookCtrlEvent& event)
{
    const int old = event.GetOldSelection();
    if (old != wxNOT_FOUND && !LeavePage(old))
        event.Veto();
}

void CRemPropertySheet::OnPageChanged(wxBookCtrlEvent& event)
{
    if (event.GetSelection() != wxNOT_FOUND)
        InitPage(event.GetSelection());
    event.Skip();
}

bool CRemPropertySheet::TryOk()
{
    OnInitDialog();
    // All pages are checked before the first OnOK runs, so a refusal by a later page leaves no
    // OnOK already done.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (!LeavePage(i)) {
            GetBookCtrl()->ChangeSelection(i);
            return false;
        }
    }
    for (const Page& page : m_pages)
        if (page.initialised && page.setup)
            page.setup->OnOK();
    // EndModal is valid only inside a modal loop; otherwise just the result is stored.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
    return true;
}
