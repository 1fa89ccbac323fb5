// Command-line options of zandrel-server, and the program itself.
#include "link/MsgCodes.h"
#include "server/CMpdConnection.h"
#include "server/ServerOptions.h"
#include "tests/support/RecordClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using zserver::ParseServerOptions;
using zserver::ServerOptions;

TEST(ServerOptions, ParsesEveryOption)
{
    ServerOptions o;
    std::string error;
    ASSERT_TRUE(ParseServerOptions({"--port", "0", "--bind=0.0.0.0", "--library", "lib.xml", "--playlists=dir", "--lazy",
                                    "--zones", "Kitchen:1:Patio:0:", "--verbose", "--play"},
                                   o, error))
        << error;
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.bind, "0.0.0.0");
    EXPECT_EQ(o.library, "lib.xml");
    EXPECT_EQ(o.playlists, "dir");
    EXPECT_TRUE(o.lazy);
    EXPECT_EQ(o.zones, "Kitchen:1:Patio:0:");
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.play);
    EXPECT_FALSE(o.help);

    // A second, untouched object shows the defaults, since parsing an empty list must leave them
    // as they are.
    ServerOptions d;
    ASSERT_TRUE(ParseServerOptions({}, d, error));
    EXPECT_EQ(d.port, 7060);
    EXPECT_EQ(d.bind, "127.0.0.1");
    EXPECT_FALSE(d.play);
    // An empty zone list is a valid value, whereas RefusesWhatItCannotUse expects an empty
    // "--bind" to fail.
    ASSERT_TRUE(ParseServerOptions({"--zones", ""}, d, error));
    EXPECT_EQ(d.zones, "");
}

TEST(ServerOptions, MpdTakesAnOptionalAddress)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string address;
        bool lazy;
    };
    // With "--mpd" alone, lazy ends up true; "--no-lazy" turns it off whether it stands before or
    // after. The address is optional, so an argument that is itself an option is not taken for
    // one: {"--mpd", "--lazy"} leaves the address empty.
    const std::vector<Case> cases = {
        {{"--mpd"}, "", true},
        {{"--mpd", "--lazy"}, "", true},
        {{"--mpd", "--no-lazy"}, "", false},
        {{"--no-lazy", "--mpd", "/run/mpd/socket"}, "/run/mpd/socket", false},
        {{"--mpd=music.lan:6601", "--lazy"}, "music.lan:6601", true},
        {{"--lazy", "--mpd", "[::1]:6600"}, "[::1]:6600", true},
    };
    for (const Case& c : cases) {
        ServerOptions o;
        std::string error;
        ASSERT_TRUE(ParseServerOptions(c.args, o, error)) << c.args[0] << ": " << error;
        EXPECT_TRUE(o.mpd);
        EXPECT_EQ(o.mpdAddress, c.address);
        EXPECT_EQ(o.lazy, c.lazy);
    }
}

TEST(MpdAddress, HostPortOrSocket)
{
    struct Case
    {
        std::string text;
        bool ok;
        std::string host;
        unsigned port;
    };
    // Port 0 in a result means that the text named none, which is why "music.lan:0" is refused
    // instead of being read as a port. Several colons without brackets make the whole text the
    // host, so "::1" has no port, while "[::1]:6602" splits into "::1" and 6602.
    const std::vector<Case> cases = {
        {"", true, "", 0},
        {"/tmp/mpd.sock", true, "/tmp/mpd.sock", 0},
        {"@mpd", true, "@mpd", 0},
        {"music.lan", true, "music.lan", 0},
        {"music.lan:6601", true, "music.lan", 6601},
        {"[::1]:6602", true, "::1", 6602},
        {"[::1]", true, "::1", 0},
        {"::1", true, "::1", 0},
        {"music.lan:", false, "", 0},
        {"music.lan:0", false, "", 0},
        {"music.lan:70000", false, "", 0},
        {"music.lan:66x", false, "", 0},
        {"[::1", false, "", 0},
        {":6600", false, "", 0},
    };
    for (const Case& c : cases) {
        zserver::MpdAddress a;
        std::string error;
        EXPECT_EQ(zserver::MpdAddress::Parse(c.text, a, error), c.ok) << c.text;
        // For a refused text only the return value counts; the contents of the output object are
        // left open.
        if (c.ok) {
            EXPECT_EQ(a.host, c.host) << c.text;
            EXPECT_EQ(a.port, c.port) << c.text;
        }
    }
}

