/*
 * Builds the top-level window's panes, command bar and menu, then lays them out, switches focus
 * between them and takes them down on close. Create is the entry point: it settles the zoom, has
 * CreateClient load the skin and build the panes through the FrameHooks factories, and binds
 * events last. Nearly every size is in skin pixels multiplied by m_nZoom, so the zoom must be
 * known before anything is built. Other code reaches the panes through interface getters that look
 * the window up by its splitter position on each call. RecalcLayout places everything from the
 * client size, and OnCloseWindow stores the settings before the frame is destroyed.
 */
#include "app/CMainFrame.h"
#include "app/MenuZoom.h"

#include "link/ReceiveStatus.h"

#include "app/CCommandBar.h"
#include "app/CFrameHooks.h"
#include "app/CRemSplitterWnd.h"
#include "app/CSettingsStore.h"
#include "app/ZoomChoice.h"
#include "skin/SkinZoom.h"
#include "base/CommandIds.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/WindowMessage.h"

#include <wx/accel.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>

namespace {

template <class Interface>
Interface& PaneAs(wxWindow* pane)
{
    if (auto* found = dynamic_cast<Interface*>(pane))
        return *found;
    static Interface standIn;
    return standIn;
}

} // namespace

CMainFrame::CMainFrame(CZandrelDoc& doc, CAppSettings& app, CSettingsStore& store)
    : wxFrame(nullptr, wxID_ANY, PROGRAM_TITLE), m_doc(doc), m_app(app), m_store(store)
{
}

CMainFrame::~CMainFrame()
{
    // Closing has normally detached the document already; this covers a frame destroyed without a
    // close event, such as after a failed Create. The comparison keeps a different frame's
    // registration intact.
    if (m_doc.GetFrame() == this)
        m_doc.SetFrame(nullptr);
    ApplyMenuZoom(1);
}

bool CMainFrame::Create()
{
    // Must come first: Zoomed multiplies by m_nZoom, so at zoom 2 the 240 wide view gives a 480
    // wide client area.
    m_nZoom = ZoomAtStart();
    SetClientSize(Zoomed(VIEW_WIDTH), Zoomed(ROWS_HEIGHT + CCommandBar::HEIGHT));
    if (!CreateClient())
        return false;

    m_pCommandBar = new CCommandBar(this, CreateOptionsMenu(), this);
    m_pCommandBar->SetZoom(m_nZoom);
    ApplyMenuZoom(m_nZoom);
    ApplyCommandBarSkin();
    // The three zoom ids are used as a run, so zoom 3 checks ID_ZOOM_1 + 2. This needs the command
    // bar, because CheckMenuItem finds the menu through it.
    CheckMenuItem(ID_ZOOM_1 + m_nZoom - 1, true);
    m_pCommandBar->SetCheckStyle(2, true);
    m_pCommandBar->SetCheckStyle(3, true);
    m_pCommandBar->ShowButton(ID_LOAD_INTO_PLAYLIST, false);
    m_pCommandBar->ShowButton(ID_ADD_TO_PLAYLIST, false);
    m_pCommandBar->ShowButton(ID_SAVE_THIS_LIST, false);
    m_pCommandBar->EnableToolTips(true);

    // CreateClient builds the equalizer as a normal row whatever the setting says, so a stored
    // "off" is applied here, once the menu and the bar exist.
    if (!m_bShowEq)
        ApplyShowEq(false);

    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_CTRL, 'Q', ID_APP_EXIT),
        wxAcceleratorEntry(wxACCEL_CTRL, 'F', MenuIdFor(ID_FIND_IN_LIBRARY)),
    };
    SetAcceleratorTable(wxAcceleratorTable(2, keys));

    // An action of 0 or below leaves the key unregistered. The same names are written back by
    // OnCloseWindow.
    for (int key = 0; key < BUTTON_COUNT; ++key) {
        m_nButtonAction[key] = m_store.ReadInt(SECTION_BTNS, BUTTON_SETTINGS[key].name,
                                               BUTTON_SETTINGS[key].defaultAction);
        if (m_nButtonAction[key] > 0)
            RegisterHotKey(key);
    }
    InstallKeyFilter();

    Bind(wxEVT_MENU, &CMainFrame::OnMenuCommand, this);
    // Buttons use the command ids and menu items the MenuIdFor ids, hence two ranges.
    // OnUpdateMenuItem turns an id of the second range into its command and sends it through the
    // first, so a new command must lie inside the range to get its enable state.
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, ID_CONNECT, ID_TOGGLE_PLAYLIST_TOOLS);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateMenuItem, this, MenuIdFor(ID_CONNECT),
         MenuIdFor(ID_TOGGLE_PLAYLIST_TOOLS));
    Bind(ZEVT_WINDOW_MESSAGE, &CMainFrame::OnWindowMessage, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSizeEvent, this);
    Bind(wxEVT_ACTIVATE, &CMainFrame::OnActivateEvent, this);
    // Size events raised earlier in Create came before OnSizeEvent was bound, so the first layout
    // is done explicitly.
    RecalcLayout();
    return true;
}

