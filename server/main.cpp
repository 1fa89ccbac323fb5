// zandrel-server: the stand-in for the PC's server, for the demo and the end-to-end tests.
#include "server/CMpdBackend.h"
#include "server/CZeroconfPublisher.h"
#include "server/InstanceId.h"
#include "server/CZandrelServer.h"
#include "server/DemoLibrary.h"
#include "server/ServerOptions.h"
#include "server/ZoneList.h"
#include "server/web/WebCertificates.h"
#include "server/web/WebRemote.h"
#include "link/MsgCodes.h"

#include <csignal>
#include <memory>
#include <optional>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {
// What OnSignal stops. It is set just before the handlers are installed and cleared once Run
// returns, so a signal outside that span finds null and does nothing.
zserver::CZandrelServer* g_server = nullptr;

// The exit code when MPD cannot be reached at start (2: bad options, 1: other failures).
constexpr int kExitNoMpd = 3;

extern "C" void OnSignal(int)
{
    if (g_server)
        g_server->Stop();
}

// Announces the server on the network when it listens beyond loopback; null when it does not,
// or cannot (said once on standard error).
std::unique_ptr<zserver::CZeroconfPublisher> Announce(const zserver::CZandrelServer& server,
                                                      const zserver::ServerOptions& options, int webPort)
{
    using namespace zserver;
    const std::optional<NetAddress> bound = NetAddress::FromText(server.Host());
    // A host that does not parse as a numeric address counts as not announceable, just like
    // loopback.
    if (!options.publish || !bound || bound->IsLoopback())
        return nullptr;
    zeroconf::Announcement txt;
    txt.player = options.mpd ? "mpd" : "simulated";
    txt.ext = kExtensionVersion;
    txt.web = webPort;
    std::string error;
    txt.id = LoadOrCreateInstanceId(DefaultStateFolder(), error);
    // A missing id is reported but does not stop the announcement; it goes out with the id empty.
    if (txt.id.empty())
        std::fprintf(stderr, "zandrel-server: announced without an id: %s\n", error.c_str());
    // Zero-filled and passed one byte short, so the name stays terminated even if gethostname cuts
    // it off.
    char host[256] = "";
    ::gethostname(host, sizeof host - 1);
    std::string name = host;
    // Only the first label is shown: "studio.home.lan" becomes "studio". Without a dot, find gives
    // npos and the whole name stays.
    name = name.substr(0, name.find('.'));
    auto publisher = std::make_unique<CZeroconfPublisher>(zeroconf::ServiceName(name.empty() ? "this computer" : name),
                                                          server.Port(), txt, InterfaceIndexOf(server.Host()),
                                                          !bound->v6);
    // Failure here is not fatal: main gets null and serves without being announced.
    if (!publisher->Start(error)) {
        std::fprintf(stderr, "zandrel-server: not announced on the network (no Avahi daemon: %s)\n", error.c_str());
        return nullptr;
    }
    return publisher;
}

// Tells this run's playlist stamps apart from those of earlier runs.
std::string RunToken()
{
    char buf[32];
    // Hex start time followed by the low 16 bits of the process id, so two runs begun in the same
    // second still tend to differ. Time 1700000000 and pid 70000 give "6553f100" and "1170". At
    // most 16 + 4 digits and the terminator, which fits the buffer.
    std::snprintf(buf, sizeof buf, "%lx%x", static_cast<unsigned long>(std::time(nullptr)),
                  static_cast<unsigned>(::getpid()) & 0xFFFF);
    return buf;
}
} // namespace

