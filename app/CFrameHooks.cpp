/*
 * Supplies the functions with which the main frame builds its panes, loads a skin and opens its
 * dialogs. DefaultFrameHooks gathers them in one CFrameHooks, and FrameHooks keeps the set in
 * force. The pane factories look up the CMainFrame above the given parent and wrap it in a host
 * object for the view. StartZoomFromScreen holds one more replaceable function, separate from that
 * set.
 */
#include "app/CFrameHooks.h"

#include "app/CFrameListHost.h"
#include "app/CMainFrame.h"
#include "app/CPlaceholderPane.h"
#include "app/CSettingsStore.h"
#include "app/CZonesDlg.h"
#include "link/CZandrelDoc.h"
#include "app/SettingNames.h"
#include "app/SettingsSheet.h"
#include "app/ZoomChoice.h"
#include "base/ProgramFiles.h"
#include "link/ServerList.h"
#include "skin/CDocViewHost.h"
#include "skin/CEqualizer.h"
#include "skin/CSkinsDlg.h"
#include "skin/MainControl.h"
#include "skin/SkinPaths.h"
#include "views/CLibraryPane.h"
#include "views/CPlayMakerPane2.h"
#include "views/CPlaylistControl.h"
#include "views/CPlaylistsView.h"
#include "views/CToolBarForm.h"

#include <wx/display.h>

namespace {

// The skinned views reach the document, the skin and the full-screen mode through their frame.
std::unique_ptr<IViewHost> FrameViewHost(wxWindow* parent)
{
    auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(parent));
    if (!frame)
        return nullptr;
    // The lambdas keep a plain pointer to the frame and ask it at each call, so the view follows
    // later changes of zoom, but the host must not be used after the frame is gone.
    return std::make_unique<CDocViewHost>(
        frame->GetDocument(), [frame] { return &frame->GetSkinFile(); }, frame,
        [frame] { return frame->SuspendFullScreen(); }, [frame] { frame->GetSkinFile().FallBackToEmpty(); },
        [frame] { return frame->GetZoom(); });
}

void LoadFrameSkin(CMainFrame& frame, const wxString& skin, int& mainHeight, int& eqHeight)
{
    CSkinFile& file = frame.GetSkinFile();
    // The heights must be read after this call, since they come from the skin just loaded.
    file.LoadSkin(GetSkinFolder(), skin);
    mainHeight = file.GetMainHeight();
    eqHeight = file.GetEqHeight();
}

void RunSkinsDialog(CMainFrame& frame)
{
    CSkinsDlg dialog(
        &frame, frame.GetApp(),
        [&frame](const wxString& name) { frame.GetStore().WriteString(SECTION_MISC, VALUE_SKIN, name); },
        GetSkinFolder());
    dialog.ShowModal();
}

// The list and tree views reach the document, the skin and the frame's state through it.
std::unique_ptr<IListHost> FrameListHost(wxWindow* parent)
{
    auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(parent));
    if (!frame)
        return nullptr;
    return std::make_unique<CFrameListHost>(*frame);
}

// A list view needs its host: without a main frame above it, the placeholder stands in.
template <class View>
PaneFactory ListView(const char* name, wxColour colour)
{
    // Each call makes a new host and moves it into the view. The name is kept as a bare pointer,
    // so it must outlive the factory, as the string literals below do.
    return [name, colour](wxWindow* parent, const wxSize& size) -> wxWindow* {
        if (auto host = FrameListHost(parent))
            return new View(parent, size, std::move(host));
        return new CPlaceholderPane(parent, size, name, colour);
    };
}

void RunZonesDialog(CMainFrame& frame)
{
    CZonesDlg dialog(&frame, frame.GetApp(), &frame, GetProgramDir() + "/" + SERVER_LIST_FILE);
    // Servers found on the network join those of the file, and follow the browser meanwhile.
    CServerBrowser* browser = frame.GetDocument().Browser();
    int listener = 0;
    // Without a browser the dialog gets no found servers. Otherwise the listener is added before
    // ProbeLocal starts, so that servers the probe turns up are not missed.
    if (browser) {
        dialog.SetFoundServers(browser->Found());
        listener = browser->AddListener([&dialog, browser] { dialog.SetFoundServers(browser->Found()); });
        browser->ProbeLocal();
    }
    // The frame may hold this pointer only while the dialog exists, so it is cleared as soon as
    // ShowModal returns.
    frame.SetZonesDialog(&dialog);
    dialog.ShowModal();
    frame.SetZonesDialog(nullptr);
    // The listener refers to the local dialog and has to go before the dialog is destroyed at the
    // end of this function.
    if (browser)
        browser->RemoveListener(listener);
}

} // namespace

CFrameHooks DefaultFrameHooks()
{
    CFrameHooks hooks;
    hooks.mainControl = [](wxWindow* parent, const wxSize& size) -> wxWindow* {
        return new MainControl(parent, wxID_ANY, size, FrameViewHost(parent));
    };
    hooks.equalizer = [](wxWindow* parent, const wxSize& size) -> wxWindow* {
        return new CEqualizer(parent, wxID_ANY, size, FrameViewHost(parent));
    };
    hooks.playlistToolBar = ListView<CToolBarForm>("Tools", wxColour(120, 120, 120));
    hooks.playlistControl = ListView<CPlaylistControl>("Current playlist", wxColour(250, 250, 250));
    hooks.playlistsView = ListView<CPlaylistsView>("Saved playlists", wxColour(235, 240, 250));
    hooks.libraryTree = ListView<CLibraryPane>("Library", wxColour(250, 245, 230));
    hooks.editorToolBar = ListView<CToolBarForm>("", wxColour(120, 120, 120));
    hooks.editor = ListView<CPlayMakerPane2>("Playlist editor", wxColour(245, 250, 245));
    hooks.loadSkin = LoadFrameSkin;
    hooks.runSettings = RunSettingsSheet;
    hooks.runZones = RunZonesDialog;
    hooks.runSkins = RunSkinsDialog;
    return hooks;
}

CFrameHooks& FrameHooks()
{
    // Built on the first call and returned by reference, so an assignment to the result, as in
    // ScopedFrameHooks, changes what later callers get.
    static CFrameHooks hooks = DefaultFrameHooks();
    return hooks;
}

std::function<int(const wxWindow& frame, int windowHeight)>& StartZoomFromScreen()
{
    static std::function<int(const wxWindow&, int)> pick = [](const wxWindow& frame, int windowHeight) {
        // The frame is not shown yet: the screen it will open on is the primary one.
        const int index = wxDisplay::GetFromWindow(&frame);
        const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
        // Uses the full height of the display, including any part taken by panels or task bars,
        // and its vertical pixel density.
        return ZoomForScreen(display.GetGeometry().height, display.GetPPI().y, windowHeight);
    };
    return pick;
}

