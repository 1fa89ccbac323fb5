// Starting the web remote as zandrel-server does: the page and skins beside the program, HTTPS
// with the server's own certificate authority from its state folder, renewed while it runs.
#pragma once

#include "server/web/CWebServer.h"

#include <functional>
#include <memory>
#include <string>

namespace zserver {

// The web remote on `bind`:`port` (HTTPS), with plain HTTP redirecting from `httpPort` unless
// it is -1; `allow`, when given, decides from a peer's numeric address whether it may use it.
// Null with `error` set when it cannot start.
std::unique_ptr<CWebServer> StartWebRemote(const std::string& bind, int port, int httpPort, std::string& error,
                                           std::function<bool(const std::string& address)> allow = {});

} // namespace zserver
