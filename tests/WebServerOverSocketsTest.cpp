// The web remote against real sockets on 127.0.0.1: what the HTTP side serves and refuses, and
// browsers as clients of the records loop, hearing what the desktop clients hear and sending
// into the same logic.
#include "link/MsgCodes.h"
#include "server/CZandrelServer.h"
#include "server/DemoLibrary.h"
#include "server/web/CWebServer.h"
#include "server/web/WebCertificates.h"
#include "tests/support/RecordClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebPeer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {
struct WebServerOverSockets : ::testing::Test
{
    TempDir tmp;
    zserver::WebFolders folders;
    void SetUp() override
    {
        // The two served folders are siblings directly under the temporary directory, so a single
        // ".." out of either one would land on secret.txt.
        folders = {tmp.Path() + "/web", tmp.Path() + "/Skins"};
        WriteFileBytes(folders.page + "/index.html", "<!doctype html><title>Zandrel</title>");
        WriteFileBytes(folders.page + "/js/app.js", "export {};");
        WriteFileBytes(folders.skins + "/Default_Skin.ski", "<Skin/>");
        WriteFileBytes(folders.skins + "/Default/main_bg.bmp", "BM");
        WriteFileBytes(tmp.Path() + "/secret.txt", "secret");
        // The link lies inside the skins folder but points outside it, so its path has no dots to
        // catch. It is asserted because without the link /skins/out.bmp would be refused merely as
        // missing, proving nothing.
        ASSERT_EQ(::symlink((tmp.Path() + "/secret.txt").c_str(), (folders.skins + "/out.bmp").c_str()), 0);
    }
};
} // namespace

TEST_F(WebServerOverSockets, ServesThePageAndTheSkinsAndNothingElse)
{
    zserver::CWebServer web(folders);
    std::string error;
    // Port 0 lets the system choose a free port, so the real number can be read only after Start
    // has succeeded.
    ASSERT_TRUE(web.Start("127.0.0.1", 0, error)) << error;
    const int port = web.Port();
    EXPECT_EQ(web.Url(), "http://127.0.0.1:" + std::to_string(port) + "/");

    const HttpReply page = HttpRequest(port, "GET", "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html><title>Zandrel</title>");
    EXPECT_NE(page.headers.find("content-security-policy: default-src 'none'; script-src 'self';"), std::string::npos);
    EXPECT_NE(page.headers.find("x-content-type-options: nosniff"), std::string::npos);
    EXPECT_NE(HttpRequest(port, "GET", "/js/app.js").headers.find("content-type: text/javascript"), std::string::npos);
    // The listing is a JSON array of skin names without ".ski"; neither the Default folder nor
    // out.bmp appears in it.
    EXPECT_EQ(HttpRequest(port, "GET", "/skins/").body, "[\"Default_Skin\"]");
    EXPECT_EQ(HttpRequest(port, "GET", "/skins/Default/main_bg.bmp").body, "BM");

    // The paths try plain dots, encoded dots (%2e), an encoded slash (%2f), an encoded backslash
    // (%5c) and the symbolic link. /web/index.html uses the folder's name on disk, which is not
    // part of any URL, and /ca.crt is asked of a server started without TLS files.
    for (const char* path : {"/skins/../secret.txt", "/../secret.txt", "/%2e%2e/secret.txt", "/skins/..%2fsecret.txt",
                             "/skins/%2e%2e%2fsecret.txt", "/skins/out.bmp", "/skins/Default%5cmain_bg.bmp",
                             "/skins/Default/../../secret.txt", "/web/index.html", "/ca.crt", "/missing"}) {
        const HttpReply r = HttpRequest(port, "GET", path);
        EXPECT_TRUE(r.status == 404 || r.status == 400) << path << " answered " << r.status;
        // Some of these paths contain "secret" themselves, so an error page that echoed the path
        // would fail here too.
        EXPECT_EQ(r.body.find("secret"), std::string::npos) << path;
    }
    EXPECT_EQ(HttpRequest(port, "POST", "/").status, 405);
    EXPECT_EQ(HttpRequest(port, "DELETE", "/skins/Default_Skin.ski").status, 405);
    web.Stop();
}

