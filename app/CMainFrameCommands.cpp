// The main frame's command routing: menu items and buttons to their handlers, what the frame
// leaves alone to the document, enable states, window messages, and the commands posted by the
// document and the dialogs.
#include "app/CMainFrame.h"

#include "app/CFrameHooks.h"
#include "app/CCommandBar.h"
#include "app/CRemSplitterWnd.h"
#include "base/CommandIds.h"
#include "link/CZandrelDoc.h"
#include "link/MsgBuilders.h"
#include "link/MsgCodes.h"
#include "link/WindowMessage.h"
#include "skin/SkinNames.h"
#include "views/ListLook.h"

void CMainFrame::OnMenuCommand(wxCommandEvent& event)
{
    const int command = CommandForMenuId(event.GetId());
    if (command != event.GetId()) {
        // A menu item: run its command as if a button had sent it.
        wxCommandEvent forwarded(wxEVT_MENU, command);
        forwarded.SetEventObject(this);
        ProcessWindowEvent(forwarded);
        return;
    }
    switch (command) {
    case ID_PLAYLIST_TOGGLE: OnPlaylistToggle(); break;
    case ID_SHOW_PLAYLISTS: OnShowPlaylists(); break;
    case ID_SHOW_MEDIA_LIBRARY: OnShowLibrary(); break;
    case ID_VIEW_MAIN_CONTROL: OnViewMainControl(); break;
    case ID_SETTINGS: OnSettings(); break;
    case ID_ZONES: OnZones(); break;
    case ID_SKINS: OnSkins(); break;
    case ID_SHOW_EQ: OnShowEq(); break;
    case ID_FULL_SCREEN: OnFullScreen(); break;
    case ID_SAVE_THIS_LIST: OnSaveList(); break;
    case ID_LOAD_INTO_PLAYLIST: OnLoadList(); break;
    case ID_ADD_TO_PLAYLIST: OnAddList(); break;
    case ID_TOGGLE_PLAYLIST_TOOLS: OnTogglePlaylistTools(); break;
    case ID_ZONES_ARRIVED: OnZoneChanged(); break;
    case ID_REFRESH_SETTING_ARRIVED: OnAutoRefreshChanged(); break;
    case ID_ZONE_CHOSEN: OnZonesChosen(); break;
    case ID_SKIN_CHOSEN: OnSkinChanged(); break;
    case ID_APP_EXIT: Close(); break;
    case ID_ZOOM_1:
    case ID_ZOOM_2:
    case ID_ZOOM_3: OnZoomCommand(command - ID_ZOOM_1 + 1); break;
    case ID_FIND_IN_LIBRARY:
        if (GetScreen() == Screen::Maker)
            LibraryTreePane().FocusSearch();
        break;
    default: event.Skip(); // the document's, the application's, or nobody's
    }
}

void CMainFrame::OnUpdateMenuItem(wxUpdateUIEvent& event)
{
    wxUpdateUIEvent command(CommandForMenuId(event.GetId()));
    command.SetEventObject(this);
    ProcessWindowEvent(command);
    if (command.GetSetEnabled())
        event.Enable(command.GetEnabled());
    if (command.GetSetChecked())
        event.Check(command.GetChecked());
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    switch (id) {
    case ID_PLAYLIST_TOGGLE: {
        const ToggleState state = PlaylistToggleState(GetScreen(), m_nMainHeight, m_nEqHeight,
                                                      m_bEditorMaximised, m_bPlaylistMaximised);
        event.Enable(state.enabled);
        event.Check(state.checked);
        return;
    }
    case ID_TOGGLE_PLAYLIST_TOOLS:
        if (GetScreen() == Screen::Main) {
            event.Enable(true);
            event.Check(m_bToolsShown);
        }
        return;
    case ID_DEAD_BTN:
        event.Enable(false); // no handler anywhere
        return;
    default:
        break;
    }
    bool enabled = true;
    if (m_doc.GetCommandEnabled(id, enabled))
        event.Enable(enabled);
}

bool CMainFrame::TryAfter(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (!m_bClosing && type == wxEVT_MENU && m_doc.ProcessEventLocally(event))
        return true;
    return wxFrame::TryAfter(event);
}

void CMainFrame::OnWindowMessage(wxThreadEvent& event)
{
    switch (event.GetId()) {
    case UM_PLAY_TICK: OnPlayTick(); break;
    case WM_HIBERNATE_MSG: OnHibernate(); break;
    default: event.Skip();
    }
}

void CMainFrame::OnZoneChanged()
{
    SetTitle(FrameTitle(m_app.m_pCurrentZone));
    if (m_pZonesDlg)
        wxQueueEvent(m_pZonesDlg, new wxCommandEvent(wxEVT_MENU, ID_RELOAD));
}

void CMainFrame::OnAutoRefreshChanged()
{
    if (m_pSetupPage)
        wxQueueEvent(m_pSetupPage, new wxCommandEvent(wxEVT_MENU, ID_RELOAD));
}

void CMainFrame::OnZonesChosen()
{
    m_doc.SendMsg(BuildSelectZones(m_app.GetZoneListText(), m_app.GetCurrentZoneName()));
    SetTitle(FrameTitle(m_app.m_pCurrentZone));
}

void CMainFrame::OnSkinChanged()
{
    LoadSkin(m_app.m_strSkin);
    // Rows that are shown take the new skin's heights at once (so a skin whose heights were cut
    // to fit leaves nothing behind); collapsed rows take them when they are next restored.
    if (!m_bPlaylistMaximised && m_pMainSplitter) {
        SetSkinRowHeights();
        m_pMainSplitter->RecalcLayout();
    }
    m_bPlaylistMaximised = false;
    const bool wasEmpty = m_skin.IsEmptyFallback();
    ApplySkinToPanes();
    // A view that could not apply the skin put the empty one in place: the views that took the
    // skin before it follow, so that the whole window shows the same skin.
    if (!wasEmpty && m_skin.IsEmptyFallback())
        ApplySkinToPanes();
    ApplyFullScreenBackground();
    ShowSelectedRow();
}

void CMainFrame::ApplySkinToPanes()
{
    PlaylistsPane().ApplySkin();
    PlaylistPane().ApplySkin();
    EditorPane().ApplySkin();
    LibraryTreePane().ApplySkin();
    MainControlPane().ApplySkin();
    EqualizerPane().ApplySkin();
    PlaylistToolBarPane().ApplySkin();
    EditorToolBarPane().ApplySkin();
    ApplyCommandBarSkin();
}

void CMainFrame::ApplyCommandBarSkin()
{
    if (!m_pCommandBar)
        return;
    // The bar belongs to the window as the lists do: their colours, in a shade of their own.
    const ListColours colours = FindListColours(&m_skin, SkinNames::PlaylistBackground);
    m_pCommandBar->SetColours(colours.back, colours.text);
}

void CMainFrame::OnPlayTick()
{
    Transport().OnTick();
}

void CMainFrame::OnHibernate()
{
    // The document drops the tracks once nothing can be holding a node of the library.
    m_doc.OnLowMemory();
}

