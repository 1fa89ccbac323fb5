// The zoom of the skinned window: the pixel and coordinate arithmetic, the first start's choice
// from the screen, a skinned control at 2x, and the main frame switching zoom from its menu,
// keeping the choice in the settings and centring itself in full-screen mode; the heading rows
// and the popup menus at the zoom.
#include "app/CFrameHooks.h"
#include "app/CMainFrame.h"
#include "app/CRemSplitterWnd.h"
#include "app/FrameDecisions.h"
#include "app/MenuZoom.h"
#include "app/SettingNames.h"
#include "app/ZoomChoice.h"
#include "base/CommandIds.h"
#include "skin/CSkinnedButton.h"
#include "skin/CSkinnedSlider.h"
#include "skin/CTitleMarquee.h"
#include "skin/ControlIds.h"
#include "skin/MainControl.h"
#include "skin/SkinZoom.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/SkinTestFiles.h"
#include "tests/support/SkinTestParent.h"
#include "views/ContextMenu.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <gtk/gtk.h>

#include <memory>
#include <utility>

namespace {

TEST(SkinZoom, EachPixelBecomesASquare)
{
    PixelBuffer two(2, 2);
    two.pixels = {1, 2, 3, 4};
    const PixelBuffer zoomed = ZoomPixels(two, 2);
    ASSERT_EQ(zoomed.width, 4);
    ASSERT_EQ(zoomed.height, 4);
    EXPECT_EQ(zoomed.pixels, (std::vector<SkinColour>{1, 1, 2, 2,
                                                      1, 1, 2, 2,
                                                      3, 3, 4, 4,
                                                      3, 3, 4, 4}));
    PixelBuffer row(3, 1);
    row.pixels = {7, 8, 9};
    EXPECT_EQ(ZoomPixels(row, 3).pixels, (std::vector<SkinColour>{7, 7, 7, 8, 8, 8, 9, 9, 9,
                                                                   7, 7, 7, 8, 8, 8, 9, 9, 9,
                                                                   7, 7, 7, 8, 8, 8, 9, 9, 9}));
    EXPECT_EQ(ZoomPixels(row, 1).pixels, row.pixels);
    EXPECT_TRUE(ZoomPixels(PixelBuffer(), 2).IsEmpty());
}

TEST(SkinZoom, WindowCoordinatesGoBackRoundedDown)
{
    struct Row { int value, zoom, skin; };
    const Row rows[] = {
        {0, 2, 0}, {1, 2, 0}, {2, 2, 1}, {19, 2, 9}, {5, 3, 1}, {6, 3, 2}, {7, 1, 7},
        // Left of or above the window (a captured pointer) stays outside it.
        {-1, 2, -1}, {-2, 2, -1}, {-3, 2, -2}, {-1, 3, -1}, {-4, 3, -2},
        // A zoom out of range counts as the nearest one.
        {9, 0, 9}, {9, 7, 3},
    };
    for (const Row& r : rows)
        EXPECT_EQ(UnzoomCoordinate(r.value, r.zoom), r.skin) << r.value << " at " << r.zoom;
    EXPECT_EQ(ZoomRect({3, 4, 13, 24}, 2), (SkinRect{6, 8, 26, 48}));
}

TEST(ZoomChoice, TheFirstStartPicksFromTheScreen)
{
    struct Row { int height, dpi, window, zoom; };
    const Row rows[] = {
        {768, 96, 294, 1},   {999, 96, 294, 1},    {1000, 96, 294, 2},  {1080, 96, 294, 2},
        {1200, 0, 294, 2},   {1999, 96, 294, 2},   {2000, 96, 294, 3},  {2160, 96, 294, 3},
        // A dense screen asks for more than its height does.
        {800, 150, 294, 2},  {1080, 240, 294, 3},  {768, 143, 294, 1},
        // Never taller than the screen.
        {800, 240, 294, 2},  {500, 300, 294, 1},   {200, 300, 294, 1},
        // Nothing known about the screen: 1x.
        {0, 0, 294, 1},      {-5, -1, 294, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ZoomForScreen(r.height, r.dpi, r.window), r.zoom) << r.height << " px, " << r.dpi << " dpi";
}

TEST(ZoomChoice, OnlyAWholeFactorFromOneToThreeIsAChoice)
{
    EXPECT_EQ(ZoomFromSetting(1), 1);
    EXPECT_EQ(ZoomFromSetting(2), 2);
    EXPECT_EQ(ZoomFromSetting(3), 3);
    for (int stored : {0, -1, 4, 100, NO_ZOOM_SETTING})
        EXPECT_FALSE(ZoomFromSetting(stored).has_value()) << stored;
}

TEST(FullScreenDecisions, TheContentsAreCentredAtTheirOwnSize)
{
    struct Row { wxSize client, content; wxRect placed; };
    const Row rows[] = {
        {{1920, 1080}, {480, 588}, {720, 246, 480, 588}},
        {{1024, 768}, {240, 294}, {392, 237, 240, 294}},
        {{240, 294}, {240, 294}, {0, 0, 240, 294}},
        {{600, 500}, {720, 882}, {0, 0, 600, 500}}, // a screen too small: held to it
        {{0, 0}, {240, 294}, {0, 0, 0, 0}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CentredContent(r.client, r.content), r.placed) << r.client.x << " x " << r.client.y;
}

// A control at 2x: twice the size, its shape where the skin puts it in skin pixels.
TEST(SkinZoomControls, AButtonAt2xTestsThePointerInSkinPixels)
{
    TempSkinFolder folder;
    SkinTestParent parent;
    const SkinColour normal = MakeColour(200, 0, 0), pressed = MakeColour(0, 0, 200);
    const wxString path = folder.WriteBmp("round.bmp", ButtonBitmap(20, 20, normal, pressed, [](int x, int y) {
        const double dx = x + 0.5 - 10, dy = y + 0.5 - 10;
        return dx * dx + dy * dy <= 9.5 * 9.5;
    }));
    auto* button = new CSkinnedButton(parent.Panel(), 1007);
    button->SetZoom(2);
    button->SetSkin(path, 30, 40, PixelBuffer(240, 100, MakeColour(1, 100, 1)));
    EXPECT_EQ(button->GetPosition(), wxPoint(60, 80));
    EXPECT_EQ(button->GetSize(), wxSize(40, 40));

    struct Row { wxPoint window; bool sends; };
    const Row rows[] = {
        {{20, 20}, true}, {{21, 21}, true}, {{37, 20}, true}, // inside the circle
        {{1, 1}, false}, {{38, 38}, false}, {{39, 20}, false}, // outside it
    };
    for (const Row& r : rows) {
        parent.commands.clear();
        SendMouse(button, wxEVT_LEFT_DOWN, r.window.x, r.window.y, true);
        SendMouse(button, wxEVT_LEFT_UP, r.window.x, r.window.y);
        PumpFor(5);
        EXPECT_EQ(parent.commands.size(), r.sends ? 1u : 0u) << r.window.x << ", " << r.window.y;
    }
    // The frame is composed in skin pixels, as at 1x.
    EXPECT_EQ(button->ComposeFrame().width, 20);
}

// Every pixel of `two` is the pixel of `one` at half its coordinates.
int PixelsNotDoubled(const wxImage& one, const wxImage& two)
{
    if (!one.IsOk() || two.GetSize() != one.GetSize() * 2)
        return -1;
    int differing = 0;
    for (int y = 0; y < two.GetHeight(); ++y)
        for (int x = 0; x < two.GetWidth(); ++x)
            if (two.GetRed(x, y) != one.GetRed(x / 2, y / 2) || two.GetGreen(x, y) != one.GetGreen(x / 2, y / 2) ||
                two.GetBlue(x, y) != one.GetBlue(x / 2, y / 2))
                ++differing;
    return differing;
}

// The marquee's text is drawn in skin pixels and enlarged: standing still and scrolling (the
// zoomed strip placed at twice the offset), a frame at 2x is the 1x frame doubled.
TEST(SkinZoomControls, TheMarqueeAt2xIsThe1xMarqueeDoubled)
{
    SkinTestParent parent;
    SkinElement e;
    e.x = 10;
    e.y = 5;
    e.width = 100;
    e.height = 15;
    e.color_txt = MakeColour(255, 255, 200);
    PixelBuffer background(240, 96, MakeColour(0, 0, 80));
    for (int x = 0; x < 240; ++x)
        background.Set(x, 9, MakeColour(x, 40, 0)); // a line that shows where each pixel goes
    CTitleMarquee* marquees[2];
    for (int zoom : {1, 2}) {
        auto* marquee = new CTitleMarquee(parent.Panel(), 1070 + zoom);
        marquee->SetZoom(zoom);
        marquee->SetSkin(e, background);
        marquee->SetTitle("Crisp at every zoom");
        marquee->SetLength(185);
        marquees[zoom - 1] = marquee;
    }
    EXPECT_EQ(marquees[1]->GetSize(), wxSize(200, 30));
    EXPECT_EQ(PixelsNotDoubled(marquees[0]->PaintFrame(), marquees[1]->PaintFrame()), 0) << "standing";
    marquees[1]->SetStatus("Reconnecting...");
    marquees[0]->SetStatus("Reconnecting...");
    EXPECT_EQ(PixelsNotDoubled(marquees[0]->PaintFrame(), marquees[1]->PaintFrame()), 0) << "status";
    marquees[1]->SetStatus("");
    marquees[0]->SetStatus("");
    // The main loop does not run meanwhile, so only these steps move the text.
    for (CTitleMarquee* marquee : marquees)
        marquee->SetConnected(true);
    for (int steps : {0, 25, 60}) {
        for (int i = 0; i < steps; ++i)
            for (CTitleMarquee* marquee : marquees)
                marquee->Step();
        ASSERT_EQ(marquees[0]->GetScrollOffset(), marquees[1]->GetScrollOffset());
        EXPECT_EQ(PixelsNotDoubled(marquees[0]->PaintFrame(), marquees[1]->PaintFrame()), 0)
            << "scrolled to " << marquees[0]->GetScrollOffset();
    }
    for (CTitleMarquee* marquee : marquees)
        marquee->SetConnected(false);
}

// The real main frame with its real panes: the menu switches the zoom at once, the choice is
// kept and read back by the next start, and full-screen mode centres the zoomed contents.
TEST(ZoomInFrame, TheMenuSwitchesTheZoomAndTheSettingKeepsIt)
{
    MessageBoxRecorder boxes;
    MainFrameRig rig;
    rig.app.m_bAutoConnect = false;
    ASSERT_TRUE(rig.Build());
    CMainFrame* frame = rig.frame;
    // No setting: the zoom the screen asks for, which the test program fixes at 1x.
    ASSERT_EQ(frame->GetZoom(), 1);
    EXPECT_TRUE(frame->IsMenuItemChecked(ID_ZOOM_1));
    EXPECT_EQ(frame->GetClientSize(), wxSize(240, 294));
    auto* view = dynamic_cast<MainControl*>(frame->GetMainControl());
    ASSERT_NE(view, nullptr);
    const wxPoint play1 = view->GetButton(TransportIds::Play)->GetPosition();
    const wxSize play1Size = view->GetButton(TransportIds::Play)->GetSize();
    const SkinRect track1 = view->GetVolumeSlider()->GetTrackRect();
    const int font1 = frame->GetPlaylistControl()->GetFont().GetPixelSize().y;

    wxCommandEvent zoom2(wxEVT_MENU, MenuIdFor(ID_ZOOM_2));
    frame->ProcessWindowEvent(zoom2);
    PumpFor(20);
    EXPECT_EQ(frame->GetZoom(), 2);
    EXPECT_TRUE(frame->IsMenuItemChecked(ID_ZOOM_2));
    EXPECT_FALSE(frame->IsMenuItemChecked(ID_ZOOM_1));
    EXPECT_EQ(frame->GetClientSize(), wxSize(480, 588));
    EXPECT_EQ(frame->GetMainControl()->GetSize(), wxSize(480, 2 * frame->GetMainHeight()));
    EXPECT_EQ(view->GetButton(TransportIds::Play)->GetPosition(), play1 * 2);
    EXPECT_EQ(view->GetButton(TransportIds::Play)->GetSize(), play1Size * 2);
    EXPECT_EQ(view->GetVolumeSlider()->GetTrackRect(), track1); // the same in skin pixels
    EXPECT_GT(frame->GetPlaylistControl()->GetFont().GetPixelSize().y, font1);
    EXPECT_EQ(rig.store.ReadInt(SECTION_MISC, VALUE_ZOOM, 0), 2);

    // Full screen: the 480 x 588 contents in the middle, on the skin's list colour.
    wxCommandEvent full(wxEVT_MENU, ID_FULL_SCREEN);
    frame->ProcessWindowEvent(full);
    PumpFor(50);
    if (frame->IsFullScreen()) {
        const wxSize client = frame->GetClientSize();
        EXPECT_EQ(frame->GetContentRect(), CentredContent(client, wxSize(480, 588)));
        EXPECT_EQ(frame->GetMainSplitter()->GetPosition().x, (client.x - 480) / 2);
        EXPECT_EQ(frame->GetMainSplitter()->GetSize().x, 480);
        EXPECT_EQ(frame->GetBackgroundColour(), frame->GetPlaylistControl()->GetBackgroundColour());
    }
    frame->ProcessWindowEvent(full);
    PumpFor(50);

    // The next start takes the stored choice, whatever the screen.
    rig.doc->SetFrame(nullptr);
    frame->Destroy();
    PumpFor(20);
    rig.frame = nullptr;
    ASSERT_TRUE(rig.Build());
    EXPECT_EQ(rig.frame->GetZoom(), 2);
    EXPECT_EQ(rig.frame->GetClientSize(), wxSize(480, 588));
    EXPECT_TRUE(rig.frame->IsMenuItemChecked(ID_ZOOM_2));
}

// A zoom chosen in full-screen mode: leaving the mode gives the window the new zoom's size,
// not the size it had before the mode began.
TEST(ZoomInFrame, LeavingFullScreenAfterAZoomChangeFitsTheNewZoom)
{
    MessageBoxRecorder boxes;
    MainFrameRig rig;
    rig.app.m_bAutoConnect = false;
    ASSERT_TRUE(rig.Build());
    CMainFrame* frame = rig.frame;
    ASSERT_EQ(frame->GetClientSize(), wxSize(240, 294));
    const auto menu = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        PumpFor(50);
    };
    menu(ID_FULL_SCREEN);
    if (!frame->IsFullScreen())
        GTEST_SKIP() << "the display gives no full-screen mode";
    menu(MenuIdFor(ID_ZOOM_2));
    ASSERT_EQ(frame->GetZoom(), 2);
    EXPECT_EQ(frame->GetContentRect().GetSize(), wxSize(480, 588));
    menu(ID_FULL_SCREEN);
    ASSERT_FALSE(frame->IsFullScreen());
    EXPECT_EQ(frame->GetClientSize(), wxSize(480, 588));
    EXPECT_EQ(frame->GetMainSplitter()->GetSize().x, 480);
}

// A start without a stored choice takes what the screen asks for (the test program fixes that
// at 1x; here the screen asks for 2x), and the frame's window height is what the screen is asked
// to fit; a stored choice wins over it.
TEST(ZoomInFrame, AStartWithoutAChoiceTakesTheScreensZoom)
{
    auto& pick = StartZoomFromScreen();
    const auto pinned = pick;
    int askedHeight = 0;
    pick = [&](const wxWindow&, int windowHeight) {
        askedHeight = windowHeight;
        return 2;
    };
    {
        MessageBoxRecorder boxes;
        MainFrameRig rig;
        rig.app.m_bAutoConnect = false;
        const bool built = rig.Build();
        pick = pinned;
        ASSERT_TRUE(built);
        EXPECT_EQ(rig.frame->GetZoom(), 2);
        EXPECT_EQ(rig.frame->GetClientSize(), wxSize(480, 588));
        EXPECT_EQ(askedHeight, 294);
        EXPECT_EQ(rig.store.ReadInt(SECTION_MISC, VALUE_ZOOM, -7), -7); // picked, not chosen
    }
    pick = [](const wxWindow&, int) { return 3; };
    MessageBoxRecorder boxes;
    MainFrameRig rig;
    rig.app.m_bAutoConnect = false;
    rig.store.WriteInt(SECTION_MISC, VALUE_ZOOM, 1);
    const bool built = rig.Build();
    pick = pinned;
    ASSERT_TRUE(built);
    EXPECT_EQ(rig.frame->GetZoom(), 1);
}

} // namespace

namespace {
// The heading row of a report list: its child beside the row window (the first).
wxWindow* HeadingRow(wxWindow* list)
{
    if (!list || list->GetChildren().size() < 2)
        return nullptr;
    return list->GetChildren()[1];
}

// A shown frame whose View and screen commands a test chooses as from the menu.
class ZoomedFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.app.m_bAutoConnect = false;
        ASSERT_TRUE(rig.Build());
        frame = rig.frame;
    }
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        PumpFor(50);
    }

    MessageBoxRecorder boxes;
    MainFrameRig rig;
    CMainFrame* frame = nullptr;
};
} // namespace