TEST_F(WebServerOverSockets, BrowsersAreClientsLikeTheOthers)
{
    zserver::CServerLogic logic(zserver::MakeDemoLibrary(), zserver::CSavedPlaylists(), "t", false);
    logic.Player().SetPlaylist(logic.Library().FirstTracks(4));
    zserver::CZandrelServer server(logic);
    zserver::CWebServer web(folders);
    std::string error;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0, error)) << error;
    ASSERT_TRUE(web.Start("127.0.0.1", 0, error)) << error;
    server.SetWebClients(&web);
    std::thread serving([&] { server.Run(); });

    RecordClient desktop;
    ASSERT_TRUE(desktop.Connect(server.Port()));
    CMsg msg;
    // Waiting for this record shows that the desktop is already being served, so it is there to
    // hear what the phone causes later.
    ASSERT_TRUE(desktop.WaitFor(MSG_STATE_STAMPS, msg));

    // A page of another site may not drive the player through its visitor's browser.
    WebSocketPeer foreign;
    EXPECT_FALSE(foreign.Connect(web.Port(), "https://elsewhere.example"));

    WebSocketPeer phone;
    // The origin is the server's own address without the trailing slash, as a browser sends it for
    // a page loaded from there.
    ASSERT_TRUE(phone.Connect(web.Port(), "http://127.0.0.1:" + std::to_string(web.Port())));
    ASSERT_TRUE(phone.WaitFor("{\"code\":1090,")) << "the phone is greeted as any client";

    phone.Send("{\"code\":100,\"v1\":40045,\"v2\":0,\"t1\":\"\",\"t2\":\"\"}"); // Play
    EXPECT_TRUE(desktop.WaitFor(MSG_PLAYING, msg)) << "the desktop hears the phone's Play";
    EXPECT_TRUE(phone.WaitFor("{\"code\":1097,"));

    desktop.Send(CMsg(MSG_SLIDER_VALUE, 77, SLIDER_VOLUME));
    EXPECT_TRUE(phone.WaitFor("{\"code\":1007,\"v1\":77,")) << "the phone hears the desktop's volume";

    // The library is sent to a browser as a text, though desktop clients get it as encoded once.
    phone.Send("{\"code\":1080,\"v1\":0,\"v2\":0,\"t1\":\"\",\"t2\":\"\"}");
    ASSERT_TRUE(phone.WaitFor("{\"code\":1080,"));
    // WaitFor leaves the texts in Received(), so the library is looked up again there; rfind with
    // position 0 is a starts-with test.
    const auto library = std::find_if(phone.Received().begin(), phone.Received().end(),
                                      [](const std::string& t) { return t.rfind("{\"code\":1080,", 0) == 0; });
    ASSERT_NE(library, phone.Received().end());
    EXPECT_NE(library->find("ZandrelMedia"), std::string::npos) << library->substr(0, 200);
    EXPECT_NE(library->find("Track"), std::string::npos);

    // Anything that is not a record is dropped; the link and the server go on.
    phone.Send("not json");
    phone.Send("{\"code\":\"100\"}");
    // This record has no t1 or t2 and must still be accepted, unlike the two before it.
    phone.Send("{\"code\":200,\"v1\":33,\"v2\":122}");
    bool heard = false;
    // The 77 sets `heard` to false and the loop goes on to the 33; a WaitFor that gives up ends it
    // with `heard` still false.
    while (!heard && desktop.WaitFor(MSG_VOLUME_BALANCE, msg)) // the desktop's own 77 comes first
        heard = msg.m_nValue1 == 33;
    EXPECT_TRUE(heard) << "the phone's volume after its bad records";
    EXPECT_FALSE(phone.Closed());

    // The web server is stopped last, because it still has to carry the farewell to the phone
    // after the records loop has ended.
    server.Stop();
    serving.join();
    EXPECT_TRUE(phone.WaitFor("{\"code\":0,")) << "the farewell reaches the phone";
    web.Stop();
}