bool CMainFrame::CreateClient()
{
    CFrameHooks& hooks = FrameHooks();
    // Sets m_nMainHeight and m_nEqHeight, from which the rows below are sized.
    LoadSkin(m_app.m_strSkin);
    const bool skinWasEmpty = m_skin.IsEmptyFallback();
    SetTitle(PROGRAM_TITLE);
    // GetPaneArea leaves room for the command bar even though the bar does not exist yet.
    const wxRect area = GetPaneArea();
    m_bShowEq = m_store.ReadInt(SECTION_CLRS, VALUE_SHOWEQ, DEFAULT_SHOWEQ) != 0;

    m_pPlaylistsView = hooks.playlistsView(this, area.GetSize());
    if (m_pPlaylistsView) {
        m_pPlaylistsView->SetId(IDW_PLAYLISTS_VIEW);
        m_pPlaylistsView->SetSize(area);
        m_pPlaylistsView->Hide();
    }

    // The playlist maker: the program runs without it when it cannot be built.
    m_pMakerSplitter = new CRemSplitterWnd;
    if (m_pMakerSplitter->Create(this, AFX_IDW_PANE_FIRST, 2, 1)) {
        m_pMakerSplitter->Hide();
        m_pMakerSplitter->SetGaps(Zoomed(7), Zoomed(7));
        m_pMakerSplitter->EnableDragging(true);
        // The tree gets what the editor row leaves: at zoom 2 that row takes 93 * 2 = 186 pixels
        // off the area's height.
        const wxSize treeSize(Zoomed(VIEW_WIDTH), area.height - Zoomed(EDITOR_ROW_HEIGHT));
        m_pMakerSplitter->AddPane(0, 0, hooks.libraryTree(m_pMakerSplitter, treeSize), treeSize);
        m_pEditorSplitter = new CRemSplitterWnd(m_pMakerSplitter, CRemSplitterWnd::IdFromRowCol(1, 0), 1, 2, wxBORDER_SIMPLE);
        m_pMakerSplitter->SetRowInfo(1, Zoomed(EDITOR_ROW_HEIGHT));
        const wxSize editorSize(Zoomed(EDITOR_TOOL_WIDTH), Zoomed(EDITOR_ROW_HEIGHT));
        m_pEditorSplitter->AddPane(0, 0, hooks.editorToolBar(m_pEditorSplitter, editorSize), editorSize);
        m_pEditorSplitter->AddPane(0, 1, hooks.editor(m_pEditorSplitter, editorSize), editorSize);
        // Both splitters are created with AFX_IDW_PANE_FIRST, the id by which RecalcLayout picks
        // the child to size. The hidden maker gives it up to the main splitter.
        m_pMakerSplitter->SetId(0);
        EditorToolBarPane().SetUseSkin(false);
    } else {
        delete m_pMakerSplitter;
        m_pMakerSplitter = nullptr;
    }

    // The main screen: without it the frame cannot work.
    m_pMainSplitter = new CRemSplitterWnd;
    if (!m_pMainSplitter->Create(this, AFX_IDW_PANE_FIRST, 3, 1))
        return false;
    m_pMainSplitter->SetFlat();
    const wxSize mainSize(Zoomed(VIEW_WIDTH), Zoomed(m_nMainHeight)), eqSize(Zoomed(VIEW_WIDTH), Zoomed(m_nEqHeight));
    wxWindow* transport = hooks.mainControl(m_pMainSplitter, mainSize);
    wxWindow* equalizer = hooks.equalizer(m_pMainSplitter, eqSize);
    if (!transport || !equalizer)
        return false;
    m_pMainSplitter->AddPane(0, 0, transport, mainSize);
    m_pMainSplitter->AddPane(1, 0, equalizer, eqSize);
    m_pPlaylistSplitter = new CRemSplitterWnd(m_pMainSplitter, CRemSplitterWnd::IdFromRowCol(2, 0), 1, 2);
    m_pPlaylistSplitter->SetFlat();
    // The list row takes the rest of ROWS_HEIGHT: with skin rows of 100 and 50 it gets ROWS_HEIGHT
    // - 150, times the zoom.
    const wxSize listSize(0, Zoomed(ROWS_HEIGHT - m_nEqHeight - m_nMainHeight));
    wxWindow* tools = hooks.playlistToolBar(m_pPlaylistSplitter, listSize);
    wxWindow* list = hooks.playlistControl(m_pPlaylistSplitter, listSize);
    if (!tools || !list)
        return false;
    m_pPlaylistSplitter->AddPane(0, 0, tools, listSize);
    m_pPlaylistSplitter->AddPane(0, 1, list, listSize);
    // The nested splitter was not added through AddPane, which takes a size, so its row height is
    // set here.
    m_pMainSplitter->SetRowInfo(2, listSize.y);

    // A view that failed at the skin while it was built put the empty skin in place: the panes
    // built before it take the empty skin too.
    if (m_skin.IsEmptyFallback() && !skinWasEmpty)
        ApplySkinToPanes();

    SetActiveView(list);
    return true;
}

