// The main frame's full-screen mode: entering and leaving it, fitting again after a size
// change, leaving it when the user returns to the window, and suspending it while a modal
// window is open.
#include "app/CMainFrame.h"

#include "app/CFrameHooks.h"
#include "app/CRemSplitterWnd.h"
#include "base/CommandIds.h"
#include "skin/SkinNames.h"
#include "views/ListLook.h"

void CMainFrame::OnFullScreen()
{
    m_bFullScreen = !m_bFullScreen;
    ApplyFullScreen(m_bFullScreen);
}

void CMainFrame::ApplyFullScreen(bool fullScreen)
{
    if (fullScreen != IsFullScreen()) {
        if (fullScreen)
            m_nFullScreenZoom = m_nZoom;
        ShowFullScreen(fullScreen, wxFULLSCREEN_ALL);
        if (!fullScreen && m_nFullScreenZoom != m_nZoom) {
            // The zoom changed in full screen: the size given back is the old zoom's.
            const wxSize client = GetClientSize();
            SetClientSize(Zoomed(VIEW_WIDTH), client.y * m_nZoom / m_nFullScreenZoom);
        }
    }
    ApplyFullScreenBackground();
    if (fullScreen && !m_bRefitting)
        m_bDeactivatedInFullScreen = false;
    RecalcLayout();
    if (!m_bEditorMaximised && m_pMakerSplitter) {
        SetMakerRowsForEditor();
        m_pMakerSplitter->RecalcLayout();
        EditorToolBarPane().LayoutButtons();
    }
    CheckMenuItem(ID_FULL_SCREEN, fullScreen);
}

void CMainFrame::ApplyFullScreenBackground()
{
    // Around the centred contents the screen shows the skin's list colour.
    SetBackgroundColour(IsFullScreen() ? FindListColours(&m_skin, SkinNames::PlaylistBackground).back : wxNullColour);
    Refresh();
}

void CMainFrame::OnSizeEvent(wxSizeEvent& event)
{
    RecalcLayout();
    if (RefitAfterSize(m_bFullScreen, m_bRefitting))
        ApplyFullScreen(true);
    event.Skip(false);
}

void CMainFrame::OnActivateEvent(wxActivateEvent& event)
{
    event.Skip();
    if (event.GetActive())
        CallAfter([this] { RaiseDialogs(); });
    if (m_bFullScreen && !event.GetActive())
        m_bDeactivatedInFullScreen = true;
    const bool byTap = event.GetActivationReason() == wxActivateEvent::Reason_Mouse;
    if (LeaveFullScreenOnActivate(m_bFullScreen, event.GetActive(), byTap, m_bDeactivatedInFullScreen))
        OnFullScreen();
}

void CMainFrame::OnSkins()
{
    // The mode is only suspended: the screen stays as it is while the dialog is open.
    const bool wasFullScreen = m_bFullScreen;
    m_bFullScreen = false;
    if (FrameHooks().runSkins)
        FrameHooks().runSkins(*this);
    if (wasFullScreen)
        OnFullScreen();
}

void CMainFrame::OnZones()
{
    const bool wasFullScreen = m_bFullScreen;
    m_bFullScreen = false;
    if (FrameHooks().runZones)
        FrameHooks().runZones(*this);
    if (wasFullScreen)
        OnFullScreen();
}

void CMainFrame::OnSettings()
{
    const bool wasFullScreen = m_bFullScreen;
    if (wasFullScreen)
        OnFullScreen();
    if (FrameHooks().runSettings)
        FrameHooks().runSettings(*this);
    if (wasFullScreen)
        OnFullScreen();
}
