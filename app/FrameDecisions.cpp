/*
 * Computes what the main frame shows and does from the values passed in, and leaves carrying it
 * out to the caller. The functions remember nothing between calls: the guard that RefitAfterSize
 * works on belongs to the caller, who must pass the same one on the next size change.
 */
#include "app/FrameDecisions.h"

#include "base/CommandIds.h"
#include "link/CZone.h"

#include <algorithm>

const ScreenButtons& ButtonsForScreen(Screen screen)
{
    // Each table splits the same six commands into shown and hidden, so a change of screen leaves
    // no button in its old state.
    static const ScreenButtons kMain{ID_SHOW_MEDIA_LIBRARY, false, ID_SHOW_PLAYLISTS, false,
                                     {ID_DEAD_BTN, ID_ZONES, ID_TOGGLE_PLAYLIST_TOOLS},
                                     {ID_LOAD_INTO_PLAYLIST, ID_ADD_TO_PLAYLIST, ID_SAVE_THIS_LIST}};
    static const ScreenButtons kPlaylists{ID_SHOW_MEDIA_LIBRARY, false, ID_VIEW_MAIN_CONTROL, true,
                                          {ID_LOAD_INTO_PLAYLIST, ID_ADD_TO_PLAYLIST, ID_DEAD_BTN},
                                          {ID_SAVE_THIS_LIST, ID_ZONES, ID_TOGGLE_PLAYLIST_TOOLS}};
    static const ScreenButtons kMaker{ID_VIEW_MAIN_CONTROL, true, ID_SHOW_PLAYLISTS, false,
                                      {ID_LOAD_INTO_PLAYLIST, ID_ADD_TO_PLAYLIST, ID_SAVE_THIS_LIST},
                                      {ID_DEAD_BTN, ID_ZONES, ID_TOGGLE_PLAYLIST_TOOLS}};
    switch (screen) {
    case Screen::Playlists: return kPlaylists;
    case Screen::Maker: return kMaker;
    case Screen::Main: break;
    }
    return kMain;
}

ToggleState PlaylistToggleState(Screen screen, int mainHeight, int eqHeight, bool editorMaximised,
                                bool playlistMaximised)
{
    ToggleState state{};
    // Enabled is the opposite of indeterminate on all three screens. On the main screen with both
    // heights 0 the toggle is disabled, greyed and unchecked, even with a maximised playlist.
    state.enabled = screen != Screen::Playlists && (screen == Screen::Maker || mainHeight > 0 || eqHeight > 0);
    state.indeterminate = screen == Screen::Playlists || (screen == Screen::Main && mainHeight < 1 && eqHeight < 1);
    if (screen == Screen::Maker)
        state.checked = editorMaximised;
    else if (screen == Screen::Main)
        state.checked = playlistMaximised && !state.indeterminate;
    return state;
}

bool RefitAfterSize(bool fullScreen, bool& refitting)
{
    // The first size change sets the guard and asks for a fit; the one this causes finds it set,
    // clears it and stops.
    if (fullScreen && !refitting) {
        refitting = true;
        return true;
    }
    refitting = false;
    return false;
}

bool LeaveFullScreenOnActivate(bool fullScreen, bool active, bool byTap, bool deactivatedSinceEntering)
{
    return fullScreen && active && !byTap && deactivatedSinceEntering;
}

wxString FrameTitle(const CZone* currentZone)
{
    wxString title = PROGRAM_TITLE;
    if (currentZone)
        title << TITLE_SEPARATOR << currentZone->m_strName;
    return title;
}

wxRect CentredContent(const wxSize& client, const wxSize& content)
{
    // The inner max is needed because std::clamp requires its low bound not to exceed the high
    // one. Content of 480 x 640 in a client area of 800 x 600 gives 480 x 600 at (160, 0).
    const int w = std::clamp(content.x, 0, std::max(0, client.x));
    const int h = std::clamp(content.y, 0, std::max(0, client.y));
    return wxRect((client.x - w) / 2, (client.y - h) / 2, w, h);
}
