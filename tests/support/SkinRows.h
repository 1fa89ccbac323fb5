// Builds the transport and equalizer rows of a skin from the skinned controls, the way the
// views apply a skin, inside a 240-pixel-wide frame; and renders what they show.
#pragma once

#include "skin/CBackgroundPicture.h"
#include "skin/CNumberDisplay.h"
#include "skin/CSkinFile.h"
#include "skin/CSkinnedButton.h"
#include "skin/CSkinnedSlider.h"
#include "skin/CTimeDisplay.h"
#include "skin/CTitleMarquee.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct SkinRows
{
    explicit SkinRows(const wxString& skinFolder, const wxString& skinName);
    ~SkinRows();

    CSkinFile skin;
    wxFrame* frame = nullptr;
    wxPanel* transport = nullptr;
    wxPanel* equalizer = nullptr;
    CBackgroundPicture* mainBack = nullptr;
    CBackgroundPicture* eqBack = nullptr;

    CTitleMarquee* marquee = nullptr;
    CTimeDisplay* time = nullptr;
    CSkinnedSlider* volume = nullptr;
    CBalanceSlider* balance = nullptr;
    CTrackSlider* position = nullptr;
    std::map<std::string, CSkinnedButton*> buttons; // by element name
    CEqBandSlider* preamp = nullptr;
    CEqBandSlider* bands[10] = {};
    CNumberDisplay* kbps = nullptr;
    CNumberDisplay* khz = nullptr;
    std::map<std::string, CSkinnedButton*> toolButtons;

    // Applies the skin to every control in the views' order.
    void Apply();
    // What the two rows show now, composed from the controls' own frames.
    wxImage RenderTransport();
    wxImage RenderEqualizer();
    // Both rows and a strip of the playlist below them, as the main screen shows them.
    wxImage RenderScreen(int playlistHeight);
};