// The saved playlists' heading and the editor's column headings grow with the zoom beside the
// rows, with their text, and the rows start below them; back at 1x they are as they were.
TEST_F(ZoomedFrame, HeadingRowsGrowWithTheZoom)
{
    struct Case
    {
        const char* name;
        int screen;
        wxWindow* list;
    };
    for (const Case& c : {Case{"playlists", ID_SHOW_PLAYLISTS, frame->GetPlaylistsView()},
                          Case{"editor", ID_SHOW_MEDIA_LIBRARY, frame->GetEditor()}}) {
        SCOPED_TRACE(c.name);
        menu(MenuIdFor(ID_ZOOM_1));
        menu(c.screen);
        wxWindow* heading = HeadingRow(c.list);
        ASSERT_NE(heading, nullptr);
        const int height1 = heading->GetSize().y;
        const int font1 = heading->GetFont().GetPixelSize().y;
        ASSERT_GT(height1, 0);

        menu(MenuIdFor(ID_ZOOM_2));
        EXPECT_NEAR(heading->GetSize().y, 2 * height1, 2);
        EXPECT_GT(heading->GetFont().GetPixelSize().y, font1 * 3 / 2);
        EXPECT_GE(c.list->GetChildren()[0]->GetPosition().y, heading->GetSize().y);

        menu(MenuIdFor(ID_ZOOM_1));
        EXPECT_EQ(heading->GetSize().y, height1);
        EXPECT_EQ(heading->GetFont().GetPixelSize().y, font1);
    }
}

