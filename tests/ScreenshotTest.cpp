// The --screenshot run: the picture is taken and the window closed from the main loop only, and
// an unattended run ends by itself even when a message box comes up, and prints no debug lines.
#include "app/CScreenshotJob.h"
#include "skin/CSkinFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/Pump.h"
#include "tests/support/ServerRunner.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <string>

namespace {

TEST(ScreenshotJob, WaitsUntilAModalLoopHasEnded)
{
    int taken = 0;
    bool takenInMainLoop = false;
    bool takenWhileModal = false;
    bool modalOver = false;
    CScreenshotJob job([&] {
        ++taken;
        takenInMainLoop = CScreenshotJob::InMainLoop();
        takenWhileModal = !modalOver;
    });

    // A dialog opened from a handler of the main loop, as the program's boxes are; it stays up
    // well past the job's delay.
    wxDialog dialog(nullptr, wxID_ANY, "box");
    wxTimer open, close;
    bool sawModalLoop = false;
    open.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        close.StartOnce(400);
        dialog.ShowModal();
        modalOver = true;
    });
    close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        sawModalLoop = !CScreenshotJob::InMainLoop();
        dialog.EndModal(wxID_OK);
    });
    open.StartOnce(1);
    job.Start(50);
    ASSERT_TRUE(PumpUntil([&] { return modalOver; }, 5000));
    EXPECT_TRUE(sawModalLoop);
    EXPECT_EQ(taken, 0);
    ASSERT_TRUE(PumpUntil([&] { return taken > 0; }, 2000));
    EXPECT_FALSE(takenWhileModal);
    EXPECT_TRUE(takenInMainLoop);
    EXPECT_TRUE(job.Done());
    PumpFor(250);
    EXPECT_EQ(taken, 1);
}

TEST(ScreenshotJob, UnattendedAnswersChangeNothing)
{
    struct Case
    {
        long style;
        int answer;
    };
    const Case cases[] = {
        {wxOK, wxOK},
        {wxOK | wxICON_ERROR, wxOK},
        {wxOK | wxCANCEL, wxCANCEL},
        {wxYES_NO, wxNO},
        {wxYES_NO | wxICON_QUESTION, wxNO},
        {wxYES_NO | wxCANCEL, wxCANCEL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnattendedAnswer(c.style), c.answer) << c.style;
}

#ifdef ZANDREL_BIN_DIR
// The program itself, with fresh settings and a server that cannot be reached: "Unable to
// connect" comes up, and the run still writes its picture and ends on its own.
TEST(ScreenshotRun, EndsByItselfWhenABoxComesUp)
{
    TempDir dir;
    const std::string png = dir / "shot.png";
    const ProcessResult run = RunProcess(
        {ZANDREL_BIN_DIR "/zandrel", "--server", "127.0.0.1", "--port", std::to_string(ClosedPort()),
         "--screenshot", png, "--screenshot-delay", "300"},
        {{"XDG_CONFIG_HOME", dir.Path()}, {"XDG_RUNTIME_DIR", dir.Path()}}, 15000);
    ASSERT_TRUE(run.exitCode.has_value()) << "the screenshot run did not end within 15 s";
    EXPECT_EQ(*run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Unable to connect."), std::string::npos) << run.output;
    EXPECT_EQ(ReadFileBytes(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// Connected, the lists take the focus; the toolkit's debug lines about focus are not for a
// user's terminal.
TEST(ScreenshotRun, PrintsNoToolkitDebugLines)
{
    ServerRunner server;
    ASSERT_TRUE(server.Listening());
    TempDir dir;
    const ProcessResult run = RunProcess(
        {ZANDREL_BIN_DIR "/zandrel", "--server", "127.0.0.1", "--port", std::to_string(server.Port()),
         "--screenshot", dir / "shot.png", "--screenshot-delay", "300"},
        {{"XDG_CONFIG_HOME", dir.Path()}, {"XDG_RUNTIME_DIR", dir.Path()}}, 15000);
    ASSERT_TRUE(run.exitCode.has_value()) << "the screenshot run did not end within 15 s";
    EXPECT_EQ(*run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Debug: "), std::string::npos) << run.output;
}

// The skinned rows at 2x are the 1x rows with every pixel doubled, exactly: the program itself,
// with settings that keep the zoom, on the shipped skin, not connected (so nothing moves).
TEST(ScreenshotRun, TheSkinnedRowsAt2xAreThe1xRowsDoubled)
{
    CSkinFile skin;
    ASSERT_TRUE(skin.LoadSkin(ZANDREL_BIN_DIR "/Skins", "Default_Skin"));
    const int rows = skin.GetMainHeight() + skin.GetEqHeight();
    ASSERT_GT(rows, 0);
    wxImage shots[2];
    for (int zoom : {1, 2}) {
        TempDir dir;
        WriteFileBytes(dir / "Kelvane/Zandrel.conf",
                       "[Cnct]\nAutoConn=0\n[Misc]\nSkin=Default_Skin\nZoom=" + std::to_string(zoom) + "\n");
        const std::string png = dir / "shot.png";
        const ProcessResult run = RunProcess({ZANDREL_BIN_DIR "/zandrel", "--screenshot", png, "--screenshot-delay", "300"},
                                             {{"XDG_CONFIG_HOME", dir.Path()}, {"XDG_RUNTIME_DIR", dir.Path()}}, 15000);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        ASSERT_TRUE(shots[zoom - 1].LoadFile(png, wxBITMAP_TYPE_PNG));
    }
    const wxImage& one = shots[0];
    const wxImage& two = shots[1];
    ASSERT_EQ(one.GetWidth(), 240);
    ASSERT_EQ(two.GetSize(), one.GetSize() * 2);
    int differing = 0;
    for (int y = 0; y < 2 * rows; ++y)
        for (int x = 0; x < two.GetWidth(); ++x)
            if (two.GetRed(x, y) != one.GetRed(x / 2, y / 2) || two.GetGreen(x, y) != one.GetGreen(x / 2, y / 2) ||
                two.GetBlue(x, y) != one.GetBlue(x / 2, y / 2)) {
                if (differing++ == 0)
                    ADD_FAILURE() << "first difference at " << x << ", " << y;
            }
    EXPECT_EQ(differing, 0);
}
#endif

} // namespace