wxMenu* CMainFrame::CreateOptionsMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_APP_ABOUT, "About Zandrel...");
    menu->AppendSeparator();
    menu->Append(MenuIdFor(ID_SETTINGS), "Settings...");
    menu->Append(MenuIdFor(ID_ZONES), "Zones...");
    menu->Append(MenuIdFor(ID_SKINS), "Skins...");
    menu->AppendSeparator();
    menu->Append(MenuIdFor(ID_CONNECT), "Connect");
    menu->Append(MenuIdFor(ID_DISCONNECT), "Disconnect");
    menu->AppendSeparator();
    menu->Append(MenuIdFor(ID_REFRESH), "Refresh");
    auto* view = new wxMenu;
    view->AppendCheckItem(MenuIdFor(ID_SHOW_EQ), "Equalizer");
    view->AppendCheckItem(MenuIdFor(ID_FULL_SCREEN), "Full Screen\tF11");
    view->AppendSeparator();
    // Adjacent radio items form one group, so checking one zoom clears the other two.
    view->AppendRadioItem(MenuIdFor(ID_ZOOM_1), "Zoom 1x");
    view->AppendRadioItem(MenuIdFor(ID_ZOOM_2), "Zoom 2x");
    view->AppendRadioItem(MenuIdFor(ID_ZOOM_3), "Zoom 3x");
    view->Check(MenuIdFor(ID_SHOW_EQ), true);
    menu->AppendSubMenu(view, "View");
    menu->AppendSeparator();
    menu->Append(ID_APP_EXIT, "Exit\tCtrl+Q");
    return menu;
}

