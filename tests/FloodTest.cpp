// A server that floods the client with small records at full speed: input still gets its turn,
// so the record of a click reaches the server at once, not after the flood.
#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"
#include "link/codec/CMsgReader.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the event loop one dispatch at a time until `done`: under a flood there is always
// something pending, so a loop that waits for the queue to empty would never look.
bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (Clock::now() < until) {
        if (loop)
            loop->DispatchTimeout(1);
        if (done())
            return true;
    }
    return done();
}

// A click of the pointer at a point of the screen, through the X server as a user's would come:
// on a connection of its own, without waiting for anything to handle it. `clicked` is the time
// the button goes down, after the connection to the X server was made.
bool ClickAt(wxPoint at, Clock::time_point& clicked)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XTestFakeMotionEvent(display, -1, at.x, at.y, 0);
    XFlush(display);
    clicked = Clock::now();
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

bool HasPlayCommand(const std::vector<uint8_t>& bytes)
{
    CMsgReader reader;
    reader.Append(bytes);
    CMsg m;
    while (reader.Next(m))
        if (m.m_nCode == MSG_PLAYER_COMMAND && m.m_nValue1 == 40045)
            return true;
    return false;
}

} // namespace

TEST(Flood, AClickGoesOutAtOnceWhileSmallRecordsPourIn)
{
    TestPeer peer;
    CAppSettings app;
    app.m_strServer = "127.0.0.1";
    app.m_nPort = peer.Port();
    CZandrelDoc doc(app); // no frame: the records' views are the harmless defaults
    SetMessageBoxHandler([](const wxString&, long) { return wxOK; });

    auto* window = new wxFrame(nullptr, wxID_ANY, "flood", wxPoint(50, 50), wxSize(200, 120));
    auto* button = new wxButton(window, wxID_ANY, "Play", wxPoint(20, 20), wxSize(120, 50));
    Clock::time_point clicked{};
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { doc.SendCommand(MSG_PLAYER_COMMAND, 40045, 0); });
    window->Show();
    window->Raise();
    ASSERT_TRUE(RunUntil([&] { return button->IsShownOnScreen(); }, 2000));
    RunUntil([] { return false; }, 200); // mapped and drawn

    doc.OnConnect();
    ASSERT_TRUE(doc.IsConnected());
    ASSERT_TRUE(peer.WaitForClient());

    // Playing and stopped records back to back, the heaviest small ones (each starts or stops
    // the play clock), more than the client can handle in the time the test runs.
    std::vector<uint8_t> flood;
    for (int i = 0; i < 400000; ++i) {
        EncodeMsg(CMsg(MSG_PLAYING, i, 200), flood);
        EncodeMsg(CMsg(MSG_STOPPED, 0, 0), flood);
    }
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        peer.Send(flood);
        sending = false;
    });
    // The click comes from another thread at its own time, whatever the window is doing then.
    const wxPoint at = button->ClientToScreen(wxPoint(60, 25));
    std::atomic<bool> clickDone{false};
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the flood is under way
        ClickAt(at, clicked);
        clickDone = true;
    });
    // The record's arrival is seen on a thread of its own, not between the flooded loop's
    // dispatches.
    std::atomic<bool> arrived{false};
    Clock::time_point arrivedAt{};
    std::thread watcher([&] {
        const auto until = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < until && !HasPlayCommand(peer.Received()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        arrivedAt = Clock::now();
        arrived = HasPlayCommand(peer.Received());
    });
    RunUntil([&] { return clickDone.load(); }, 10000);
    user.join();
    RunUntil([&] { return arrived.load(); }, 5000);
    watcher.join();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(arrivedAt - clicked).count();
    const bool stillFlooding = sending.load();

    doc.OnDisconnect();
    peer.Close();
    sender.join();
    window->Destroy();
    SetMessageBoxHandler({});

    ASSERT_TRUE(arrived) << "the click's record never reached the server";
    EXPECT_TRUE(stillFlooding) << "the flood was over before the click: the test proves nothing";
    EXPECT_LT(ms, 200) << "the click waited for the flood";
}
