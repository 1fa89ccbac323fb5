/*
 * Passes the list views' requests on to the main frame and keeps no state of its own. Commands
 * reach the frame either queued or at once.
 */
#include "app/CFrameListHost.h"

#include "app/CMainFrame.h"

CZandrelDoc& CFrameListHost::GetDocument() const { return m_frame.GetDocument(); }
const CSkinFile* CFrameListHost::GetSkin() const { return &m_frame.GetSkinFile(); }

// Returns before the command runs; wxQueueEvent takes ownership of the event.
void CFrameListHost::PostCommand(int id) { wxQueueEvent(&m_frame, new wxCommandEvent(wxEVT_MENU, id)); }

void CFrameListHost::RunCommand(int id)
{
    // Handled before this returns, so the caller sees the command's effects.
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&m_frame);
    m_frame.ProcessWindowEvent(event);
}

bool CFrameListHost::AreToolsShown() const { return m_frame.AreToolsShown(); }
bool CFrameListHost::IsCtrlLatched() const { return m_frame.IsCtrlLatched(); }
void CFrameListHost::SetCtrlLatched(bool latched) { m_frame.SetCtrlLatched(latched); }
bool CFrameListHost::IsInputPanelVisible() const { return m_frame.IsInputPanelVisible(); }
wxWindow* CFrameListHost::GetEditorWindow() const { return m_frame.GetEditor(); }
int CFrameListHost::GetZoom() const { return m_frame.GetZoom(); }