TEST(MenuZoom, TheRuleScalesTheMenusFontAndPaddingOnlyAboveOneTimes)
{
    const MenuPadding padding{4, 6, 3, 5};
    EXPECT_EQ(MenuZoomCss(9, padding, 1), "");
    EXPECT_EQ(MenuZoomCss(0, padding, 2), "");
    EXPECT_EQ(MenuZoomCss(9, padding, 2), "menu, menuitem, .menu { font-size: 18.0pt; }\n"
                                          "menuitem { padding: 8px 12px 6px 10px; }\n");
    EXPECT_EQ(MenuZoomCss(10.5, MenuPadding{}, 3), "menu, menuitem, .menu { font-size: 31.5pt; }\n"
                                                   "menuitem { padding: 0px 0px 0px 0px; }\n");
    EXPECT_EQ(MenuZoomCss(10, padding, 7), MenuZoomCss(10, padding, kMaxZoom)); // held to the zooms there are
}

namespace {
// The font size (in points) and the height the toolkit gives the first item of a popup of the
// views' context menu, as it would show now.
std::pair<double, int> FirstPopupItem()
{
    std::unique_ptr<wxMenu> menu(CreateContextPopup(1));
    wxMenuItem* item = menu->FindItemByPosition(0);
    GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
    if (!widget)
        return {0, 0};
    PangoFontDescription* font = nullptr;
    gtk_style_context_get(gtk_widget_get_style_context(widget), GTK_STATE_FLAG_NORMAL, "font", &font, nullptr);
    const double points = font ? pango_font_description_get_size(font) / double(PANGO_SCALE) : 0;
    if (font)
        pango_font_description_free(font);
    int height = 0;
    gtk_widget_get_preferred_height(widget, nullptr, &height);
    return {points, height};
}
} // namespace

// The popup menus follow the frame's zoom, and come back to the theme's size with it.
TEST_F(ZoomedFrame, PopupMenusFollowTheZoom)
{
    menu(MenuIdFor(ID_ZOOM_1));
    EXPECT_EQ(CurrentMenuZoomCss(), "");
    const auto [points1, height1] = FirstPopupItem();
    ASSERT_GT(points1, 0);
    ASSERT_GT(height1, 0);

    menu(MenuIdFor(ID_ZOOM_2));
    EXPECT_NE(CurrentMenuZoomCss().find("font-size"), std::string::npos);
    const auto [points2, height2] = FirstPopupItem();
    EXPECT_NEAR(points2, 2 * points1, 0.2);
    EXPECT_GE(height2, 2 * height1 - 4);

    menu(MenuIdFor(ID_ZOOM_1));
    EXPECT_EQ(FirstPopupItem(), std::make_pair(points1, height1));
}