TEST_F(WebServerOverSockets, APeerTheFilterRefusesGetsNeitherPagesNorRecords)
{
    zserver::CWebServer web(folders);
    std::vector<std::string> asked;
    web.SetPeerFilter([&](const std::string& address) {
        asked.push_back(address);
        return false;
    });
    std::string error;
    ASSERT_TRUE(web.Start("127.0.0.1", 0, error)) << error;
    EXPECT_EQ(HttpRequest(web.Port(), "GET", "/").status, 403);
    EXPECT_EQ(HttpRequest(web.Port(), "GET", "/skins/").status, 403);
    WebSocketPeer phone;
    // No origin is given, so the refusal cannot come from the check on foreign pages.
    EXPECT_FALSE(phone.Connect(web.Port(), ""));
    web.Stop();
    // The list is read only after Stop, as the filter may add to it while the server runs.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "127.0.0.1");
}

// A server that runs for a long time gets its renewed certificate without a restart: new
// connections are shown the new one.
TEST_F(WebServerOverSockets, ARenewedCertificateIsServedWithoutARestart)
{
    const std::string state = tmp.Path() + "/state";
    zserver::WebTlsFiles files;
    std::string error;
    ASSERT_TRUE(zserver::EnsureCertificates(state, {"127.0.0.1"}, {"localhost"}, std::time(nullptr), files, error)) << error;
    const std::string first = ReadFileBytes(files.certificate);
    zserver::CWebServer web(folders, {files.certificate, files.key, files.authority});
    // Atomic because the renewal callback counts while the test's own thread polls.
    std::atomic<int> turns{0};
    web.SetCertificateRenewal(
        [&](zserver::WebTls& tls) {
            ++turns;
            zserver::WebTlsFiles now;
            std::string why;
            // As after a change of the machine's addresses.
            if (!zserver::EnsureCertificates(state, {"127.0.0.1", "10.1.2.3"}, {"localhost"}, std::time(nullptr), now, why))
                return false;
            tls = {now.certificate, now.key, now.authority};
            // Only the first turn reports a new certificate; later turns return false, though they
            // fill `tls` as well.
            return turns == 1;
        },
        50);
    ASSERT_TRUE(web.Start("127.0.0.1", 0, error)) << error;
    EXPECT_EQ(web.Url().rfind("https://", 0), 0u);
    const std::string presented = PresentedCertificate(web.Port());
    ASSERT_FALSE(presented.empty()) << "no TLS on the web port";
    // Only the first PEM block is compared, up to its end marker, and it must open the file;
    // whatever follows it there is ignored.
    EXPECT_EQ(first.rfind(presented.substr(0, presented.find("-----END CERTIFICATE-----")), 0), 0u)
        << "the first certificate is the one in the files";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The count rises at the start of a turn, so 1 would only mean that the renewal has begun. A
    // second turn shows that the first has returned. The wait gives up after five seconds.
    while (turns < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string renewed = ReadFileBytes(files.certificate);
    ASSERT_NE(renewed, first);
    // 25 is the length of the end marker, so `leaf` is the whole first block, marker included.
    const std::string leaf = renewed.substr(0, renewed.find("-----END CERTIFICATE-----") + 25);
    EXPECT_EQ(PresentedCertificate(web.Port()).substr(0, leaf.size()), leaf);
    // Status 0 stands for no HTTP answer at all, as opposed to a refusal such as 403.
    EXPECT_EQ(HttpRequest(web.Port(), "GET", "/").status, 0) << "no plain HTTP on the HTTPS port";
    web.Stop();
}
