// The shipped skins: every element the views read is there, its bitmaps load, the controls lie
// inside their rows without overlapping, and the rows leave room for the playlist. With
// ZANDREL_SCREENSHOT_DIR set, the rendered main screen of each skin is saved there as PNG.
#include "tests/support/Pump.h"
#include "tests/support/SkinRows.h"

#include "skin/SkinNames.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>

namespace {
// The macro must be a string literal, because it is joined to the path by literal concatenation.
// The skins are thus read from the source tree, not from a copy made by the build.
const wxString kSkinFolder = ZANDREL_SOURCE_DIR "/data/Skins";

// Each element here must be found and its bitmap must load. The suffix of a name matters too: the
// five that end in "_Sldr" or "_Sldrs" must also have a loadable thumb bitmap.
const char* const kBitmapElements[] = {
    "Main_BackGrnd", "Rew_Btn", "Play_Btn", "Pause_Btn", "Stop_Btn", "Fwd_Btn", "Repeat_Btn",
    "Shuffle_Btn", "Aux_Btn1", "Aux_Btn2", "Aux_Btn3", "Aux_Btn4", "Volume_Sldr", "Balance_Sldr",
    "TrackBar_Sldr", "Eq_BackGrnd", "Eq_On_Btn", "Eq_AutoLoad_Btn", "Eq_Presets_Btn",
    "EqBand_Sldrs", "Aux_Sldr", "Up_Btn", "Down_Btn", "Control_Btn", "Remove_Btn"};
// These elements are only looked up. No bitmap is loaded for them, so an entry without an image
// file belongs here and not in the list above.
const char* const kOtherElements[] = {"Banner", "Time_Disp", "KBPS_Disp", "KHZ_Disp",
                                      "Playlist_BackGrnd", "Playlists_View"};

// The parameter is the name of a skin inside kSkinFolder. The fixture holds no state; each test
// loads the skin or builds its rows anew, so the tests do not depend on their order.
class ShippedSkin : public ::testing::TestWithParam<const char*>
{
};

// GetPosition is relative to the parent window, so two of these rectangles can be compared only
// when both controls have the same parent.
wxRect RectOf(wxWindow* w) { return wxRect(w->GetPosition(), w->GetSize()); }

// Precondition: all the controls are children of the window whose client size is `view`, since
// their positions are measured from its top left corner.
void ExpectInsideAndApart(const std::vector<wxWindow*>& controls, const wxSize& view)
{
    for (size_t i = 0; i < controls.size(); ++i) {
        const wxRect r = RectOf(controls[i]);
        // Checked first because an empty rectangle intersects nothing: a control without a size
        // would pass the overlap check below unnoticed.
        EXPECT_FALSE(r.IsEmpty()) << "control " << controls[i]->GetId() << " has no size";
        EXPECT_TRUE(wxRect(view).Contains(r)) << "control " << controls[i]->GetId() << " leaves its row";
        // Starting at i + 1 compares each pair once and never a control with itself. Four controls
        // give 3 + 2 + 1 = 6 comparisons.
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(r.Intersects(RectOf(controls[j])))
                << "controls " << controls[i]->GetId() << " and " << controls[j]->GetId() << " overlap";
    }
}
} // namespace

TEST_P(ShippedSkin, HasEveryElementWithLoadableBitmaps)
{
    CSkinFile skin;
    ASSERT_TRUE(skin.LoadSkin(kSkinFolder, GetParam()));
    for (const char* name : kBitmapElements) {
        SkinElement e;
        ASSERT_TRUE(skin.FindSkinElement(name, e)) << name;
        EXPECT_FALSE(LoadBitmapFile(skin.BitmapPath(e.file)).IsEmpty()) << name;
        // A slider has a second bitmap, its thumb, named by thumbFile. The plural suffix is tested
        // separately because "EqBand_Sldrs" does not end in "_Sldr".
        if (wxString(name).EndsWith("_Sldr") || wxString(name).EndsWith("_Sldrs")) {
            EXPECT_FALSE(LoadBitmapFile(skin.BitmapPath(e.thumbFile)).IsEmpty()) << name;
        }
    }
    // EXPECT instead of ASSERT lets one run report every missing name, since nothing here reads
    // the element afterwards.
    for (const char* name : kOtherElements) {
        SkinElement e;
        EXPECT_TRUE(skin.FindSkinElement(name, e)) << name;
    }
    // The playlist keeps at least 90 of the 268 pixels below the two rows and their bars.
    EXPECT_LE(skin.GetMainHeight() + skin.GetEqHeight() + 6, 268 - 90);
}

