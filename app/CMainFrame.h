// CMainFrame: the program's one top-level window. Owns the command bar and every pane, shows
// one of three screens (main, saved playlists, playlist maker), routes the menu and button
// commands (those it does not handle go on to the document), and saves its settings when it
// closes. The panes are built through the factories of CFrameHooks.
#pragma once

#include "app/FrameDecisions.h"
#include "link/FramePanes.h"
#include "app/SettingNames.h"
#include "link/IFrame.h"
#include "skin/CSkinFile.h"
#include "skin/SkinLimits.h"

#include <wx/frame.h>

#include <array>
#include <bitset>
#include <memory>

struct CAppSettings;
class CCommandBar;
class CRemSplitterWnd;
class CSettingsStore;
class CZandrelDoc;
class wxEventFilter;
class wxKeyEvent;
class wxMenu;

class CMainFrame : public wxFrame, public IFrame
{
public:
    static constexpr int VIEW_WIDTH = 240;      // views are created this wide
    static constexpr int ROWS_HEIGHT = kSkinRowsHeight; // the main screen's rows share this at creation
    static constexpr int EDITOR_ROW_HEIGHT = 93;
    static constexpr int TOOL_COLUMN_WIDTH = 21;
    static constexpr int EDITOR_TOOL_WIDTH = 18;
    // These sizes, the skin's row heights and the command bar's are in skin pixels: the frame
    // lays them out times its zoom (skin/SkinZoom.h).

    // The frame reads its settings from `store` and the application's values from `app`.
    CMainFrame(CZandrelDoc& doc, CAppSettings& app, CSettingsStore& store);
    ~CMainFrame() override;

    // Builds the panes and the command bar; false when the frame cannot work (the caller then
    // destroys it). The frame is not shown.
    bool Create();

    // Raises the frame and, above it, the dialogs it opened (CMainFrameDialogs.cpp).
    void Raise() override;
    void RaiseDialogs();

    // IFrame
    wxEvtHandler* GetEventTarget() override { return this; }
    void OnConnectionUp() override;   // views told the connection is up
    void OnConnectionDown() override; // views told, title back to "Zandrel"
    void ShowReceiveProgress(int permille) override; // in the title display
    void ShowStatus(const wxString& text) override;
    ITransportView& Transport() override { return MainControlPane(); }
    IEqualizerView& Equalizer() override { return EqualizerPane(); }
    IPlaylistView& Playlist() override { return PlaylistPane(); }
    ISavedPlaylistsView& SavedPlaylists() override { return PlaylistsPane(); }
    ILibraryTreeView& LibraryTree() override { return LibraryTreePane(); }
    IPlaylistEditorView& Editor() override { return EditorPane(); }

    // Pane windows.
    wxWindow* GetMainControl() const;
    wxWindow* GetEqualizer() const; // finds the parked row while the equalizer row is hidden
    wxWindow* GetPlaylistToolBar() const;
    wxWindow* GetPlaylistControl() const;
    wxWindow* GetPlaylistsView() const { return m_pPlaylistsView; }
    wxWindow* GetLibraryTree() const;
    wxWindow* GetEditorToolBar() const;
    wxWindow* GetEditor() const;
    CRemSplitterWnd* GetMainSplitter() const { return m_pMainSplitter; }
    CRemSplitterWnd* GetMakerSplitter() const { return m_pMakerSplitter; }
    CRemSplitterWnd* GetEditorSplitter() const { return m_pEditorSplitter; }
    CRemSplitterWnd* GetPlaylistSplitter() const { return m_pPlaylistSplitter; }
    CCommandBar* GetCommandBar() const { return m_pCommandBar; }
    wxMenu* GetOptionsMenu() const;
    // The check mark of the menu item of `command` (32826, 32827).
    bool IsMenuItemChecked(int command) const;