int main(int argc, char** argv)
{
    using namespace zserver;
    ServerOptions options;
    std::string error;
    if (!ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "zandrel-server: %s\n\n%s", error.c_str(), ServerUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(ServerUsage().c_str(), stdout);
        return 0;
    }

    // Filled by one of the two branches below, so it is never null after them. Declared before the
    // server, which works on a reference to it and is therefore destroyed first.
    std::unique_ptr<CServerLogic> logic;
    if (options.mpd) {
        MpdAddress address;
        if (!MpdAddress::Parse(options.mpdAddress, address, error)) {
            std::fprintf(stderr, "zandrel-server: %s\n", error.c_str());
            // An address that does not parse counts as a bad option, unlike an MPD that does not
            // answer, which ends with kExitNoMpd.
            return 2;
        }
        auto mpd = std::make_unique<CMpdBackend>(address, options.lazy);
        // Started while still held here, so that a failure can end the program with its own exit
        // code; after the move below `mpd` is null.
        if (!mpd->Start(error)) {
            std::fprintf(stderr, "zandrel-server: cannot reach MPD at %s: %s\n", address.Describe().c_str(),
                         error.c_str());
            return kExitNoMpd;
        }
        logic = std::make_unique<CServerLogic>(std::move(mpd), options.lazy);
        if (options.play)
            logic->Handle(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0), std::chrono::steady_clock::now());
    } else {
        CServerLibrary library;
        if (options.library.empty()) {
            library = MakeDemoLibrary();
        } else if (!library.LoadFile(options.library, error)) {
            std::fprintf(stderr, "zandrel-server: %s\n", error.c_str());
            return 1;
        }
        // Stays as constructed when no folder was named.
        CSavedPlaylists saved;
        if (!options.playlists.empty()) {
            std::vector<std::string> warnings;
            const bool ok = saved.OpenFolder(options.playlists, error, warnings);
            // Printed before the result is looked at, so the warnings show even when opening the
            // folder fails.
            for (const std::string& w : warnings)
                std::fprintf(stderr, "zandrel-server: %s\n", w.c_str());
            if (!ok) {
                std::fprintf(stderr, "zandrel-server: %s\n", error.c_str());
                return 1;
            }
        }
        logic = std::make_unique<CServerLogic>(std::move(library), std::move(saved), RunToken(), options.lazy,
                                               static_cast<unsigned>(std::time(nullptr)));
        // The library was moved into the logic above, so it is reached through the logic from here
        // on. The playlist must be set before the play command below, which acts on it.
        logic->Player().SetPlaylist(logic->Library().FirstTracks(12));
        logic->Player().SetZones(ParseZoneList(options.zones), {});
        if (options.play) // as if a client had pressed play; nobody hears the reports yet
            logic->Handle(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0), std::chrono::steady_clock::now());
    }

    CZandrelServer server(*logic);
    // Read and encoded once, before anyone asks: the first client does not wait for it.
    logic->PrepareLibrary();
    if (options.verbose)
        server.SetLog(stderr);
    if (!server.Listen(options.bind, options.port, error)) {
        std::fprintf(stderr, "zandrel-server: %s\n", error.c_str());
        return 1;
    }
    // Built from the host the server reports, so it comes after Listen.
    server.SetAccessRule(MakeAccessRule(server.Host(), options.allow, SystemInterfaceNets()));
    std::unique_ptr<CWebServer> web;
    // A negative port means no web remote; `web` then stays null, and the later uses test for
    // that.
    if (options.webPort >= 0) {
        // The web remote shares the address, and so who may use it.
        const AccessRule access = server.Access();
        // A copy, which the lambda copies again: the web server calls the filter on its own thread
        // and so does not reach into the server.
        web = StartWebRemote(options.bind, options.webPort, options.webHttpPort, error,
                             [access](const std::string& peer) {
                                 // A peer whose address does not parse is turned away.
                                 const std::optional<NetAddress> from = NetAddress::FromText(peer);
                                 return from && access.Allows(*from);
                             });
        if (!web) {
            std::fprintf(stderr, "zandrel-server: %s\n", error.c_str());
            return 1;
        }
        // A plain pointer; `web` keeps ownership.
        server.SetWebClients(web.get());
    }
    // Set before the handlers are installed, so that the first signal already finds the server.
    g_server = &server;
    struct sigaction sa{};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // Writing to a connection the client has closed then fails with EPIPE instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    // Held until main returns. Comes after both listeners are up, because the announcement carries
    // their ports; web port 0 stands for no web remote.
    const std::unique_ptr<CZeroconfPublisher> announced = Announce(server, options, web ? web->Port() : 0);
    std::printf("listening on %s\n", server.Address().c_str());
    if (const std::optional<NetAddress> bound = NetAddress::FromText(server.Host()); bound && !bound->IsLoopback()) {
        std::string nets = "loopback";
        for (const NetPrefix& net : server.Access().Allowed())
            nets += ", " + net.Text();
        std::printf("clients may connect from %s\n", nets.c_str());
    }
    if (web) {
        std::printf("web remote at %s\n", web->Url().c_str());
        if (web->RedirectPort() >= 0)
            std::printf("plain HTTP on port %d redirects there\n", web->RedirectPort());
    }
    // Run blocks, and stdout to a pipe or file is fully buffered, so without this a waiting script
    // would not see the lines above.
    std::fflush(stdout);
    server.Run();
    // Cleared before the server is destroyed on return, so that a late signal does not reach a
    // dead object.
    g_server = nullptr;
    // Run has returned, so nothing takes events any more; this joins the web thread while the
    // server and the logic still exist.
    if (web)
        web->Stop();
    return 0;
}
