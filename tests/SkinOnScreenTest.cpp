// The skinned controls paint on screen exactly what they compose: the transport row of the
// default skin, read back from the X server, matches the row composed from the controls' frames.
#include "tests/support/Pump.h"
#include "tests/support/SkinRows.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
wxImage Grab(wxWindow* window)
{
    const wxPoint origin = window->GetScreenPosition();
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    wxMemoryDC memory(shot);
    wxScreenDC screen;
    memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    memory.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}

int Differences(const wxImage& a, const wxImage& b)
{
    int n = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                ++n;
    return n;
}
} // namespace

TEST(SkinOnScreen, TheRowsShowWhatTheControlsCompose)
{
    if (wxGetDisplayInfo().type != wxDisplayX11)
        GTEST_SKIP() << "reading the screen back needs an X server";
    SkinRows rows(ZANDREL_SOURCE_DIR "/data/Skins", "Default_Skin");
    rows.time->m_nPlayState = 3;
    rows.time->SetTime(1234);
    rows.volume->SetEnabled(true);
    rows.volume->SetPos(200);
    rows.buttons["Shuffle_Btn"]->m_nFlags = CSkinnedButton::kSticky;
    rows.buttons["Shuffle_Btn"]->m_bDown = true;
    rows.buttons["Shuffle_Btn"]->Refresh();
    rows.frame->Raise();
    PumpFor(400);
    const wxImage screen = Grab(rows.transport);
    const wxImage composed = rows.RenderTransport();
    ASSERT_EQ(screen.GetSize(), composed.GetSize());
    const int diff = Differences(screen, composed);
    if (diff) {
        screen.SaveFile("/tmp/zandrel-onscreen.png", wxBITMAP_TYPE_PNG);
        composed.SaveFile("/tmp/zandrel-composed.png", wxBITMAP_TYPE_PNG);
    }
    EXPECT_EQ(diff, 0);
    EXPECT_EQ(Differences(Grab(rows.equalizer), rows.RenderEqualizer()), 0);
}

// What the X server shows of a window, read through a connection of its own: the toolkit's own
// screen reading may not see what was drawn outside its paint cycle yet.
wxImage GrabFromServer(wxWindow* window)
{
    const wxPoint origin = window->GetScreenPosition();
    const wxSize size = window->GetClientSize();
    wxImage out(size.x, size.y);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return out;
    if (XImage* image = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y, size.x, size.y,
                                  AllPlanes, ZPixmap)) {
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                out.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return out;
}

TEST(SkinOnScreen, ClockAndMarqueeFramesShowWithoutARepaint)
{
    if (wxGetDisplayInfo().type != wxDisplayX11)
        GTEST_SKIP() << "reading the screen back needs an X server";
    SkinRows rows(ZANDREL_SOURCE_DIR "/data/Skins", "Default_Skin");
    rows.frame->Raise();
    rows.marquee->SetTitle("Harbour Lights - Night Ferry");
    rows.marquee->SetLength(185);
    rows.marquee->SetConnected(true);
    rows.time->m_nPlayState = 1;
    rows.position->SetEnabled(true);
    PumpFor(300);

    // No event is handled between the change and the look at the screen: what shows was drawn
    // by the change itself, not by a repaint the toolkit ran later.
    for (int step = 0; step < 3; ++step)
        rows.marquee->Step();
    EXPECT_EQ(Differences(GrabFromServer(rows.marquee), rows.marquee->PaintFrame()), 0);
    rows.time->SetTime(345);
    EXPECT_EQ(Differences(GrabFromServer(rows.time), PixelBufferToImage(rows.time->PaintFrame())), 0);
    rows.position->SetPos(700);
    EXPECT_EQ(Differences(GrabFromServer(rows.position), PixelBufferToImage(rows.position->ComposeFrame())), 0);
}
