// Command-line options of zandrel-server.
#pragma once

#include "server/AccessRule.h"

#include <optional>
#include <string>
#include <vector>

namespace zserver {

inline constexpr const char* kDefaultZones = "Living Room:1:Kitchen:0:Patio:0:";

struct ServerOptions
{
    int port = 7060;
    std::string bind = "127.0.0.1";
    std::string library;   // library XML file; empty: the demo library
    std::string playlists; // folder of saved playlists; empty: in memory
    bool lazy = false;     // the library without tracks; with --mpd unless --no-lazy
    bool noLazy = false;
    bool play = false;     // start playing the first entry before any client connects
    std::string zones = kDefaultZones;
    bool zonesGiven = false;
    bool mpd = false;      // drive MPD instead of the simulated player
    std::string mpdAddress; // HOST[:PORT] or a socket path; empty: $MPD_HOST/$MPD_PORT, localhost:6600
    std::optional<std::vector<NetPrefix>> allow; // --allow: who may connect beside loopback
    bool publish = true;   // announce the server on the network when it listens beyond loopback
    int webPort = -1;       // the web remote's HTTPS port; -1: no web remote
    int webHttpPort = -1;   // a plain-HTTP port that redirects to it; -1: none
    bool verbose = false;
    bool help = false;
};

// Accepts "--name value" and "--name=value". False with `error` set for an unknown option, a
// missing or bad value.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error);

std::string ServerUsage();

} // namespace zserver
