#include "app/CFrameHooks.h"

#include "app/CPlaceholderPane.h"

namespace {

PaneFactory Placeholder(const char* name, wxColour colour)
{
    return [name, colour](wxWindow* parent, const wxSize& size) -> wxWindow* {
        return new CPlaceholderPane(parent, size, name, colour);
    };
}

// Until the skins land: the heights of the default skin's two backgrounds, which leave the
// current playlist a row of 93 pixels.
constexpr int kStandInMainHeight = 100;
constexpr int kStandInEqHeight = 75;

} // namespace

CFrameHooks DefaultFrameHooks()
{
    CFrameHooks hooks;
    hooks.mainControl = Placeholder("Transport", wxColour(30, 40, 70));
    hooks.equalizer = Placeholder("Equalizer", wxColour(40, 70, 50));
    hooks.playlistToolBar = Placeholder("Tools", wxColour(120, 120, 120));
    hooks.playlistControl = Placeholder("Current playlist", wxColour(250, 250, 250));
    hooks.playlistsView = Placeholder("Saved playlists", wxColour(235, 240, 250));
    hooks.libraryTree = Placeholder("Library", wxColour(250, 245, 230));
    hooks.editorToolBar = Placeholder("", wxColour(120, 120, 120));
    hooks.editor = Placeholder("Playlist editor", wxColour(245, 250, 245));
    hooks.loadSkin = [](CMainFrame&, const wxString&, int& mainHeight, int& eqHeight) {
        mainHeight = kStandInMainHeight;
        eqHeight = kStandInEqHeight;
    };
    hooks.runSettings = [](CMainFrame&) {};
    hooks.runZones = [](CMainFrame&) {};
    hooks.runSkins = [](CMainFrame&) {};
    return hooks;
}

CFrameHooks& FrameHooks()
{
    static CFrameHooks hooks = DefaultFrameHooks();
    return hooks;
}
