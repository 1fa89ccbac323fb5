/*
 * Turns the words of the command line into ServerOptions and holds the help text. One pass from
 * left to right splits each word into name and value, and the branch for that name checks and
 * stores it. Rules that involve several options run after the pass, so the order in which the
 * options were given does not matter to them. The first fault ends the parse with error set.
 */
#include "server/ServerOptions.h"

#include "server/ZoneList.h"

#include <cstdlib>

namespace zserver {

// The first word is already read as an option, so args must not contain the program's name. Fields
// are stored as the pass goes, so after a false return o may be partly filled. An option given
// twice keeps its last value.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& o, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Only words that start with "--" are split, and only at the first '=':
        // "--library=a=b.xml" gives the value "a=b.xml", while "-h=1" stays whole and ends as an
        // unknown option.
        if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // Uses the value after '=' if there was one, even an empty one; otherwise takes the next
        // word, whatever it looks like, and moves i so that the loop does not read that word as an
        // option.
        const auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        // Refuses only the '=' form, and "--play=" counts as that even with nothing after it. In
        // "--play x" the x is left for the next turn of the loop, which reports it as an unknown
        // option.
        const auto noValue = [&]() -> bool {
            if (hasValue)
                error = "option " + name + " takes no value";
            return !hasValue;
        };
        if (name == "--help" || name == "-h") {
            if (!noValue())
                return false;
            // The parse goes on after this, so a bad option later in the line still makes the call
            // fail.
            o.help = true;
        } else if (name == "--lazy") {
            if (!noValue())
                return false;
            o.lazy = true;
        } else if (name == "--no-lazy") {
            if (!noValue())
                return false;
            o.noLazy = true;
        } else if (name == "--play") {
            if (!noValue())
                return false;
            o.play = true;
        } else if (name == "--no-publish") {
            if (!noValue())
                return false;
            o.publish = false;
        } else if (name == "--verbose" || name == "-v") {
            if (!noValue())
                return false;
            o.verbose = true;
        } else if (name == "--mpd") {
            // The value is optional: the next word is taken unless it is another option.
            if (!hasValue && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                value = args[++i];
                hasValue = true;
            }
            // Separates "--mpd=", which is refused, from a bare "--mpd", which is allowed and
            // leaves the address empty to ask for the default.
            if (hasValue && value.empty()) {
                error = "option --mpd needs an address when given with '='";
                return false;
            }
            o.mpd = true;
            o.mpdAddress = value;
        } else if (name == "--port") {
            if (!takeValue())
                return false;
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            // strtol leaves end at the first character it did not read, so "80x" stops at the x
            // and is refused. An empty value would read as 0 and needs its own test. A number too
            // large for long comes back as the largest long and fails the range check.
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) {
                error = "bad port '" + value + "' (0 to 65535; 0 picks a free one)";
                return false;
            }
            o.port = static_cast<int>(port);
        } else if (name == "--web" || name == "--web-http") {
            if (!takeValue())
                return false;
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            // Negative numbers are refused, so -1 in either field can only mean that the option
            // was not given. That is what the check after the loop relies on.
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) {
                error = "bad port '" + value + "' for " + name + " (0 to 65535; 0 picks a free one)";
                return false;
            }
            (name == "--web" ? o.webPort : o.webHttpPort) = static_cast<int>(port);
        } else if (name == "--bind") {
            if (!takeValue())
                return false;
            if (value.empty()) {
                error = "option --bind needs an address";
                return false;
            }
            o.bind = value;
        } else if (name == "--allow") {
            if (!takeValue())
                return false;
            // Parsed into a local list first, so o.allow is set only by a list that was read in
            // full. Until then it holds no value at all, which differs from holding an empty list.
            // A second --allow replaces the first list and does not add to it.
            std::vector<NetPrefix> nets;
            if (!ParseAllowList(value, nets, error))
                return false;
            o.allow = std::move(nets);
        } else if (name == "--library") {
            if (!takeValue())
                return false;
            o.library = value;
        } else if (name == "--playlists") {
            if (!takeValue())
                return false;
            o.playlists = value;
        } else if (name == "--zones") {
            if (!takeValue())
                return false;
            // An empty result for a text that is not empty is taken as a syntax error. An empty
            // text is let through, since it asks for no zones.
            if (!value.empty() && ParseZoneList(value).empty()) {
                error = "bad zone list '" + value + "' (expected name:1:name:0:...)";
                return false;
            }
            o.zones = value;
            // zones starts out with a default, so its content cannot tell whether the option was
            // given; the check against --mpd below needs this flag. The library and playlists
            // fields start empty and need none.
            o.zonesGiven = true;
        } else {
            // Quotes the word as typed, with any "=value" that was split off from name.
            error = "unknown option '" + args[i] + "'";
            return false;
        }
    }
    // Port 0 counts as given here, so "--web-http 0" without --web is refused too.
    if (o.webHttpPort >= 0 && o.webPort < 0) {
        error = "--web-http needs --web";
        return false;
    }
    if (o.mpd && (!o.library.empty() || !o.playlists.empty() || o.zonesGiven)) {
        error = "--library, --playlists and --zones are the simulated player's; MPD has its own";
        return false;
    }
    // On its own, --no-lazy without --mpd is accepted and changes nothing here, because lazy is
    // already off.
    if (o.lazy && o.noLazy) {
        error = "--lazy and --no-lazy contradict each other";
        return false;
    }
    // MPD lists its artists and albums far sooner than every song: lazy unless asked not to be.
    if (o.mpd && !o.noLazy)
        o.lazy = true;
    return true;
}

