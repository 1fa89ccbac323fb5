// The hostile server of the document's fuzz targets: a listener on 127.0.0.1 that the document
// connects to, the toolkit started on a display, and a pump for its events. Header-only, for the
// targets in this folder.
#pragma once

#include "fuzz/FuzzCheck.h"

#include "base/MessageBox.h"
#include "link/CZandrelDoc.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace fuzzpeer {

class App : public wxApp
{
public:
    bool OnInit() override { return true; }
};

inline int g_listener = -1;
inline int g_port = 0;
inline wxEventLoopBase* g_loop = nullptr;

// Starts the toolkit and listens; ends the process when either fails.
inline void Start(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    wxApp::SetInstance(new App);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s: cannot start wxWidgets (is a display set?)\n", name);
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
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1\n", name);
        std::exit(1);
    }
    g_port = ntohs(addr.sin_port);
}

// Runs what the event loop has to do until it is quiet (at most four rounds); true when there
// was anything. Idle time always comes once: it also deletes the sockets destroyed since.
inline bool Pump()
{
    bool any = false;
    for (int round = 0; round < 4; ++round) {
        bool did = false;
        while (g_loop->Pending()) {
            g_loop->Dispatch();
            did = true;
        }
        if (wxTheApp->HasPendingEvents()) {
            wxTheApp->ProcessPendingEvents();
            did = true;
        }
        g_loop->ProcessIdle();
        if (!did)
            break;
        any = true;
    }
    return any;
}

inline void SendAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// What the document sent back (requests, the end record) is read and dropped, so that its
// writes never wait for a full buffer.
inline void Drain(int fd)
{
    char buffer[65536];
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

// One connection of `doc` (set to this peer's address) to the peer, which sends `data`: in two
// parts with the event loop running between them when `twoParts`, then closes its side when
// `closes`. The document reads as it would from a real server; at the end (after
// `beforeDisconnect`, when given) it disconnects.
inline void Serve(CZandrelDoc& doc, const uint8_t* data, size_t size, bool closes, bool twoParts,
                  const std::function<void()>& beforeDisconnect = {})
{
    doc.OnConnect();
    Check(doc.IsConnected()); // the listener is always there
    const int peer = accept4(g_listener, nullptr, nullptr, SOCK_CLOEXEC);
    Check(peer >= 0);
    const size_t first = twoParts ? size / 2 : size;
    const size_t parts[2][2] = {{0, first}, {first, size}};
    for (const auto& [from, to] : parts) {
        if (from == to)
            continue;
        SendAll(peer, data + from, to - from);
        Pump();
        doc.ProcessPendingRead();
        Drain(peer);
    }
    if (closes)
        shutdown(peer, SHUT_WR);
    // The read loop hands large inputs over in turns, and large texts to the worker thread; let
    // both finish: turns go on while the loop has anything to do or the worker is busy. Set-up
    // per input is what limits the speed of these targets, so a quiet loop ends the input.
    for (int turn = 0; turn < 200 && doc.IsConnected(); ++turn) {
        const bool busy = Pump();
        doc.ProcessPendingRead();
        Drain(peer);
        if (doc.IsPreparing())
            usleep(200);
        else if (!busy && turn > 0)
            break;
    }
    if (beforeDisconnect)
        beforeDisconnect();
    doc.OnDisconnect();
    Check(!doc.IsConnected());
    Drain(peer);
    close(peer);
    Pump();
}

} // namespace fuzzpeer
