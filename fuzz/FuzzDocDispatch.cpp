// Plays a hostile server to the document: the input is what the server sends, over a real
// connection on 127.0.0.1, read by the document's own read loop and dispatched to a frame whose
// views record every call. Any code, any values, any texts, in any order, cut anywhere, with
// the server closing its side or not: nothing may crash, hang, or leave the document unable to
// disconnect cleanly.
//
// Input: one byte of flags (bit 0: the server closes its side after sending; bit 1: the bytes
// arrive in two parts with the event loop running in between), then the bytes the server sends.
#include "fuzz/FuzzCheck.h"
#include "base/MessageBox.h"
#include "link/CAppSettings.h"
#include "link/CZandrelDoc.h"
#include "tests/support/RecordingFrame.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

class FuzzApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

int g_listener = -1;
int g_port = 0;
wxEventLoopBase* g_loop = nullptr;

void Pump()
{
    for (int round = 0; round < 4; ++round) {
        while (g_loop->Pending())
            g_loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        g_loop->ProcessIdle(); // also deletes the sockets destroyed since
    }
}

bool SendAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// What the document sent back (requests, the end record) is read and dropped, so that its
// writes never wait for a full buffer.
void Drain(int fd)
{
    char buffer[65536];
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "fuzz-doc-dispatch";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new FuzzApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "fuzz-doc-dispatch: cannot start wxWidgets (is a display set?)\n");
        std::exit(1);
    }
    static wxGUIEventLoop loop;
    static wxEventLoopActivator active(&loop);
    g_loop = &loop;
    SetMessageBoxHandler([](const wxString&, long) { return wxOK; });

    g_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (g_listener < 0 || bind(g_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(g_listener, 16) != 0 || getsockname(g_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::fprintf(stderr, "fuzz-doc-dispatch: cannot listen on 127.0.0.1\n");
        std::exit(1);
    }
    g_port = ntohs(addr.sin_port);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool closes = (data[0] & 1) != 0;
    const bool twoParts = (data[0] & 2) != 0;
    ++data;
    --size;

    CAppSettings app;
    app.m_strServer = "127.0.0.1";
    app.m_nPort = g_port;
    RecordingFrame frame;
    {
        CZandrelDoc doc(app);
        doc.SetFrame(&frame);
        doc.OnConnect();
        Check(doc.IsConnected()); // the listener is always there
        const int peer = accept4(g_listener, nullptr, nullptr, SOCK_CLOEXEC);
        Check(peer >= 0);

        const size_t first = twoParts ? size / 2 : size;
        SendAll(peer, data, first);
        Pump();
        doc.ProcessPendingRead();
        Drain(peer);
        if (first < size) {
            SendAll(peer, data + first, size - first);
            Pump();
            doc.ProcessPendingRead();
            Drain(peer);
        }
        if (closes)
            shutdown(peer, SHUT_WR);
        // The read loop hands large inputs over in turns; let it finish.
        for (int turn = 0; turn < 8 && doc.IsConnected(); ++turn) {
            Pump();
            doc.ProcessPendingRead();
            Drain(peer);
        }
        doc.OnDisconnect();
        Check(!doc.IsConnected());
        Drain(peer);
        close(peer);
        Pump();
    }
    Pump();
    return 0;
}