    // Pane interfaces (do-nothing stand-ins where a pane has none).
    IMainControlPane& MainControlPane() const;
    IEqualizerPane& EqualizerPane() const;
    IPlaylistPane& PlaylistPane() const;
    IPlaylistsPane& PlaylistsPane() const;
    ILibraryTreePane& LibraryTreePane() const;
    IEditorPane& EditorPane() const;
    IToolBarPane& PlaylistToolBarPane() const;
    IToolBarPane& EditorToolBarPane() const;

    // The parsed current skin: the skin hook loads it, the views look their elements up in it.
    CSkinFile& GetSkinFile() { return m_skin; }
    const CSkinFile& GetSkinFile() const { return m_skin; }
    CSettingsStore& GetStore() const { return m_store; }
    // Clears the full-screen flag without changing the screen, for a view's modal dialog; true
    // when it was set (the view posts "Full Screen" afterwards to bring the mode back).
    bool SuspendFullScreen()
    {
        const bool was = m_bFullScreen;
        m_bFullScreen = false;
        return was;
    }
    CZandrelDoc& GetDocument() const { return m_doc; }
    CAppSettings& GetApp() const { return m_app; }

    // State.
    Screen GetScreen() const;
    wxWindow* GetActiveView() const { return m_pActiveView; }
    bool IsFullScreenMode() const { return m_bFullScreen; }
    bool IsPlaylistMaximised() const { return m_bPlaylistMaximised; }
    bool IsEditorMaximised() const { return m_bEditorMaximised; }
    bool IsEqShown() const { return m_bShowEq; }
    bool AreToolsShown() const { return m_bToolsShown; }
    int GetMainHeight() const { return m_nMainHeight; } // skin pixels
    int GetEqHeight() const { return m_nEqHeight; }     // skin pixels
    // The zoom of the skinned window: the user's choice (the View menu, kept in the settings)
    // or, without one, a choice from the screen at start.
    int GetZoom() const { return m_nZoom; }
    // Takes the zoom at once: the window, its rows and every pane follow. Not stored.
    void SetZoom(int zoom);
    // `pixels` of the skin on the screen.
    int Zoomed(int pixels) const { return pixels * m_nZoom; }
    int GetButtonAction(int key) const { return m_nButtonAction[key]; }
    void SetButtonAction(int key, int action) { m_nButtonAction[key] = action; }
    // A key's hot key is registered exactly while its action is above 0. The key messages are
    // filtered by their action alone (FilterHardwareKey); registering only records the state.
    void RegisterHotKey(int key) { m_hotKeys.set(static_cast<size_t>(key)); }
    void UnregisterHotKey(int key) { m_hotKeys.reset(static_cast<size_t>(key)); }
    bool IsHotKeyRegistered(int key) const { return m_hotKeys.test(static_cast<size_t>(key)); }

    // The playlist tool bar's Ctrl button latches a Ctrl key that the lists treat as held.
    bool IsCtrlLatched() const { return m_bCtrlLatched; }
    // The tool bars' Ctrl buttons are redrawn to show the latch.
    void SetCtrlLatched(bool latched);
    void ReleaseCtrl() { SetCtrlLatched(false); }

    // The open zones dialog / connection page (null when none): they get ID_RELOAD posted as a
    // wxEVT_MENU event when the server reports new zones / refresh values.
    void SetZonesDialog(wxEvtHandler* dialog) { m_pZonesDlg = dialog; }
    void SetSetupPage(wxEvtHandler* page) { m_pSetupPage = page; }
    wxEvtHandler* GetZonesDialog() const { return m_pZonesDlg; }
    wxEvtHandler* GetSetupPage() const { return m_pSetupPage; }

    // There is no soft input panel on a desktop: it is never visible.
    bool IsInputPanelVisible() const { return false; }

    // The focus goes to the current playlist; its first selected row is shown.
    void ShowSelectedRow();
    // Loads the named skin through the skin hook; updates the two heights.
    void LoadSkin(const wxString& skin);