// The zone default is spliced in from kDefaultZones and so follows any change to it. The default
// port and bind address are typed into the text, as are the option names, and have to be changed
// here by hand together with ServerOptions and the parser.
std::string ServerUsage()
{
    return "usage: zandrel-server [options]\n"
           "The stand-in server for Zandrel: a simulated player with a music library.\n"
           "\n"
           "  --port N          port to listen on (default 7060; 0 picks a free port)\n"
           "  --bind ADDR       address to listen on (default 127.0.0.1)\n"
           "  --allow NET[,NET...]  who may connect, as addresses or prefixes (10.0.0.0/8);\n"
           "                    default: bound to loopback, only loopback; bound beyond it,\n"
           "                    the subnets of the interfaces it listens on. The protocol\n"
           "                    carries no password: from elsewhere, use an SSH tunnel\n"
           "  --no-publish      do not announce the server on the network (zeroconf); it is\n"
           "                    announced as \"Zandrel on HOST\" whenever it listens beyond\n"
           "                    loopback and an Avahi daemon runs\n"
           "  --library FILE    read the music library from a library XML file\n"
           "                    (default: a built-in demo library)\n"
           "  --playlists DIR   keep saved playlists in DIR, one file each\n"
           "                    (default: in memory, lost at exit)\n"
           "  --lazy            send the library without tracks; clients ask per artist\n"
           "                    (the default with --mpd: the library is MPD's artists and\n"
           "                    albums, the tracks are asked of MPD per artist)\n"
           "  --no-lazy         with --mpd: read and send every song of MPD's database\n"
           "  --play            start playing the first entry at once\n"
           "  --zones LIST      audio zones as name:flag: groups, flag 1 on, 0 off\n"
           "                    (default \"" +
           std::string(kDefaultZones) +
           "\"; \"\" for none)\n"
           "  --mpd [ADDRESS]   drive MPD instead of the simulated player: HOST, HOST:PORT or\n"
           "                    a socket path (default $MPD_HOST and $MPD_PORT, then\n"
           "                    localhost:6600); exit code 3 when it cannot be reached\n"
           "  --web PORT        also serve the web remote (page and WebSocket) over HTTPS on\n"
           "                    PORT, same address; prints \"web remote at URL\". Its own\n"
           "                    certificate authority lives in $XDG_STATE_HOME/zandrel-server\n"
           "  --web-http PORT   with --web: plain HTTP on PORT, which only redirects to HTTPS\n"
           "  --verbose         print one line per record received and sent (to stderr)\n"
           "  --help            print this text\n"
           "\n"
           "Prints \"listening on HOST:PORT\" once it listens. Serves any number of clients at\n"
           "once; every change of state goes to all of them. A client that leaves a record\n"
           "unfinished for 30 s is dropped. SIGINT or SIGTERM ends the server.\n"
           "\n"
           "Exit status:\n"
           "  0  ended by SIGINT or SIGTERM (or --help)\n"
           "  1  it cannot listen, or read the library or the playlists folder\n"
           "  2  a bad option\n"
           "  3  MPD cannot be reached at start\n";
}

} // namespace zserver
