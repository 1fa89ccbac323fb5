// Who may connect: --allow's list, and the rule made from where the server listens.
#include "server/AccessRule.h"
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

namespace {

using namespace zserver;

// Parses with the same parser as --allow and keeps the first entry. A text that does not parse is
// recorded as a test failure, and a default NetPrefix is returned so that an empty vector is not
// indexed.
NetPrefix Net(const std::string& text)
{
    std::vector<NetPrefix> nets;
    std::string error;
    EXPECT_TRUE(ParseAllowList(text, nets, error)) << error;
    return nets.empty() ? NetPrefix{} : nets[0];
}

// Unlike Net, a text that is no address is not reported here. It becomes a default NetAddress and
// shows only through the comparison that uses it.
NetAddress Addr(const std::string& text)
{
    return NetAddress::FromText(text).value_or(NetAddress{});
}

TEST(AllowList, ParsesAddressesAndPrefixes)
{
    std::vector<NetPrefix> nets;
    std::string error;
    ASSERT_TRUE(ParseAllowList("192.168.1.0/24,10.0.0.7,fd00::/8,::ffff:172.16.0.1/16", nets, error)) << error;
    ASSERT_EQ(nets.size(), 4u);
    EXPECT_EQ(nets[0].Text(), "192.168.1.0/24");
    EXPECT_EQ(nets[1].Text(), "10.0.0.7/32");
    EXPECT_EQ(nets[2].Text(), "fd00::/8");
    EXPECT_EQ(nets[3].Text(), "172.16.0.1/16") << "a mapped address is IPv4";

    for (const char* bad : {"", "10.0.0.0/33", "fd00::/129", "10.0.0.0/", "10.0.0.0/x", "host.example", "10.0.0.0/8,",
                            "10.0.0.1 ", "10.0.0.0/-1"}) {
        // Without this, the message of the previous round could satisfy the check for a message
        // below.
        error.clear();
        EXPECT_FALSE(ParseAllowList(bad, nets, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(AllowList, PrefixesContainWhatTheySay)
{
    struct Case
    {
        const char* net;
        const char* address;
        bool inside;
    };
    const Case cases[] = {
        {"192.168.1.0/24", "192.168.1.200", true},  {"192.168.1.0/24", "192.168.2.1", false},
        {"10.0.0.0/8", "10.255.0.1", true},         {"10.77.0.128/25", "10.77.0.127", false},
        {"10.77.0.128/25", "10.77.0.129", true},    {"10.0.0.7", "10.0.0.7", true},
        {"10.0.0.7", "10.0.0.8", false},            {"0.0.0.0/0", "203.0.113.9", true},
        {"fd00::/8", "fd12:3456::1", true},         {"fd00::/8", "fe80::1", false},
        {"10.0.0.0/8", "::ffff:10.1.2.3", true},    {"0.0.0.0/0", "2001:db8::1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Net(c.net).Contains(Addr(c.address)), c.inside) << c.net << " " << c.address;
    // Network() clears the bits after the prefix. For .201/27 the top three bits of the last byte
    // stay: 201 is 11001001, which leaves 11000000, or 192.
    EXPECT_EQ(Net("10.77.0.1/24").Network().Text(), "10.77.0.0/24");
    EXPECT_EQ(Net("10.77.0.201/27").Network().Text(), "10.77.0.192/27");
    EXPECT_EQ(Net("fd00::20/64").Network().Text(), "fd00::/64");
}

TEST(AccessRule, FollowsWhereTheServerListens)
{
    // This machine: loopback, a LAN address, a second network and an IPv6 address.
    const std::vector<NetPrefix> interfaces = {Net("127.0.0.1/8"), Net("192.168.1.20/24"), Net("10.77.0.1/16"),
                                               Net("fd00::20/64")};
    // An empty optional means that --allow was not given, so the rule falls back to the
    // interfaces' subnets.
    const std::optional<std::vector<NetPrefix>> none;
    struct Case
    {
        const char* bound;
        std::optional<std::vector<NetPrefix>> allow;
        const char* client;
        bool allowed;
    };
    const Case cases[] = {
        // Loopback only reaches loopback, --allow or not.
        {"127.0.0.1", none, "127.0.0.1", true},
        {"127.0.0.1", none, "192.168.1.5", false},
        {"127.0.0.1", std::vector{Net("0.0.0.0/0")}, "192.168.1.5", false},
        {"::1", none, "::1", true},
        // Bound to one address: that interface's subnet.
        {"192.168.1.20", none, "192.168.1.99", true},
        {"192.168.1.20", none, "10.77.3.3", false},
        {"192.168.1.20", none, "192.168.2.99", false},
        {"192.168.1.20", none, "127.0.0.1", true},
        // Bound to every IPv4 address: every IPv4 subnet of the machine.
        {"0.0.0.0", none, "10.77.3.3", true},
        {"0.0.0.0", none, "192.168.1.99", true},
        {"0.0.0.0", none, "203.0.113.9", false},
        // Bound to :: (both families).
        {"::", none, "fd00::99", true},
        {"::", none, "::ffff:192.168.1.99", true},
        {"::", none, "2001:db8::1", false},
        // --allow replaces the subnets; loopback stays.
        {"192.168.1.20", std::vector{Net("203.0.113.0/24")}, "203.0.113.9", true},
        {"192.168.1.20", std::vector{Net("203.0.113.0/24")}, "192.168.1.99", false},
        {"0.0.0.0", std::vector{Net("10.77.0.5")}, "10.77.0.5", true},
        {"0.0.0.0", std::vector{Net("10.77.0.5")}, "10.77.0.6", false},
        {"0.0.0.0", std::vector{Net("10.77.0.5")}, "127.0.0.1", true},
    };
    for (const Case& c : cases) {
        // The interfaces are passed in, so the outcome does not depend on the machine that runs
        // the test.
        const AccessRule rule = MakeAccessRule(c.bound, c.allow, interfaces);
        EXPECT_EQ(rule.Allows(Addr(c.client)), c.allowed) << "bound " << c.bound << ", client " << c.client;
    }
    EXPECT_TRUE(AccessRule().Allows(Addr("203.0.113.9"))) << "no rule set: anyone";
}

TEST(AccessRule, TheOptionIsParsed)
{
    ServerOptions o;
    std::string error;
    ASSERT_TRUE(ParseServerOptions({"--allow", "10.0.0.0/8,192.168.1.7"}, o, error)) << error;
    ASSERT_TRUE(o.allow.has_value());
    EXPECT_EQ(o.allow->size(), 2u);
    // Without the option the optional stays empty, which MakeAccessRule tells apart from a given
    // list.
    ServerOptions d;
    ASSERT_TRUE(ParseServerOptions({}, d, error));
    EXPECT_FALSE(d.allow.has_value());
    ServerOptions bad;
    EXPECT_FALSE(ParseServerOptions({"--allow=10.0.0.0/40"}, bad, error));
    // A length of 40 is beyond IPv4's 32 bits. The message must quote the entry, which also shows
    // that the part after "=" was read as the list.
    EXPECT_NE(error.find("10.0.0.0/40"), std::string::npos) << error;
}

} // namespace