TEST(ServerOptions, TheWebRemoteHasItsOwnPorts)
{
    ServerOptions o;
    std::string error;
    ASSERT_TRUE(ParseServerOptions({"--web", "8443", "--web-http=8080", "--bind", "0.0.0.0"}, o, error)) << error;
    EXPECT_EQ(o.webPort, 8443);
    EXPECT_EQ(o.webHttpPort, 8080);
    // Here -1 stands for "not asked for", which keeps it apart from real port numbers.
    ServerOptions plain;
    ASSERT_TRUE(ParseServerOptions({}, plain, error));
    EXPECT_EQ(plain.webPort, -1) << "no web remote unless asked for";
    EXPECT_EQ(plain.webHttpPort, -1);
}

TEST(ServerOptions, RefusesWhatItCannotUse)
{
    // Some rows are wrong only in combination: "--lazy" together with "--no-lazy", "--mpd" with a
    // library, playlists or zones, and "--web-http" without "--web". Others fail on the value:
    // 65536 is one past the largest port, and "70x" has a trailing letter.
    const std::vector<std::vector<std::string>> cases = {
        {"--port"}, {"--port", "65536"}, {"--port", "-1"}, {"--port", "70x"}, {"--port="},
        {"--bind", ""}, {"--lazy=yes"}, {"--mpd", "--lazy", "--no-lazy"}, {"--zones", "Kitchen"}, {"--frobnicate"}, {"extra"},
        {"--mpd="}, {"--mpd", "--library", "x.xml"}, {"--mpd", "--playlists", "d"}, {"--zones", "A:1:", "--mpd"},
        {"--web"}, {"--web", "8443x"}, {"--web", "70000"}, {"--web-http", "8080"}, {"--web=", "--web-http", "1"},
    };
    for (const auto& args : cases) {
        ServerOptions o;
        std::string error;
        EXPECT_FALSE(ParseServerOptions(args, o, error)) << args[0];
        // A refusal must also give a reason, or the user would see the program fail without a
        // word.
        EXPECT_FALSE(error.empty());
    }
}

#ifdef ZANDREL_BIN_DIR
TEST(ServerProgram, PrintsItsPortServesAndEndsOnSigterm)
{
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child makes the pipe its standard output before it becomes the server. _exit(127) is
    // reached only if execl fails, and it ends the child at once so that it does not run on
    // through the test program.
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const char* path = ZANDREL_BIN_DIR "/zandrel-server";
        ::execl(path, path, "--port", "0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its own write end by now, so a server that ends without printing gives
    // end of file here and fgets returns instead of waiting forever.
    FILE* f = ::fdopen(out[0], "r");
    char line[128] = "";
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    int port = 0;
    ASSERT_EQ(std::sscanf(line, "listening on 127.0.0.1:%d", &port), 1) << line;

    {
        RecordClient client;
        ASSERT_TRUE(client.Connect(port));
        CMsg m;
        ASSERT_TRUE(client.NextAfterAnnouncement(m));
        EXPECT_EQ(m.m_nCode, MSG_STATE_STAMPS);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    // Polls for up to 500 rounds of 10 ms, about five seconds, because a plain waitpid would hang
    // the test if the server ignored the signal.
    for (int i = 0; i < 500 && done == 0; ++i) {
        done = ::waitpid(pid, &status, WNOHANG);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGKILL cannot be caught, so the blocking waitpid that follows does return and leaves no
    // zombie behind.
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the server did not end on SIGTERM";
    }
    // A process killed by an unhandled SIGTERM would give false here, so this together with status
    // 0 shows that the server caught the signal and ended by itself.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::fclose(f);
}
#endif