    // The hardware keys (a key message of the frame or of any window inside it comes here
    // before its window sees it): true when the message was taken, and then its window does
    // not see it. The two actions run what a key assigned to `action` does on press / release.
    bool FilterHardwareKey(const wxKeyEvent& event);
    void RunKeyDownAction(int action);
    void RunKeyUpAction(int action);
    // The desktop's keys (app/DesktopKeys.h) on a key press: true when one was taken.
    bool RunDesktopKey(const wxKeyEvent& event);

    // Command handlers (public so that the hardware keys and tests can run them).
    void OnViewMainControl();
    void OnShowPlaylists();
    void OnShowLibrary();
    void OnPlaylistToggle();
    void OnShowEq();
    void OnTogglePlaylistTools();
    void OnFullScreen();
    void OnSettings();
    void OnZones();
    void OnSkins();
    void OnSaveList();
    void OnLoadList();
    void OnAddList();
    void OnZoneChanged();
    void OnAutoRefreshChanged();
    void OnZonesChosen();
    void OnSkinChanged();
    // Every pane's ApplySkin, in the order the panes take a new skin.
    void ApplySkinToPanes();
    void OnPlayTick();
    void OnHibernate();

    void ApplyShowEq(bool show);
    // The command bar in the skin's list colours.
    void ApplyCommandBarSkin();
    // The transport and equalizer rows at the skin's heights (the caller lays them out).
    void SetSkinRowHeights();
    void ApplyFullScreen(bool fullScreen);
    // Places the command bar at the bottom and the shown screen over the rest.
    void RecalcLayout();

    // The client area the screens share (the client rectangle above the command bar; in
    // full-screen mode, that of the window's own size, centred).
    wxRect GetPaneArea() const;
    // Where the window's contents go: the client rectangle, or in full-screen mode the window's
    // own size centred on it.
    wxRect GetContentRect() const;

protected:
    // Commands the frame leaves alone go on to the document.
    bool TryAfter(wxEvent& event) override;

private:
    bool CreateClient();
    wxMenu* CreateOptionsMenu();
    void OnMenuCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnUpdateMenuItem(wxUpdateUIEvent& event);
    void OnWindowMessage(wxThreadEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnActivateEvent(wxActivateEvent& event);
    void SetActiveView(wxWindow* view);
    void ApplyScreenButtons(Screen screen);
    void CheckMenuItem(int id, bool check);
    void SetMakerRowsForEditor();
    void OnZoomCommand(int zoom);
    int ZoomAtStart() const;
    void ApplyFullScreenBackground();
    void InstallKeyFilter();

    CZandrelDoc& m_doc;
    CAppSettings& m_app;
    CSettingsStore& m_store;

    std::array<int, BUTTON_COUNT> m_nButtonAction{};
    std::bitset<BUTTON_COUNT> m_hotKeys;
    bool m_bFullScreen = false;
    CCommandBar* m_pCommandBar = nullptr;
    CRemSplitterWnd* m_pMainSplitter = nullptr;
    CRemSplitterWnd* m_pMakerSplitter = nullptr;
    CRemSplitterWnd* m_pEditorSplitter = nullptr;
    wxWindow* m_pPlaylistsView = nullptr;
    CRemSplitterWnd* m_pPlaylistSplitter = nullptr;
    wxEvtHandler* m_pZonesDlg = nullptr;
    wxEvtHandler* m_pSetupPage = nullptr;
    int m_nMainHeight = 0;
    int m_nEqHeight = 0;
    int m_nZoom = 1;
    // The zoom the window had when full-screen mode began: leaving it restores that size.
    int m_nFullScreenZoom = 1;
    bool m_bPlaylistsShown = false;
    bool m_bMakerShown = false;
    bool m_bPlaylistMaximised = false;
    bool m_bEditorMaximised = false;
    bool m_bShowEq = true;
    bool m_bToolsShown = false;
    bool m_bRefitting = false;
    bool m_bDeactivatedInFullScreen = false;
    bool m_bCtrlLatched = false;
    bool m_bClosing = false;
    wxWindow* m_pActiveView = nullptr;
    CSkinFile m_skin;
    std::unique_ptr<wxEventFilter> m_pKeyFilter; // sees the key messages before any window
};
