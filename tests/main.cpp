// Test main: starts wxWidgets (GUI, so that windows, timers and sockets work under Xvfb) and
// keeps an event loop active for the whole run; tests pump it with PumpUntil.
#include "app/CFrameHooks.h"
#include "base/MessageBox.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// A failed wx assertion would open a modal dialog that nobody answers under Xvfb; make it a
// test failure instead.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion failed in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

// A message box that no test answers would wait for a click forever under Xvfb and stop the
// whole run; each test starts with one that fails the test and answers at once. Tests that
// expect boxes put their own handler in its place.
class UnexpectedBoxes : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        SetMessageBoxHandler([](const wxString& text, long style) {
            ADD_FAILURE() << "unexpected message box: " << text.utf8_string();
            return (style & wxYES_NO) ? wxNO : (style & wxCANCEL) ? wxCANCEL : wxOK;
        });
    }
};

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does it to learn their names) needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedBoxes);
    // Settings written by tests must never reach the developer's own settings.
    char dir[] = "/tmp/zandrel-tests-XXXXXX";
    const char* made = mkdtemp(dir);
    if (made) {
        setenv("XDG_CONFIG_HOME", made, 1);
        // The per-user instance socket lives here: test processes running side by side (and a
        // client the developer runs) each have their own.
        setenv("XDG_RUNTIME_DIR", made, 1);
        // Nor the developer's session bus: a client started by a test finds no bus there, and
        // the tests that need one start their own.
        setenv("DBUS_SESSION_BUS_ADDRESS", (std::string("unix:path=") + made + "/no-session-bus").c_str(), 1);
        // Nor the machine's system bus (where Avahi lives). The tests with a private Avahi
        // start their bus at exactly this path: the bus library reads the address once per
        // process, before any test runs.
        setenv("DBUS_SYSTEM_BUS_ADDRESS", (std::string("unix:path=") + made + "/system-bus").c_str(), 1);
        // Nor the developer's cache of cover art.
        setenv("XDG_CACHE_HOME", (std::string(made) + "/cache").c_str(), 1);
    }

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot start wxWidgets (is a display set?)\n");
        return 2;
    }
    wxSetAssertHandler(FailOnAssert);
    // The window's zoom at a start without a stored choice would follow the screen: the tests
    // expect 1x on any display they run on (those about the choice itself call ZoomForScreen).
    StartZoomFromScreen() = [](const wxWindow&, int) { return 1; };
    int rc = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        rc = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    // One folder per process: a run of every test in its own process would leave hundreds.
    if (made) {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    }
    return rc;
}
