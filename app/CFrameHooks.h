// CFrameHooks: the points where later parts of the program plug into the main frame. Each pane
// is built by one factory; the frame gives it its parent and initial size, and uses whatever
// window comes back (its pane interface from link/FramePanes.h when it has one). A factory
// creates its window with wxID_ANY: the frame gives it its pane identifier afterwards (those
// identifiers lie above the range wx accepts at creation). The defaults build the views that
// exist (transport, equalizer) and named placeholders for the rest, load the skin from the skin
// folder into the frame, and open the settings sheet, the zones dialog and the skins chooser.
//
// A real view replaces its placeholder by changing the matching default in CFrameHooks.cpp,
// e.g. `hooks.mainControl = [](wxWindow* p, const wxSize& s) { return new
// MainControl(p, s); };`. Tests swap a hook for the life of a fixture with
// ScopedFrameHooks.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/window.h>

#include <functional>

class CMainFrame;

using PaneFactory = std::function<wxWindow*(wxWindow* parent, const wxSize& size)>;

struct CFrameHooks
{
    PaneFactory mainControl;     // MainControl, 240 x main height
    PaneFactory equalizer;       // CEqualizer, 240 x equalizer height
    PaneFactory playlistToolBar; // CToolBarForm of the main screen, 0 x rest
    PaneFactory playlistControl; // CPlaylistControl, 0 x rest
    PaneFactory playlistsView;   // CPlaylistsView, the client rectangle, id 128
    PaneFactory libraryTree;     // CPlayMakerPane1, 240 x (client height - 93)
    PaneFactory editorToolBar;   // CToolBarForm of the maker, 18 x 93
    PaneFactory editor;          // CPlayMakerPane2, 18 x 93

    // Loads the named skin into the frame; sets the heights of "Main_BackGrnd" and
    // "Eq_BackGrnd" (0 each when the skin cannot be loaded).
    std::function<void(CMainFrame& frame, const wxString& skin, int& mainHeight, int& eqHeight)> loadSkin;

    // The modal windows the frame opens: the settings sheet (32785), the zones dialog (32830)
    // and the skins chooser (32833).
    std::function<void(CMainFrame& frame)> runSettings;
    std::function<void(CMainFrame& frame)> runZones;
    std::function<void(CMainFrame& frame)> runSkins;
};

// The hooks in force (the defaults until someone changes them).
CFrameHooks& FrameHooks();
CFrameHooks DefaultFrameHooks();

// Replaces the hooks while it lives and restores the previous ones afterwards.
class ScopedFrameHooks
{
public:
    explicit ScopedFrameHooks(const CFrameHooks& hooks) : m_saved(FrameHooks()) { FrameHooks() = hooks; }
    ~ScopedFrameHooks() { FrameHooks() = m_saved; }
    ScopedFrameHooks(const ScopedFrameHooks&) = delete;
    ScopedFrameHooks& operator=(const ScopedFrameHooks&) = delete;

private:
    CFrameHooks m_saved;
};

// The zoom a start without a stored choice takes, for a frame about to open: by default the one
// that suits the screen it opens on. Kept apart from the hooks above, which fixtures replace
// whole, so that the test program can fix it once for every test whatever display it runs on.
std::function<int(const wxWindow& frame, int windowHeight)>& StartZoomFromScreen();

