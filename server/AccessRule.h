// Who may connect: the networks a client's address must fall in, decided once at start from
// where the server listens and the --allow option.
//
// The protocol carries no password, so the default is narrow: bound to loopback, only
// loopback; bound beyond it, the subnets of the interfaces it listens on. --allow replaces
// those subnets with its own list. Loopback clients are always let in: they are on this
// machine already.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace zserver {

// An IPv4 or IPv6 address (IPv4 mapped into IPv6, ::ffff:a.b.c.d, counts as IPv4).
struct NetAddress
{
    bool v6 = false;
    uint8_t bytes[16] = {};

    static std::optional<NetAddress> FromText(const std::string& text);
    static std::optional<NetAddress> FromSockaddr(const sockaddr* addr);
    bool IsLoopback() const;
    bool IsAny() const; // 0.0.0.0 or ::
    std::string Text() const;
    bool operator==(const NetAddress& o) const;
};

// An address with the number of leading bits that count: 10.0.0.0/8, 192.168.1.7/32, fd00::/8.
struct NetPrefix
{
    NetAddress address;
    int bits = 0;

    bool Contains(const NetAddress& a) const;
    // The same prefix with the bits beyond it cleared: 10.77.0.1/24 gives 10.77.0.0/24.
    NetPrefix Network() const;
    std::string Text() const;
};

// "ADDR" or "ADDR/BITS", separated by commas. False with `error` set for a bad entry.
bool ParseAllowList(const std::string& text, std::vector<NetPrefix>& out, std::string& error);

class AccessRule
{
public:
    AccessRule() = default; // lets in every address
    explicit AccessRule(std::vector<NetPrefix> allowed) : m_allowed(std::move(allowed)), m_open(false) {}

    bool Allows(const NetAddress& client) const;
    // The networks let in beside loopback, for the start-up line.
    const std::vector<NetPrefix>& Allowed() const { return m_allowed; }

private:
    std::vector<NetPrefix> m_allowed;
    bool m_open = true;
};

// The rule for a server bound to `bound` (numeric text, as it listens), with --allow's list
// when given, on a machine whose interfaces carry `interfaceNets` (each address with its
// prefix length).
AccessRule MakeAccessRule(const std::string& bound, const std::optional<std::vector<NetPrefix>>& allow,
                          const std::vector<NetPrefix>& interfaceNets);

// This machine's interface addresses with their prefix lengths (getifaddrs).
std::vector<NetPrefix> SystemInterfaceNets();

} // namespace zserver
