// Connecting to a server that never answers: the wait is bounded, the window keeps painting,
// and nothing else the user or the program asked for runs in the middle of the connect.
#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingFrame.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>
#include <vector>

namespace {

const char kNoAnswer[] = "Unable to connect.\nThe server did not answer within 0.7 s.\n Please check the connection settings or try again.";

// A listener on 127.0.0.1 whose accept queue is full: the system drops further connection
// attempts without an answer, as a server host that is too busy or gone does.
class FullListener
{
public:
    FullListener()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 0);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Queue connections until the queue is full; none of them is ever accepted.
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            m_fillers.push_back(fd);
        }
        ::usleep(100 * 1000);
    }
    ~FullListener()
    {
        for (int fd : m_fillers)
            ::close(fd);
        ::close(m_listen);
    }
    int Port() const { return m_port; }

private:
    int m_listen = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};

// A window that counts its paints.
class PaintCounter : public wxFrame
{
public:
    PaintCounter() : wxFrame(nullptr, wxID_ANY, "paint", wxDefaultPosition, wxSize(200, 100))
    {
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            ++paints;
        });
    }
    int paints = 0;
};

} // namespace

TEST(ConnectWait, UnansweredConnectGivesUpInTimeAndKeepsThePainting)
{
    FullListener listener;
    CAppSettings app;
    app.m_strServer = "127.0.0.1";
    app.m_nPort = listener.Port();
    RecordingFrame frame;
    CZandrelDoc doc(app);
    doc.SetFrame(&frame);
    std::vector<wxString> boxes;
    SetMessageBoxHandler([&](const wxString& text, long) {
        boxes.push_back(text);
        return wxOK;
    });

    auto* window = new PaintCounter;
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->paints > 0; }));

    // A command posted while the connect waits must wait for it to end.
    wxEvtHandler commands;
    int handled = 0;
    commands.Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++handled; });
    int ticks = 0;
    int paintsBefore = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (ticks++ == 0) {
            paintsBefore = window->paints;
            wxQueueEvent(&commands, new wxCommandEvent(wxEVT_MENU, 1));
        }
        window->Refresh();
    });
    timer.Start(40);

    constexpr int kLimitMs = 700;
    doc.SetConnectTimeout(kLimitMs);
    const auto start = std::chrono::steady_clock::now();
    doc.OnConnect();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    timer.Stop();
    const int paintsDuring = window->paints - paintsBefore;

    EXPECT_FALSE(doc.IsConnected());
    EXPECT_GE(ms, kLimitMs - 50);
    EXPECT_LT(ms, kLimitMs + 1500) << "the limit holds";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kNoAnswer) << "the box names the reason";
    EXPECT_GT(ticks, 3) << "the event loop ran while waiting";
    EXPECT_GT(paintsDuring, 0) << "the window repainted while waiting";
    EXPECT_EQ(handled, 0) << "a posted command ran in the middle of the connect";
    ASSERT_TRUE(PumpUntil([&] { return handled == 1; }));

    window->Destroy();
    SetMessageBoxHandler({});
}