TEST_P(ShippedSkin, ControlsFitTheirRowsWithoutOverlapping)
{
    SkinRows rows(kSkinFolder, GetParam());
    std::vector<wxWindow*> transport{rows.marquee, rows.time, rows.volume, rows.balance, rows.position};
    std::vector<wxWindow*> eq{rows.kbps, rows.khz, rows.preamp};
    for (CEqBandSlider* band : rows.bands)
        eq.push_back(band);
    // The buttons are sorted by their real parent, not by name: a child of the transport row goes
    // to that list, any other one counts as the equalizer's. The conditional yields a reference to
    // the chosen vector, so push_back changes the vector itself and not a copy.
    for (auto& [name, button] : rows.buttons)
        (button->GetParent() == rows.transport ? transport : eq).push_back(button);
    ExpectInsideAndApart(transport, rows.transport->GetClientSize());
    ExpectInsideAndApart(eq, rows.equalizer->GetClientSize());
    // The tool buttons take no part in the row checks; they must only have a shape that is not
    // empty.
    for (auto& [name, button] : rows.toolButtons)
        EXPECT_FALSE(button->GetShape().empty()) << name;
}

namespace {
// Weighs the channels by how bright they look. The weights add up to 1, so the result stays within
// 0 to 255: white gives 255, pure red about 76, pure blue about 29.
double Luminance(SkinColour c)
{
    return 0.299 * ColourRed(c) + 0.587 * ColourGreen(c) + 0.114 * ColourBlue(c);
}

// The share of a three-frame button's inside (by its mask) whose luminance differs by more than
// 60 between the normal and the pressed frame.
double ChangedShare(const PixelBuffer& b)
{
    // The frames lie side by side: normal from 0, pressed from w, mask from 2 * w. In a bitmap 48
    // pixels wide w is 16, and the mask pixel for x = 3 is at 35.
    const int w = b.width / 3;
    int changed = 0, inside = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < w; ++x)
            if (b.Get(2 * w + x, y) != MakeColour(255, 255, 255)) {
                ++inside;
                changed += std::abs(Luminance(b.Get(w + x, y)) - Luminance(b.Get(x, y))) > 60.0;
            }
    // A mask that is white throughout has no inside. Returning 0 avoids a division by zero and
    // makes the caller's check for a minimum share fail.
    return inside ? double(changed) / inside : 0;
}
} // namespace

TEST_P(ShippedSkin, StatesAndListsReadAtAGlance)
{
    CSkinFile skin;
    ASSERT_TRUE(skin.LoadSkin(kSkinFolder, GetParam()));
    // A toggle that is on is drawn inverted: its face changes, not a dot of it.
    for (const char* name : {"Repeat_Btn", "Shuffle_Btn", "Eq_On_Btn", "Eq_AutoLoad_Btn"}) {
        SkinElement e;
        ASSERT_TRUE(skin.FindSkinElement(name, e));
        const PixelBuffer b = LoadBitmapFile(skin.BitmapPath(e.file));
        // With 200 pixels inside the mask, at least 100 must change their luminance by more than
        // 60.
        EXPECT_GE(ChangedShare(b), 0.5) << name;
    }
    // The lists' text stands out from their background.
    for (const char* name : {"Playlist_BackGrnd", "Playlists_View"}) {
        SkinElement e;
        ASSERT_TRUE(skin.FindSkinElement(name, e));
        // The absolute difference lets light text on a dark ground pass as well as dark text on a
        // light one. A text of 200 on a ground of 60 differs by 140 and passes.
        EXPECT_GE(std::abs(Luminance(e.color_txt) - Luminance(e.color_back)), 120.0) << name;
    }
    // The tool bar places its buttons 16 pixels wide.
    for (const char* name : {"Up_Btn", "Down_Btn", "Control_Btn", "Remove_Btn"}) {
        SkinElement e;
        ASSERT_TRUE(skin.FindSkinElement(name, e));
        EXPECT_EQ(LoadBitmapFile(skin.BitmapPath(e.file)).width / 3, 16) << name;
    }
}

