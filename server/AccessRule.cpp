/*
 * Decides which client addresses may connect by matching them against network prefixes. Addresses
 * from text, sockets and interfaces all pass through NetAddress::FromText, which gives each a
 * single form, so that comparisons can work on raw bytes. MakeAccessRule builds the rule from an
 * allow list or, failing that, from the interface networks, and Allows then checks a client
 * against it. A rule made from an empty list lets in loopback alone.
 */
#include "server/AccessRule.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace zserver {

namespace {

const uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

int PrefixLength(const sockaddr* mask)
{
    const uint8_t* bytes = nullptr;
    int size = 0;
    if (mask->sa_family == AF_INET) {
        bytes = reinterpret_cast<const uint8_t*>(&reinterpret_cast<const sockaddr_in*>(mask)->sin_addr);
        size = 4;
    } else {
        bytes = reinterpret_cast<const sockaddr_in6*>(mask)->sin6_addr.s6_addr;
        size = 16;
    }
    int bits = 0;
    for (int i = 0; i < size; ++i)
        for (int b = 7; b >= 0 && (bytes[i] >> b & 1); --b)
            ++bits;
    return bits;
}

} // namespace

std::optional<NetAddress> NetAddress::FromText(const std::string& text)
{
    NetAddress a;
    if (::inet_pton(AF_INET, text.c_str(), a.bytes) == 1)
        return a;
    if (::inet_pton(AF_INET6, text.c_str(), a.bytes) != 1)
        return std::nullopt;
    if (std::memcmp(a.bytes, kMappedPrefix, sizeof kMappedPrefix) == 0) {
        std::memmove(a.bytes, a.bytes + 12, 4);
        std::memset(a.bytes + 4, 0, 12);
        return a;
    }
    a.v6 = true;
    return a;
}

std::optional<NetAddress> NetAddress::FromSockaddr(const sockaddr* addr)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr->sa_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof text);
    else if (addr->sa_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text, sizeof text);
    else
        return std::nullopt;
    // Going through text reuses the folding of mapped addresses, so an IPv4 client on an IPv6
    // socket is seen as IPv4.
    return FromText(text);
}

bool NetAddress::IsLoopback() const
{
    if (!v6)
        return bytes[0] == 127;
    static const uint8_t one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return std::memcmp(bytes, one, 16) == 0;
}

bool NetAddress::IsAny() const
{
    return std::all_of(bytes, bytes + (v6 ? 16 : 4), [](uint8_t b) { return b == 0; });
}

std::string NetAddress::Text() const
{
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(v6 ? AF_INET6 : AF_INET, bytes, text, sizeof text);
    return text;
}

bool NetAddress::operator==(const NetAddress& o) const
{
    return v6 == o.v6 && std::memcmp(bytes, o.bytes, 16) == 0;
}

bool NetPrefix::Contains(const NetAddress& a) const
{
    if (a.v6 != address.v6)
        return false;
    const int whole = bits / 8;
    if (std::memcmp(a.bytes, address.bytes, static_cast<std::size_t>(whole)) != 0)
        return false;
    const int rest = bits % 8;
    // With /128, `whole` is 16, so going on would read past the end of `bytes`.
    if (rest == 0)
        return true;
    // For /20, `whole` is 2 and `rest` is 4: two bytes must match in full and the third under the
    // mask 0xF0.
    const uint8_t mask = static_cast<uint8_t>(0xFF << (8 - rest));
    return (a.bytes[whole] & mask) == (address.bytes[whole] & mask);
}

NetPrefix NetPrefix::Network() const
{
    NetPrefix n = *this;
    const int size = address.v6 ? 16 : 4;
    for (int i = 0; i < size; ++i) {
        // For /20 the bytes keep 8, 8, 4 and 0 bits; 0xFF00 >> 4 is 0x0FF0, whose low byte 0xF0 is
        // the mask.
        const int keep = std::clamp(bits - i * 8, 0, 8);
        n.address.bytes[i] &= static_cast<uint8_t>(0xFF00 >> keep);
    }
    return n;
}

std::string NetPrefix::Text() const
{
    return address.Text() + "/" + std::to_string(bits);
}

// Stops at the first bad entry, when `out` may already hold those before it. Spaces are not
// trimmed, and an empty text or a trailing comma yields an empty entry, which is refused.
bool ParseAllowList(const std::string& text, std::vector<NetPrefix>& out, std::string& error)
{
    out.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string entry = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t slash = entry.find('/');
        const std::optional<NetAddress> address = NetAddress::FromText(entry.substr(0, slash));
        if (!address) {
            error = "bad network '" + entry + "' in --allow (an address, or ADDRESS/BITS)";
            return false;
        }
        const int maxBits = address->v6 ? 128 : 32;
        int bits = maxBits;
        if (slash != std::string::npos) {
            const std::string digits = entry.substr(slash + 1);
            // The length and digit checks come first, so std::stoi can neither throw nor overflow.
            if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(digits) > maxBits) {
                error = "bad prefix length in '" + entry + "' (0 to " + std::to_string(maxBits) + ")";
                return false;
            }
            bits = std::stoi(digits);
        }
        out.push_back({*address, bits});
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

bool AccessRule::Allows(const NetAddress& client) const
{
    if (m_open || client.IsLoopback())
        return true;
    return std::any_of(m_allowed.begin(), m_allowed.end(), [&](const NetPrefix& p) { return p.Contains(client); });
}

AccessRule MakeAccessRule(const std::string& bound, const std::optional<std::vector<NetPrefix>>& allow,
                          const std::vector<NetPrefix>& interfaceNets)
{
    // Text that is no address leaves this empty; without an allow list no interface then matches,
    // and only loopback gets in.
    const std::optional<NetAddress> where = NetAddress::FromText(bound);
    // Loopback only reaches loopback: nothing else to let in, whatever --allow says.
    if (where && where->IsLoopback())
        return AccessRule(std::vector<NetPrefix>{});
    if (allow)
        return AccessRule(*allow);
    std::vector<NetPrefix> nets;
    for (const NetPrefix& net : interfaceNets) {
        if (net.address.IsLoopback())
            continue;
        // On the wildcard address every interface is listened on; ":: " takes IPv4 as well.
        const bool listened = where && (where->IsAny() ? (where->v6 || !net.address.v6) : net.address == *where);
        if (!listened)
            continue;
        NetPrefix subnet = net.Network();
        if (std::find_if(nets.begin(), nets.end(), [&](const NetPrefix& n) {
                return n.bits == subnet.bits && n.Contains(subnet.address);
            }) == nets.end())
            nets.push_back(subnet);
    }
    return AccessRule(std::move(nets));
}

std::vector<NetPrefix> SystemInterfaceNets()
{
    std::vector<NetPrefix> nets;
    ifaddrs* list = nullptr;
    // On failure the list is empty, which narrows the default rule to loopback.
    if (::getifaddrs(&list) != 0)
        return nets;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || !i->ifa_netmask)
            continue;
        if (i->ifa_addr->sa_family != AF_INET && i->ifa_addr->sa_family != AF_INET6)
            continue;
        if (const std::optional<NetAddress> a = NetAddress::FromSockaddr(i->ifa_addr))
            nets.push_back({*a, PrefixLength(i->ifa_netmask)});
    }
    ::freeifaddrs(list);
    return nets;
}

} // namespace zserver