wxMenu* CMainFrame::GetOptionsMenu() const
{
    return m_pCommandBar ? m_pCommandBar->GetOptionsMenu() : nullptr;
}

// Takes the command id, not the menu id, and does nothing when the menu or the item is missing.
void CMainFrame::CheckMenuItem(int id, bool check)
{
    if (wxMenu* menu = GetOptionsMenu())
        if (wxMenuItem* item = menu->FindItem(MenuIdFor(id)))
            item->Check(check);
}

bool CMainFrame::IsMenuItemChecked(int command) const
{
    wxMenu* menu = GetOptionsMenu();
    wxMenuItem* item = menu ? menu->FindItem(MenuIdFor(command)) : nullptr;
    return item && item->IsCheckable() && item->IsChecked();
}

// Pane windows -------------------------------------------------------------------------------

wxWindow* CMainFrame::GetMainControl() const
{
    return m_pMainSplitter ? m_pMainSplitter->GetPane(0, 0) : nullptr;
}

wxWindow* CMainFrame::GetEqualizer() const
{
    if (!m_pMainSplitter)
        return nullptr;
    // A hidden equalizer is no longer at row 1 but is kept as a child of the splitter under its
    // parked id, so m_bShowEq must agree with where the window is.
    return m_bShowEq ? m_pMainSplitter->GetPane(1, 0) : m_pMainSplitter->FindChildById(IDW_PARKED_EQUALIZER);
}

wxWindow* CMainFrame::GetPlaylistToolBar() const
{
    return m_pPlaylistSplitter ? m_pPlaylistSplitter->GetPane(0, 0) : nullptr;
}

wxWindow* CMainFrame::GetPlaylistControl() const
{
    return m_pPlaylistSplitter ? m_pPlaylistSplitter->GetPane(0, 1) : nullptr;
}

wxWindow* CMainFrame::GetLibraryTree() const
{
    return m_pMakerSplitter ? m_pMakerSplitter->GetPane(0, 0) : nullptr;
}

wxWindow* CMainFrame::GetEditorToolBar() const
{
    return m_pEditorSplitter ? m_pEditorSplitter->GetPane(0, 0) : nullptr;
}

wxWindow* CMainFrame::GetEditor() const
{
    return m_pEditorSplitter ? m_pEditorSplitter->GetPane(0, 1) : nullptr;
}

IMainControlPane& CMainFrame::MainControlPane() const { return PaneAs<IMainControlPane>(GetMainControl()); }
IEqualizerPane& CMainFrame::EqualizerPane() const { return PaneAs<IEqualizerPane>(GetEqualizer()); }
IPlaylistPane& CMainFrame::PlaylistPane() const { return PaneAs<IPlaylistPane>(GetPlaylistControl()); }
IPlaylistsPane& CMainFrame::PlaylistsPane() const { return PaneAs<IPlaylistsPane>(m_pPlaylistsView); }
ILibraryTreePane& CMainFrame::LibraryTreePane() const { return PaneAs<ILibraryTreePane>(GetLibraryTree()); }
IEditorPane& CMainFrame::EditorPane() const { return PaneAs<IEditorPane>(GetEditor()); }
IToolBarPane& CMainFrame::PlaylistToolBarPane() const { return PaneAs<IToolBarPane>(GetPlaylistToolBar()); }
IToolBarPane& CMainFrame::EditorToolBarPane() const { return PaneAs<IToolBarPane>(GetEditorToolBar()); }

Screen CMainFrame::GetScreen() const
{
    // The playlists flag wins if both flags are set; with neither, the main screen is showing.
    if (m_bPlaylistsShown)
        return Screen::Playlists;
    return m_bMakerShown ? Screen::Maker : Screen::Main;
}