TEST_P(ShippedSkin, RendersItsMainScreen)
{
    SkinRows rows(kSkinFolder, GetParam());
    rows.marquee->SetTitle("Harbour Lights - Night Ferry");
    // 225 seconds are 3:45, the same time that the display is given below as 345, in the form
    // minutes times a hundred plus seconds.
    rows.marquee->SetLength(225);
    rows.marquee->SetConnected(true);
    // The marquee is moved by direct calls, so the text in the picture has scrolled without
    // waiting for a timer.
    for (int i = 0; i < 40; ++i)
        rows.marquee->Step();
    rows.time->m_nPlayState = 1;
    rows.time->SetTime(345);
    // The casts give the braced list one element type; without them its type could not be deduced
    // from differing slider classes.
    for (CSkinnedSlider* s : {static_cast<CSkinnedSlider*>(rows.volume),
                              static_cast<CSkinnedSlider*>(rows.balance),
                              static_cast<CSkinnedSlider*>(rows.position)})
        s->SetEnabled(true);
    rows.volume->SetPos(170);
    rows.balance->SetPos(40);
    rows.position->SetPos(380);
    rows.buttons["Repeat_Btn"]->m_nFlags = CSkinnedButton::kSticky;
    rows.buttons["Repeat_Btn"]->m_bDown = true;
    rows.buttons["Eq_On_Btn"]->m_nFlags = CSkinnedButton::kSticky;
    rows.buttons["Eq_On_Btn"]->m_bDown = true;
    // The same ten values that the end-to-end test expects after the "Rock" preset, so the picture
    // shows a real curve.
    const int rock[10] = {19, 24, 41, 45, 38, 25, 17, 14, 14, 14};
    for (int i = 0; i < 10; ++i) {
        rows.bands[i]->SetEnabled(true);
        rows.bands[i]->SetPos(rock[i]);
    }
    rows.preamp->SetEnabled(true);
    rows.preamp->SetPos(31);
    rows.kbps->SetNumber(192);
    rows.khz->SetNumber(44);

    const wxImage screen = rows.RenderScreen(92);
    ASSERT_TRUE(screen.IsOk());
    // Without the variable getenv returns null and nothing is written; the test then only proves
    // that the screen renders.
    if (const char* dir = std::getenv("ZANDREL_SCREENSHOT_DIR")) {
        // SaveFile fails when no handler for PNG is registered. Handlers are global to the process
        // and these tests run once per skin, so one is added only if none is there; wxImage takes
        // ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        const wxString base = wxString(dir) + "/" + GetParam();
        EXPECT_TRUE(screen.SaveFile(base + ".png", wxBITMAP_TYPE_PNG));
        // Nearest-neighbour scaling turns each pixel into a block of two by two and blends no
        // colours, so the enlarged picture still shows the exact pixels.
        EXPECT_TRUE(screen.Scale(screen.GetWidth() * 2, screen.GetHeight() * 2, wxIMAGE_QUALITY_NEAREST)
                        .SaveFile(base + "@2x.png", wxBITMAP_TYPE_PNG));
    }
}

TEST_P(ShippedSkin, RendersItsMainScreenWhileDisconnected)
{
    // As at start: "Not Connected", sliders disabled (bands at 63), no play state, blank cells.
    SkinRows rows(kSkinFolder, GetParam());
    const wxImage screen = rows.RenderScreen(92);
    ASSERT_TRUE(screen.IsOk());
    EXPECT_EQ(rows.bands[4]->GetPos(), 63);
    if (const char* dir = std::getenv("ZANDREL_SCREENSHOT_DIR")) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // The suffix keeps this picture from overwriting the connected one of the same skin, which
        // also ends in "@2x.png".
        const wxString base = wxString(dir) + "/" + GetParam() + "-disconnected";
        EXPECT_TRUE(screen.Scale(screen.GetWidth() * 2, screen.GetHeight() * 2, wxIMAGE_QUALITY_NEAREST)
                        .SaveFile(base + "@2x.png", wxBITMAP_TYPE_PNG));
    }
}

// Each name is a folder to load and also the base of the screenshot's file name. A new skin gets
// all five tests by being added here.
INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkin, ::testing::Values("Default_Skin", "Sunrise"));
