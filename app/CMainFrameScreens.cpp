// The main frame's screens: switching between them, collapsing and restoring rows, the
// equalizer row and the playlist tools, and the commands that load, add and save lists.
#include "app/CMainFrame.h"

#include "app/CCommandBar.h"
#include "app/CRemSplitterWnd.h"
#include "app/CSaveAsDlg.h"
#include "base/CommandIds.h"
#include "link/CAppSettings.h"

// Positions 2 and 3 get their commands first, because ShowButton finds a button by command and not
// by position. The hidden list is applied last, so a command in both lists ends up hidden.
void CMainFrame::ApplyScreenButtons(Screen screen)
{
    const ScreenButtons& buttons = ButtonsForScreen(screen);
    m_pCommandBar->SetButtonCommand(2, buttons.position2, buttons.position2Checked);
    m_pCommandBar->SetButtonCommand(3, buttons.position3, buttons.position3Checked);
    for (int command : buttons.shown)
        m_pCommandBar->ShowButton(command, true);
    for (int command : buttons.hidden)
        m_pCommandBar->ShowButton(command, false);
}

void CMainFrame::SetCtrlLatched(bool latched)
{
    m_bCtrlLatched = latched;
    for (wxWindow* tools : {GetPlaylistToolBar(), GetEditorToolBar()})
        if (tools)
            tools->Refresh();
}

// Works from whichever screen is up: both flags are cleared and both other views hidden without
// asking which was shown. The playlist becomes the active view after the layout, and then its
// selected row is shown.
void CMainFrame::OnViewMainControl()
{
    m_bPlaylistsShown = false;
    m_bMakerShown = false;
    if (m_pPlaylistsView)
        m_pPlaylistsView->Hide();
    if (m_pMakerSplitter)
        m_pMakerSplitter->Hide();
    ApplyScreenButtons(Screen::Main);
    ReleaseCtrl();
    if (m_pMakerSplitter)
        m_pMakerSplitter->SetId(0);
    // A splitter holds AFX_IDW_PANE_FIRST while its screen is up and 0 while it is hidden. The
    // maker gives the id up first, so the two never share it.
    m_pMainSplitter->SetId(AFX_IDW_PANE_FIRST);
    m_pMainSplitter->Show();
    if (m_bFullScreen)
        ApplyFullScreen(true);
    RecalcLayout();
    SetActiveView(GetPlaylistControl());
    ShowSelectedRow();
}

void CMainFrame::OnShowPlaylists()
{
    if (m_bMakerShown) {
        if (m_pMakerSplitter) {
            m_pMakerSplitter->Hide();
            m_pMakerSplitter->SetId(0);
        }
        ReleaseCtrl();
        m_bMakerShown = false;
    } else {
        m_pMainSplitter->Hide();
        m_pMainSplitter->SetId(0);
    }
    ApplyScreenButtons(Screen::Playlists);
    if (m_pPlaylistsView)
        m_pPlaylistsView->Show();
    // The frame is normally in full screen already, so this call does not switch the mode; it
    // renews the background and fits the layout to the new screen.
    if (m_bFullScreen)
        ApplyFullScreen(true);
    RecalcLayout();
    SetActiveView(m_pPlaylistsView);
    m_bPlaylistsShown = true;
}

void CMainFrame::OnShowLibrary()
{
    if (!m_pMakerSplitter) {
        // The playlist maker could not be built: the button only keeps its state.
        m_pCommandBar->SetButtonChecked(2, false);
        return;
    }
    if (m_bPlaylistsShown) {
        if (m_pPlaylistsView)
            m_pPlaylistsView->Hide();
        m_bPlaylistsShown = false;
    } else {
        m_pMainSplitter->Hide();
        m_pMainSplitter->SetId(0);
    }
    ApplyScreenButtons(Screen::Maker);
    m_pMakerSplitter->SetId(AFX_IDW_PANE_FIRST);
    m_pMakerSplitter->Show();
    if (m_bFullScreen)
        ApplyFullScreen(true);
    RecalcLayout();
    SetActiveView(GetLibraryTree());
    m_bMakerShown = true;
}

// The editor row has a fixed height and the upper row takes the rest: with a pane area of 600 and
// a zoomed editor row of 200, row 0 gets 400. The result depends on the present pane area, and the
// caller must still recalculate the splitter.
void CMainFrame::SetMakerRowsForEditor()
{
    if (!m_pMakerSplitter)
        return;
    m_pMakerSplitter->SetRowInfo(1, Zoomed(EDITOR_ROW_HEIGHT));
    m_pMakerSplitter->SetRowInfo(0, GetPaneArea().height - Zoomed(EDITOR_ROW_HEIGHT));
}

