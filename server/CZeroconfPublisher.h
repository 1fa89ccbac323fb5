// CZeroconfPublisher: announces the server on the network as a DNS-SD service through the
// Avahi daemon, and withdraws it when it goes. Runs on Avahi's own thread (the server's loop
// is poll() on its sockets, not a GLib loop); nothing of it touches the server's state.
#pragma once

#include "link/ZeroconfService.h"

#include <memory>
#include <string>

namespace zserver {

class CZeroconfPublisher
{
public:
    // `interfaceIndex` 0: every interface; `ipv6` false: IPv4 only.
    CZeroconfPublisher(std::string name, int port, zeroconf::Announcement txt, int interfaceIndex, bool ipv4Only);
    ~CZeroconfPublisher();
    CZeroconfPublisher(const CZeroconfPublisher&) = delete;
    CZeroconfPublisher& operator=(const CZeroconfPublisher&) = delete;

    // Connects to the daemon and publishes. False with `error` set when there is no daemon to
    // talk to (the server serves as before).
    bool Start(std::string& error);

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// The index of the interface that holds `address` (numeric), or 0 for the wildcard address or
// one no interface holds.
int InterfaceIndexOf(const std::string& address);

} // namespace zserver
