// The main frame's decisions, as plain functions of its state.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <array>

struct CZone;

enum class Screen { Main, Playlists, Maker };

// How the command bar looks on each screen: the commands of positions 2 and 3 (with their
// check state) and the buttons shown and hidden there.
struct ScreenButtons
{
    int position2;
    bool position2Checked;
    int position3;
    bool position3Checked;
    std::array<int, 3> shown;
    std::array<int, 3> hidden;
};
const ScreenButtons& ButtonsForScreen(Screen screen);

// The state of "Playlist Toggle" (32777) and its button.
struct ToggleState
{
    bool enabled;
    bool checked;
    bool indeterminate; // greyed
};
ToggleState PlaylistToggleState(Screen screen, int mainHeight, int eqHeight, bool editorMaximised,
                                bool playlistMaximised);

// A size change in full-screen mode fits the window once more; the size change that this
// causes ends the cycle. Returns whether to fit again and updates the guard.
bool RefitAfterSize(bool fullScreen, bool& refitting);

// Activation by other means than a tap ends full-screen mode. Only a real return to the
// window counts: one that follows a deactivation in full-screen mode.
bool LeaveFullScreenOnActivate(bool fullScreen, bool active, bool byTap, bool deactivatedSinceEntering);

// Full-screen mode shows the window's contents at their own size, `content`, centred on the
// screen's `client` area (held to it when the screen is smaller).
wxRect CentredContent(const wxSize& client, const wxSize& content);

// The text of the frame's title: "Zandrel", or "Zandrel - " and the zone's name.
inline constexpr char PROGRAM_TITLE[] = "Zandrel";
inline constexpr char TITLE_SEPARATOR[] = " - ";
wxString FrameTitle(const CZone* currentZone);
