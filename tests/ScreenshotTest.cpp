// The --screenshot run: the picture is taken and the window closed from the main loop only, and
// an unattended run ends by itself even when a message box comes up.
#include "app/CScreenshotJob.h"
#include "tests/support/Pump.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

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
// A port on 127.0.0.1 where nobody listens: connecting is refused at once.
int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// The program itself, with fresh settings and a server that cannot be reached: "Unable to
// connect" comes up, and the run still writes its picture and ends on its own.
TEST(ScreenshotRun, EndsByItselfWhenABoxComesUp)
{
    TempDir dir;
    const std::string png = dir / "shot.png";
    const std::string port = std::to_string(ClosedPort());
    const std::string program = ZANDREL_BIN_DIR "/zandrel";
    std::vector<std::string> args = {program, "--server", "127.0.0.1", "--port", port,
                                     "--screenshot", png, "--screenshot-delay", "300"};
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + dir.Path(), "XDG_RUNTIME_DIR=" + dir.Path()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_", 0) != 0)
            env.push_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1500 && done == 0; ++i) {
        done = waitpid(pid, &status, WNOHANG);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the screenshot run did not end within 15 s";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
}
#endif

} // namespace