namespace {
// The two lists that act on becoming the active view.
void TellActivation(wxWindow* view, bool activate)
{
    // The cast of a null view matches neither interface, so SetActiveView may pass a missing
    // previous view.
    if (auto* list = dynamic_cast<IPlaylistPane*>(view))
        list->OnActivateView(activate);
    else if (auto* playlists = dynamic_cast<IPlaylistsPane*>(view))
        playlists->OnActivateView(activate);
}
} // namespace

void CMainFrame::SetActiveView(wxWindow* view)
{
    wxWindow* previous = m_pActiveView;
    m_pActiveView = view;
    if (view && view->IsShownOnScreen())
        view->SetFocus();
    // Setting the same view again sends no deactivation, but the activation below is still sent.
    if (previous != view)
        TellActivation(previous, false);
    TellActivation(view, true);
}

void CMainFrame::ShowSelectedRow()
{
    if (wxWindow* list = GetPlaylistControl()) {
        if (list->IsShownOnScreen())
            list->SetFocus();
        PlaylistPane().ShowSelectedRow();
    }
}

void CMainFrame::LoadSkin(const wxString& skin)
{
    // Both heights start at 0 and stay so if there is no hook or it leaves them alone.
    int mainHeight = 0, eqHeight = 0;
    if (FrameHooks().loadSkin)
        FrameHooks().loadSkin(*this, skin, mainHeight, eqHeight);
    m_nMainHeight = mainHeight;
    m_nEqHeight = eqHeight;
}

// Closing -------------------------------------------------------------------------------------

void CMainFrame::OnCloseWindow(wxCloseEvent& event)
{
    // Destroy defers the deletion of a top-level window, so another close event can still arrive;
    // it must not save and tear down twice. The flag also stops TryAfter from passing commands to
    // the document.
    if (m_bClosing) {
        event.Skip();
        return;
    }
    m_bClosing = true;
    for (int key = 0; key < BUTTON_COUNT; ++key)
        m_store.WriteInt(SECTION_BTNS, BUTTON_SETTINGS[key].name, m_nButtonAction[key]);
    m_store.WriteInt(SECTION_CLRS, VALUE_SHOWEQ, m_bShowEq ? 1 : 0);
    for (int key = 0; key < BUTTON_COUNT; ++key)
        UnregisterHotKey(key);
    m_pKeyFilter.reset();
    ReleaseCtrl();
    // Detached now rather than in the destructor, which runs later.
    if (m_doc.GetFrame() == this)
        m_doc.SetFrame(nullptr);
    Destroy();
}

// Layout --------------------------------------------------------------------------------------

wxRect CMainFrame::GetContentRect() const
{
    const wxSize client = GetClientSize();
    // Tests the window's real state, not m_bFullScreen, which SuspendFullScreen can clear while
    // the window still fills the screen.
    if (!IsFullScreen())
        return wxRect(client);
    return CentredContent(client, wxSize(Zoomed(VIEW_WIDTH), Zoomed(ROWS_HEIGHT + CCommandBar::HEIGHT)));
}

wxRect CMainFrame::GetPaneArea() const
{
    const wxRect content = GetContentRect();
    // Clamped so that a client area shorter than the bar gives an empty area, not a negative
    // height.
    return wxRect(content.x, content.y, content.width,
                  std::max(0, content.height - Zoomed(CCommandBar::HEIGHT)));
}

void CMainFrame::RecalcLayout()
{
    const wxRect area = GetPaneArea();
    // GetBottom is the last row inside the area, so an area at y 0 of height 300 ends at 299 and
    // the bar starts at 300.
    if (m_pCommandBar)
        m_pCommandBar->SetSize(area.x, area.GetBottom() + 1, area.width, Zoomed(CCommandBar::HEIGHT));
    for (wxWindow* child : GetChildren()) {
        if (child->GetId() == AFX_IDW_PANE_FIRST && child->IsShown())
            child->SetSize(area);
    }
    // Sized even while hidden, so it already fits when its screen is shown.
    if (m_pPlaylistsView)
        m_pPlaylistsView->SetSize(area);
}
