// The main frame and the connection: the views told when it comes and goes, the receive
// progress and status texts in the title display.
#include "app/CMainFrame.h"

#include "base/CommandIds.h"
#include "link/ReceiveStatus.h"

void CMainFrame::OnConnectionUp()
{
    MainControlPane().OnConnected();
    EqualizerPane().OnConnected();
    PlaylistPane().EnableList(true);
    PlaylistsPane().EnableList(true);
    EditorPane().ForgetRequests();
    RaiseDialogs();
}

void CMainFrame::ShowReceiveProgress(int permille)
{
    ShowStatus(permille < 0 ? wxString() : ReceiveProgressText(permille));
}

void CMainFrame::ShowStatus(const wxString& text)
{
    MainControlPane().ShowStatus(text);
}

void CMainFrame::OnConnectionDown()
{
    RaiseDialogs();
    PlaylistPane().EnableList(false);
    PlaylistsPane().EnableList(false);
    MainControlPane().OnDisconnected();
    EqualizerPane().OnDisconnected();
    SetTitle(PROGRAM_TITLE);
    // The zones are gone with the connection: an open zones dialog must not offer them.
    if (m_pZonesDlg)
        wxQueueEvent(m_pZonesDlg, new wxCommandEvent(wxEVT_MENU, ID_RELOAD));
}
