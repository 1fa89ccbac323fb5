// Why a connect failed: the decision from what the socket saw, and the sentence the box shows.
#include "link/ConnectFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

namespace {

struct FailureCase
{
    // Becomes the last part of the test's name, where gtest accepts letters, digits and
    // underscores.
    const char* name;
    ConnectOutcome outcome;
    ConnectFailure expected;
};

// A connect that got past the name lookup stage. lookupError takes an EAI_ code and socketError an
// errno value; 0 means no error in both.
ConnectOutcome Looked(int lookupError, int socketError = 0, bool timedOut = false)
{
    ConnectOutcome o;
    o.lookupFinished = true;
    o.lookupError = lookupError;
    o.socketError = socketError;
    o.timedOut = timedOut;
    return o;
}

// The other helpers leave targetValid at its default and expect reasons further on, so the default
// has to mean a usable target.
ConnectOutcome Invalid()
{
    ConnectOutcome o;
    o.targetValid = false;
    return o;
}

// lookupFinished stays at its default. Time running out in this state is blamed on the name, while
// Looked(0, 0, true), with the lookup done, is blamed on the server.
ConnectOutcome LookupStillRunning()
{
    ConnectOutcome o;
    o.timedOut = true;
    return o;
}

class DecideFailure : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(DecideFailure, NamesOneReason)
{
    EXPECT_EQ(DecideConnectFailure(GetParam().outcome), GetParam().expected);
}

// The reasons are tried in the order of connecting: target, lookup, socket error, time. ETIMEDOUT
// from the system gives the same reason as the program's own limit.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DecideFailure,
    ::testing::Values(FailureCase{"NoTarget", Invalid(), ConnectFailure::NotSet},
                      FailureCase{"UnknownName", Looked(EAI_NONAME), ConnectFailure::NameNotResolved},
                      FailureCase{"NoDnsAnswer", Looked(EAI_AGAIN), ConnectFailure::NameNotResolved},
                      FailureCase{"LookupFailed", Looked(EAI_FAIL), ConnectFailure::NameNotResolved},
                      FailureCase{"LookupOutOfTime", LookupStillRunning(), ConnectFailure::NameNotResolved},
                      FailureCase{"Refused", Looked(0, ECONNREFUSED), ConnectFailure::NothingListens},
                      FailureCase{"OutOfTime", Looked(0, 0, true), ConnectFailure::NoAnswer},
                      FailureCase{"SystemTimeout", Looked(0, ETIMEDOUT), ConnectFailure::NoAnswer},
                      FailureCase{"NoRoute", Looked(0, EHOSTUNREACH), ConnectFailure::Unreachable},
                      FailureCase{"NoNetwork", Looked(0, ENETUNREACH), ConnectFailure::Unreachable},
                      // An error seen before the time ran out is the reason, not the time.
                      FailureCase{"RefusedThenLate", Looked(0, ECONNREFUSED, true), ConnectFailure::NothingListens},
                      FailureCase{"OtherError", Looked(0, EACCES), ConnectFailure::Other}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

struct TextCase
{
    ConnectFailure failure;
    const char* host;
    int port;
    int timeoutMs;
    const char* expected;
};

TEST(ConnectFailureText, SaysItInTheUsersWords)
{
    // NotSet has two sentences: an empty host means no server is set, while host "pc" with port 0
    // blames the port. Times are given in seconds with a decimal only where needed: 10000 ms is
    // "10 s", 2500 ms is "2.5 s".
    const TextCase cases[] = {
        {ConnectFailure::NoServerFound, "desktop", 706, 10000, "No server was found on the network."},
        {ConnectFailure::NameNotResolved, "desktop", 706, 10000, "The name \"desktop\" does not resolve to an address."},
        {ConnectFailure::NothingListens, "192.168.0.2", 7060, 10000, "Nothing listens on port 7060 of 192.168.0.2."},
        {ConnectFailure::NoAnswer, "pc", 706, 10000, "The server did not answer within 10 s."},
        {ConnectFailure::NoAnswer, "pc", 706, 2500, "The server did not answer within 2.5 s."},
        {ConnectFailure::Unreachable, "pc", 706, 10000, "The network has no way to pc."},
        {ConnectFailure::NotSet, "", 706, 10000, "No server is set."},
        {ConnectFailure::NotSet, "pc", 0, 10000, "The port 0 is not between 1 and 65535."},
        {ConnectFailure::Other, "pc", 706, 10000, "The connection could not be made."},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ConnectFailureText(c.failure, c.host, c.port, c.timeoutMs), c.expected) << c.expected;
    // With an error code, Other gives the system's own message in place of the general sentence.
    // That wording differs between systems, so only the start is compared.
    EXPECT_TRUE(ConnectFailureText(ConnectFailure::Other, "pc", 706, 10000, EACCES).StartsWith("The system reported: "));
    // The reason goes in the middle, on its own line; the closing line starts with a space.
    EXPECT_EQ(UnableToConnectText("Nothing listens on port 1 of pc."),
              "Unable to connect.\nNothing listens on port 1 of pc.\n Please check the connection settings or try again.");
}

} // namespace
