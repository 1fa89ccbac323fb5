// Feeds arbitrary command lines to the stand-in server: the words are read as its options, the
// MPD address as `--mpd` takes it, the zone list as the simulated player takes `--zones`.
// Nothing may crash; options that were taken read the same when written again as
// "--name=value"; the zones clients are sent read back as the same zones, the current one
// among them.
//
// Input: the words, each ended by a NUL byte.
#include "fuzz/FuzzCheck.h"
#include "server/CMpdConnection.h"
#include "server/CSimPlayer.h"
#include "server/ServerOptions.h"
#include "server/ServerText.h"
#include "server/ZoneList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace zserver;

bool Same(const ServerOptions& a, const ServerOptions& b)
{
    return a.port == b.port && a.bind == b.bind && a.library == b.library && a.playlists == b.playlists &&
           a.lazy == b.lazy && a.noLazy == b.noLazy && a.play == b.play && a.zones == b.zones &&
           a.zonesGiven == b.zonesGiven && a.mpd == b.mpd && a.mpdAddress == b.mpdAddress &&
           a.publish == b.publish && a.webPort == b.webPort && a.webHttpPort == b.webHttpPort &&
           a.verbose == b.verbose && a.help == b.help;
}

// The options as a command line of "--name=value" words.
std::vector<std::string> Words(const ServerOptions& o)
{
    std::vector<std::string> w{"--port=" + std::to_string(o.port), "--bind=" + o.bind};
    if (!o.library.empty())
        w.push_back("--library=" + o.library);
    if (!o.playlists.empty())
        w.push_back("--playlists=" + o.playlists);
    if (o.zonesGiven)
        w.push_back("--zones=" + o.zones);
    if (o.mpd)
        w.push_back(o.mpdAddress.empty() ? "--mpd" : "--mpd=" + o.mpdAddress);
    if (o.webPort >= 0)
        w.push_back("--web=" + std::to_string(o.webPort));
    if (o.webHttpPort >= 0)
        w.push_back("--web-http=" + std::to_string(o.webHttpPort));
    // --lazy is implied by --mpd; --no-lazy is what says otherwise.
    for (const auto& [on, name] : {std::pair{o.lazy && !o.mpd, "--lazy"}, {o.noLazy, "--no-lazy"},
                                   {!o.publish, "--no-publish"}, {o.play, "--play"}, {o.verbose, "--verbose"},
                                   {o.help, "--help"}})
        if (on)
            w.push_back(name);
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args;
    std::string word;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty())
        args.push_back(word);

    ServerOptions options;
    std::string error;
    if (!ParseServerOptions(args, options, error)) {
        Check(!error.empty());
        return 0;
    }
    Check(options.port >= 0 && options.port <= 65535 && !options.bind.empty());
    ServerOptions again;
    Check(ParseServerOptions(Words(options), again, error));
    Check(Same(options, again));

    if (options.mpd) {
        MpdAddress address;
        if (MpdAddress::Parse(options.mpdAddress, address, error)) {
            // What the start-up message names parses as the same place.
            MpdAddress described;
            const std::string text = address.Describe();
            if (!address.host.empty() && address.host.find_first_of("[]") == std::string::npos &&
                text.rfind("the default", 0) != 0) {
                std::string ignored;
                Check(MpdAddress::Parse(text, described, ignored));
                Check(described.host == address.host);
            }
        }
        return 0;
    }
    // The zones as the simulated player offers them to clients (record 1008).
    CSimPlayer player("f");
    player.SetZones(ParseZoneList(options.zones), {});
    // As the record carries them: through wxString.
    const std::string list = ToUtf8(ToWx(FormatZoneList(player.Zones())));
    const std::string current = ToUtf8(ToWx(player.CurrentZone()));
    const std::vector<Zone> zones = ParseZoneList(list);
    std::vector<Zone> given = ParseZoneList(options.zones);
    for (Zone& z : given)
        z.name = CleanText(z.name);
    Check(zones == given);
    Check(FormatZoneList(zones) == list);
    bool found = current.empty();
    for (const Zone& z : zones)
        found = found || z.name == current;
    Check(found);
    return 0;
}
