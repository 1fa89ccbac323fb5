/*
 * Passes what a view asks of its host on to the document, the main window or the callbacks given
 * at construction. The document and the window are not owned and must outlive this object; empty
 * callbacks get a neutral answer.
 */
#include "skin/CDocViewHost.h"

#include "link/CZandrelDoc.h"

#include <wx/window.h>

CDocViewHost::CDocViewHost(CZandrelDoc& doc, SkinSource skin, wxWindow* mainWindow,
                           FullScreenSuspender suspendFullScreen, SkinFailureHandler skinFailed,
                           ZoomSource zoom)
    : m_doc(doc), m_skin(std::move(skin)), m_pMainWindow(mainWindow),
      m_suspendFullScreen(std::move(suspendFullScreen)), m_skinFailed(std::move(skinFailed)),
      m_zoom(std::move(zoom))
{
}

const CSkinFile* CDocViewHost::GetSkin() const
{
    return m_skin ? m_skin() : nullptr;
}

void CDocViewHost::SendCommand(int code, int value1, int value2)
{
    m_doc.SendCommand(code, value1, value2);
}

bool CDocViewHost::IsAutoRefresh() const
{
    return m_doc.App().m_bAutoRefresh;
}

void CDocViewHost::PostCommand(int id)
{
    // The queued event belongs to wx and is handled later, after the caller has returned. Without
    // a main window the document's frame takes the command, and without either it is dropped.
    if (m_pMainWindow)
        wxQueueEvent(m_pMainWindow, new wxCommandEvent(wxEVT_MENU, id));
    else if (IFrame* frame = m_doc.GetFrame())
        frame->PostCommand(id);
}

bool CDocViewHost::SuspendFullScreen()
{
    return m_suspendFullScreen ? m_suspendFullScreen() : false;
}

void CDocViewHost::SkinFailed()
{
    if (m_skinFailed)
        m_skinFailed();
}
