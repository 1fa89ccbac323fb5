// zandrel-wmping NAME: measures from outside how long a top-level window named NAME (or
// "NAME - ...") takes to answer, as a window manager does: a _NET_WM_PING every 10 ms (the next
// one once the last is answered). Prints one line per answer, "SENT_EPOCH_MS LATENCY_MS", until it is stopped; an
// answer that comes late is a window that did not handle its events meanwhile.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

long long EpochMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool Speaks(Display* d, Window w, Atom ping)
{
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(d, w, &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            found = found || protocols[i] == ping;
        XFree(protocols);
    }
    return found;
}

// The largest shown window of that name that answers pings, below `at`.
void Search(Display* d, Window at, const std::string& name, Atom ping, Window& best, long& bestArea)
{
    char* title = nullptr;
    if (XFetchName(d, at, &title) && title) {
        // The title, or the title with what the window adds after " - " (the zone).
        const std::string t = title;
        const bool same = t == name || t.rfind(name + " - ", 0) == 0;
        XFree(title);
        XWindowAttributes a;
        if (same && Speaks(d, at, ping) && XGetWindowAttributes(d, at, &a) && a.map_state == IsViewable &&
            static_cast<long>(a.width) * a.height > bestArea) {
            best = at;
            bestArea = static_cast<long>(a.width) * a.height;
        }
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, at, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i)
            Search(d, children[i], name, ping, best, bestArea);
        if (children)
            XFree(children);
    }
}

Window Find(Display* d, Window root, const std::string& name, Atom ping)
{
    Window best = 0;
    long area = 0;
    Search(d, root, name, ping, best, area);
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zandrel-wmping WINDOW_NAME\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    Window target = 0;
    while (!(target = Find(d, root, argv[1], ping)))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::fprintf(stderr, "window 0x%lx\n", target);
    for (long serial = 1;; ++serial) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping);
        e.xclient.data.l[1] = serial;
        e.xclient.data.l[2] = static_cast<long>(target);
        const auto sent = std::chrono::steady_clock::now();
        const long long sentEpoch = EpochMs();
        XSendEvent(d, target, False, NoEventMask, &e);
        XFlush(d);
        bool answered = false, gone = false;
        while (!answered && !gone) {
            while (!answered && XPending(d)) {
                XEvent r;
                XNextEvent(d, &r);
                answered = r.type == ClientMessage && r.xclient.message_type == protocols &&
                           static_cast<Atom>(r.xclient.data.l[0]) == ping && r.xclient.data.l[1] == serial;
                gone = gone || (r.type == DestroyNotify && r.xdestroywindow.window == target);
            }
            if (answered || gone)
                break;
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 100);
            // A window hidden since (a dialog) answers nothing: once a second, look again.
            if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(1)) {
                const Window now = Find(d, root, argv[1], ping);
                if (now && now != target) {
                    target = now;
                    gone = true;
                }
            }
        }
        if (gone) {
            // A window of that name that went (a dialog): the next one of the name, if any.
            while (!(target = Find(d, root, argv[1], ping)))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::fprintf(stderr, "window 0x%lx\n", target);
            continue;
        }
        const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        std::printf("%lld %lld\n", sentEpoch, static_cast<long long>(latency.count()));
        std::this_thread::sleep_until(sent + std::chrono::milliseconds(10));
    }
}
