// Who may connect, against the real program in a network namespace of the test's own: clients
// come from addresses of that namespace, inside or outside the allowed networks.
#include "tests/support/ChildProcess.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

// Closed means the connection was made and then ended without a byte; NoConnection also covers a
// server that stays silent.
enum class Answer { Served, Closed, NoConnection };

// Connects from `from` to `to`:`port` and says whether the server sent anything (it greets
// every client it serves) or closed at once.
Answer Try(const NetNamespace& ns, const std::string& from, const std::string& to, int port)
{
    Answer answer = Answer::NoConnection;
    // A socket belongs to the network namespace it is created in, so the socket call has to be
    // inside this lambda too; the result leaves through the captured reference.
    ns.RunInside([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, to.c_str(), &remote.sin_addr);
        // Binding first fixes the source address, which is what the server judges. The local port
        // stays 0, so the system picks a free one.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0) {
            pollfd p{fd, POLLIN, 0};
            char byte = 0;
            // poll wakes for data and for a hang-up alike, and recv tells them apart: 1 is a
            // greeting byte, 0 an orderly close, -1 a reset, and the last two count as Closed.
            // After 3 seconds of silence the answer stays NoConnection.
            if (::poll(&p, 1, 3000) == 1)
                answer = ::recv(fd, &byte, 1, 0) == 1 ? Answer::Served : Answer::Closed;
        }
        ::close(fd);
    });
    return answer;
}

class AccessNetnsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (!ns.Ok())
            GTEST_SKIP() << "skipped: " << ns.Why();
        ASSERT_TRUE(ns.AddAddress("zv0", "10.77.0.1/24"));
        ASSERT_TRUE(ns.AddAddress("zv1", "10.77.0.2/24"));
        ASSERT_TRUE(ns.AddAddress("zv1", "10.88.0.2/24"));
    }

    // Starts the server bound to 10.77.0.1 with `extra` options; its port.
    int StartServer(const std::vector<std::string>& extra)
    {
        // Port 0 lets the system choose, so the real port has to be read from the "listening on"
        // line below; a return of 0 means the start failed.
        std::vector<std::string> argv = {ZANDREL_BIN_DIR "/zandrel-server", "--bind", "10.77.0.1", "--port", "0"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        if (!server.Start(ns.Command(argv), {{"XDG_STATE_HOME", state.Path()}}))
            return 0;
        while (std::optional<std::string> line = server.ReadLine(10000)) {
            int port = 0;
            if (std::sscanf(line->c_str(), "listening on 10.77.0.1:%d", &port) == 1)
                return port;
        }
        return 0;
    }

    // Members are destroyed in reverse order, so the server goes before the state directory and
    // the namespace it runs in.
    NetNamespace ns;
    TempDir state;
    ChildProcess server;
};

TEST_F(AccessNetnsTest, ByDefaultOnlyTheSubnetOfTheAddressItListensOn)
{
    const int port = StartServer({});
    ASSERT_GT(port, 0);
    EXPECT_EQ(Try(ns, "10.77.0.2", "10.77.0.1", port), Answer::Served);
    // Closed, not NoConnection: the refused client does get connected and is then dropped without
    // a greeting.
    EXPECT_EQ(Try(ns, "10.88.0.2", "10.77.0.1", port), Answer::Closed) << "another network of the machine";
    const std::string output = server.ReadAll(1000);
    EXPECT_NE(output.find("clients may connect from loopback, 10.77.0.0/24"), std::string::npos) << output;
    EXPECT_NE(output.find("refused a connection from 10.88.0.2"), std::string::npos) << output;
    EXPECT_EQ(output.find("refused a connection from 10.77.0.2"), std::string::npos) << output;
}

TEST_F(AccessNetnsTest, AllowNamesTheNetworksInstead)
{
    const int port = StartServer({"--allow", "10.88.0.0/24"});
    ASSERT_GT(port, 0);
    EXPECT_EQ(Try(ns, "10.88.0.2", "10.77.0.1", port), Answer::Served);
    // The address served by default is refused here, which shows that --allow replaces the default
    // subnet instead of adding to it.
    EXPECT_EQ(Try(ns, "10.77.0.2", "10.77.0.1", port), Answer::Closed);
    const std::string output = server.ReadAll(1000);
    EXPECT_NE(output.find("refused a connection from 10.77.0.2"), std::string::npos) << output;
}

TEST_F(AccessNetnsTest, TheWebRemoteFollowsTheSameRule)
{
    const int port = StartServer({"--web", "0"});
    ASSERT_GT(port, 0);
    std::string url;
    // StartServer has already consumed the output up to the "listening on" line, so this finds the
    // web address only if it is printed after that.
    while (std::optional<std::string> line = server.ReadLine(10000))
        if (line->rfind("web remote at ", 0) == 0) {
            url = line->substr(14);
            break;
        }
    ASSERT_FALSE(url.empty());
    // The HTTP status a page request from `from` gets.
    const auto status = [&](const std::string& from) {
        // The body is thrown away and -w prints just the status code, so the output compares
        // directly with "200"; -k accepts a certificate curl cannot verify.
        return RunProcess(ns.Command({"curl", "-sk", "-o", "/dev/null", "-w", "%{http_code}", "--interface", from, url}),
                          {}, 10000)
            .output;
    };
    EXPECT_EQ(status("10.77.0.2"), "200");
    // The web remote refuses with an HTTP answer, where the player port simply closes.
    EXPECT_EQ(status("10.88.0.2"), "403");
}

} // namespace