void CMainFrame::OnPlaylistToggle()
{
    if (m_bMakerShown) {
        if (m_bEditorMaximised)
            SetMakerRowsForEditor();
        else if (m_pMakerSplitter)
            m_pMakerSplitter->SetRowInfo(0, 0);
        // The flag flips before ApplyFullScreen, which calls SetMakerRowsForEditor while the
        // editor is not maximised. With the old value there, maximising in full screen would lose
        // the zero height just given to row 0.
        m_bEditorMaximised = !m_bEditorMaximised;
        if (m_bFullScreen)
            ApplyFullScreen(true);
        if (m_pMakerSplitter)
            m_pMakerSplitter->RecalcLayout();
        EditorToolBarPane().LayoutButtons();
        return;
    }
    if (!m_bPlaylistMaximised) {
        m_pMainSplitter->SetRowInfo(0, 0);
        m_pMainSplitter->SetRowInfo(1, 0);
    } else {
        SetSkinRowHeights();
    }
    m_bPlaylistMaximised = !m_bPlaylistMaximised;
    if (m_bFullScreen)
        ApplyFullScreen(true);
    m_pMainSplitter->RecalcLayout();
    ShowSelectedRow();
}

// Row 1 is left alone while the equalizer is off, so restoring the rows does not open it.
void CMainFrame::SetSkinRowHeights()
{
    m_pMainSplitter->SetRowInfo(0, Zoomed(m_nMainHeight));
    if (m_bShowEq)
        m_pMainSplitter->SetRowInfo(1, Zoomed(m_nEqHeight));
}

void CMainFrame::OnShowEq()
{
    m_bShowEq = !m_bShowEq;
    ApplyShowEq(m_bShowEq);
}

void CMainFrame::ApplyShowEq(bool show)
{
    if (!show) {
        m_pMainSplitter->HideRow(1, 0);
    } else {
        // The height is set again after showing the row, so it follows the present skin and zoom
        // instead of what the row had when it was hidden.
        m_pMainSplitter->ShowRow(1, 0);
        m_pMainSplitter->SetRowInfo(1, Zoomed(m_nEqHeight));
        m_pMainSplitter->RecalcLayout();
    }
    CheckMenuItem(ID_SHOW_EQ, show);
}

void CMainFrame::OnTogglePlaylistTools()
{
    // The state flips even when there is no splitter to show it. Column 0 is closed by giving it
    // zero width.
    m_bToolsShown = !m_bToolsShown;
    if (!m_pPlaylistSplitter)
        return;
    m_pPlaylistSplitter->SetColumnInfo(0, m_bToolsShown ? Zoomed(TOOL_COLUMN_WIDTH) : 0);
    PlaylistPane().SetEditMode(m_bToolsShown);
    m_pPlaylistSplitter->RecalcLayout();
}

void CMainFrame::OnSaveList()
{
    CSaveAsDlg dialog(this);
    dialog.SetSavedTitleTest([this](const wxString& title) { return PlaylistsPane().HasSavedTitle(title); });
    // Confirming with an empty title saves nothing.
    if (dialog.ShowModal() == wxID_OK && !dialog.m_strTitle.empty())
        EditorPane().SaveAs(dialog.m_strTitle);
}

void CMainFrame::OnLoadList()
{
    if (!m_bMakerShown) {
        // With no saved playlist chosen nothing would be asked for, while the player went on
        // with its list: the current playlist must not be emptied, nor the screen left.
        if (!PlaylistsPane().HasChosenPlaylist())
            return;
        if (!m_app.m_bAutoRefresh)
            PlaylistPane().RemoveAllRows();
        OnViewMainControl();
        // The argument tells loading (0) from adding (1); OnAddList passes 1 and leaves the rows
        // in place.
        PlaylistsPane().SendSelected(0);
        return;
    }
    // When SendToPlayer returns false, the rows and the maker screen stay as they are.
    if (EditorPane().SendToPlayer(0)) {
        if (!m_app.m_bAutoRefresh)
            PlaylistPane().RemoveAllRows();
        OnViewMainControl();
    }
}

void CMainFrame::OnAddList()
{
    if (!m_bMakerShown) {
        if (!PlaylistsPane().HasChosenPlaylist())
            return; // nothing to add: the playlists screen stays
        PlaylistsPane().SendSelected(1);
        OnViewMainControl();
        return;
    }
    if (EditorPane().SendToPlayer(1))
        OnViewMainControl();
}
