// Start-up: the command line and the start modes, the forwarding orders (with a fake clock),
// the local socket to the running instance, the program folder, whole-file reading and the
// own address; and a normal start of the application object.
#include "app/CInstanceChannel.h"
#include "app/CMemoryPressureWatch.h"
#include "app/MemoryPressure.h"
#include "app/CMainFrame.h"
#include "app/CZandrelApp.h"
#include "base/CommandIds.h"
#include "app/CommandLine.h"
#include "app/Forwarding.h"
#include "base/ProgramFiles.h"
#include "link/CZandrelDoc.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// The mode hangs on one word, the first argument left once slash flags, options and the values of
// options are set aside. A wrong answer here would open the main window when a start was meant
// just to forward orders, or the other way round.
TEST(CommandLine, FirstParameterDecidesTheMode)
{
    struct Case
    {
        std::vector<wxString> args;
        StartMode mode;
    };
    // The last two rows belong together. In the first of them the word after --server is taken as
    // the server name, so no parameter is left and the mode stays Normal. In the second, 7060 goes
    // to --port and AppRunAtRs232Detect becomes the first parameter.
    const Case cases[] = {
        {{}, StartMode::Normal},
        {{"AppRunDeviceChange", "/ADD"}, StartMode::DeviceChange},
        {{"/ADD", "AppRunDeviceChange"}, StartMode::DeviceChange}, // flags are not parameters
        {{"AppRunAtRs232Detect"}, StartMode::CableDetect},
        {{"apprundevicechange", "/ADD"}, StartMode::Normal},       // case-sensitive
        {{"APPRUNATRS232DETECT"}, StartMode::Normal},
        {{"playlist.xml", "AppRunDeviceChange"}, StartMode::Normal}, // only the first counts
        {{"--server", "AppRunDeviceChange"}, StartMode::Normal},     // an option's value
        {{"--port", "7060", "AppRunAtRs232Detect"}, StartMode::CableDetect},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        // The arguments are joined into one line for the failure message, since the rows have no
        // names of their own.
        EXPECT_EQ(line.mode, c.mode) << wxJoin(wxArrayString(c.args.size(), c.args.data()), ' ');
    }
}

TEST(CommandLine, OptionsAndErrors)
{
    CommandLine line = ParseCommandLine({"--server", "127.0.0.1", "--port", "7060"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(*line.server, "127.0.0.1");
    EXPECT_EQ(*line.port, 7060);
    EXPECT_FALSE(ParseCommandLine({}).server.has_value());

    // Each row must leave a message in error. For the port, 0 and 65536 lie just outside the
    // accepted range, and 70x checks that digits followed by other text are refused instead of
    // being read as 70. No row is empty, so bad[0] in the failure message always exists.
    for (const std::vector<wxString>& bad : std::vector<std::vector<wxString>>{
             {"--port"}, {"--port", "0"}, {"--port", "65536"}, {"--port", "70x"}, {"--port", "-1"},
             {"--server"}, {"--server", ""}, {"--frobnicate"}, {"--screenshot-delay", "soon"}}) {
        EXPECT_FALSE(ParseCommandLine(bad).error.empty()) << bad[0];
    }
    // The largest port is accepted, which together with the refused 65536 above pins the upper
    // limit exactly.
    EXPECT_EQ(*ParseCommandLine({"--port", "65535"}).port, 65535);
    // Without --screen the command is 0, which marks that no particular screen was asked for.
    EXPECT_EQ(ParseCommandLine({}).screenCommand, 0);
    EXPECT_EQ(ParseCommandLine({"--screen", "main"}).screenCommand, ID_VIEW_MAIN_CONTROL);
    EXPECT_EQ(ParseCommandLine({"--screen", "playlists"}).screenCommand, ID_SHOW_PLAYLISTS);
    EXPECT_EQ(ParseCommandLine({"--screen", "maker"}).screenCommand, ID_SHOW_MEDIA_LIBRARY);
    // Screen names are matched with their case, so an unknown spelling is an error and does not
    // fall back to a default screen.
    EXPECT_FALSE(ParseCommandLine({"--screen", "Maker"}).error.empty());
    EXPECT_FALSE(ParseCommandLine({"--screen"}).error.empty());
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).version);
    EXPECT_EQ(VersionText(), "Zandrel 2.85");
}

TEST(CommandLine, InitApplicationEndsEarlyForBadOptions)
{
    // The code starts at -1, a value the test does not expect back, so the 2 checked below must
    // have been written by the refused call.
    int code = -1;
    EXPECT_TRUE(CZandrelApp::InitApplication({"--server", "127.0.0.1"}, code));
    EXPECT_FALSE(CZandrelApp::InitApplication({"--port", "nope"}, code));
    EXPECT_EQ(code, 2);
}

// A fake world for the forwarding instance: a clock that only advances when slept, addresses
// that appear at a chosen time, and a record of what was posted when.
struct FakeWorld
{
    bool instance = true;
    int addressAfterMs = -1; // -1: never
    // Simulated time in milliseconds. The sleep function of Env is what moves it, so a wait of 20
    // seconds costs the test no real time.
    int nowMs = 0;
    std::vector<std::string> events;

    // The functions capture this world by pointer, so the world must outlive the returned
    // environment and stay at its address while the environment is in use.
    ForwardingEnv Env()
    {
        ForwardingEnv env;
        env.findInstance = [this] { return instance; };
        // Order and time are kept in one string, for example "post 32831 @3000", so a single
        // comparison of vectors checks what was posted, in which order and when.
        env.post = [this](int command) { events.push_back("post " + std::to_string(command) + " @" + std::to_string(nowMs)); };
        // An empty string means that there is no address yet. The answer depends on the simulated
        // clock at the moment of the call, so an address due at 2500 is missing at 2000 and
        // present at 3000.
        env.ownAddress = [this] { return addressAfterMs >= 0 && nowMs >= addressAfterMs ? wxString("10.0.0.5") : wxString(); };
        env.sleep = [this](int ms) { nowMs += ms; };
        return env;
    }
};

// Checks that /REMOVE is handled before /ADD whichever comes first on the line, and that just the
// /ADD order waits for an address. In the row with both flags and no address, the disconnect goes
// out at 0 and the other order at 20000.
TEST(Forwarding, DeviceChangeOrders)
{
    struct Case
    {
        const char* line;
        int addressAfterMs;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"AppRunDeviceChange /ADD", 0, {"post 32831 @0"}},                  // address already there
        {"AppRunDeviceChange /ADD", -1, {"post 32831 @20000"}},             // 20 waits, then anyway
        {"AppRunDeviceChange /ADD", 3000, {"post 32831 @3000"}},            // stops once it came
        {"AppRunDeviceChange /ADD", 2500, {"post 32831 @3000"}},            // seen at the next look
        {"AppRunDeviceChange /REMOVE", 0, {"post 32773 @0"}},
        {"AppRunDeviceChange /ADD /REMOVE", 0, {"post 32773 @0", "post 32831 @0"}}, // Disconnect first
        {"AppRunDeviceChange /REMOVE /ADD", -1, {"post 32773 @0", "post 32831 @20000"}},
        {"AppRunDeviceChange /add /remove", 0, {}},                         // case-sensitive
        {"AppRunDeviceChange", 0, {}},
    };
    for (const Case& c : cases) {
        // A new world for each row puts the clock back to 0 and empties the record; otherwise the
        // times of one row would shift those of the next.
        FakeWorld world;
        world.addressAfterMs = c.addressAfterMs;
        RunDeviceChangeForwarding(c.line, world.Env());
        EXPECT_EQ(world.events, c.expected) << c.line << " address after " << c.addressAfterMs;
    }
}

TEST(Forwarding, CableDetectDisconnectsWaitsTwoSecondsAndReconnects)
{
    FakeWorld world;
    // The world keeps its default of an address that never appears, and still the second post
    // comes at 2000. The pause here is a fixed one and does not depend on the address.
    RunCableDetectForwarding(world.Env());
    EXPECT_EQ(world.events, (std::vector<std::string>{"post 32773 @0", "post 32831 @2000"}));
}

TEST(Forwarding, NoRunningInstanceMeansNothingPostedAndNoWait)
{
    FakeWorld world;
    world.instance = false;
    RunDeviceChangeForwarding("AppRunDeviceChange /REMOVE /ADD", world.Env());
    RunCableDetectForwarding(world.Env());
    EXPECT_TRUE(world.events.empty());
    // The clock still at 0 shows that neither call slept: the search for an instance has to come
    // before any waiting.
    EXPECT_EQ(world.nowMs, 0);
}

// Collects what the instance channel delivers.
class ForwardedSink : public wxEvtHandler
{
public:
    ForwardedSink()
    {
        // The command travels as the id of the thread event, and the handler runs when the event
        // loop dispatches it. The test must therefore pump events before it looks at commands.
        Bind(ZEVT_FORWARDED_COMMAND, [this](wxThreadEvent& e) { commands.push_back(e.GetId()); });
    }
    std::vector<int> commands;
};

TEST(InstanceChannel, CommandsReachTheRunningInstanceInOrder)
{
    TempDir dir;
    const wxString path = dir / "instance.sock";
    EXPECT_FALSE(IsInstanceListening(path));
    EXPECT_FALSE(PostToRunningInstance(path, ID_DISCONNECT)); // nobody listens: ends quietly

    // Declared before the channel so that it is destroyed after it; the channel is given a pointer
    // to this sink.
    ForwardedSink sink;
    CInstanceChannel channel;
    ASSERT_TRUE(channel.Listen(path, &sink));
    EXPECT_TRUE(IsInstanceListening(path));
    // A second main instance does not take the socket away.
    CInstanceChannel second;
    EXPECT_FALSE(second.Listen(path, &sink));

    EXPECT_TRUE(PostToRunningInstance(path, ID_DISCONNECT));
    // The true result says that the posting succeeded, not that the command was accepted. The
    // sender cannot tell from it that the order was dropped.
    EXPECT_TRUE(PostToRunningInstance(path, ID_CONNECT)); // not a forwarding command: dropped
    EXPECT_TRUE(PostToRunningInstance(path, ID_AUTO_CONNECT));
    ASSERT_TRUE(PumpUntil([&] { return sink.commands.size() >= 2; }, 5000));
    // Waiting for two commands alone would end too early to notice a wrongly delivered third one,
    // so the loop runs a little longer before the exact list is compared.
    PumpFor(50);
    EXPECT_EQ(sink.commands, (std::vector<int>{ID_DISCONNECT, ID_AUTO_CONNECT}));

    // Stopping must also remove the socket file, and a later post then fails just as it did before
    // anybody listened.
    channel.Stop();
    EXPECT_FALSE(std::filesystem::exists(path.ToStdString()));
    EXPECT_FALSE(PostToRunningInstance(path, ID_DISCONNECT));
}

TEST(InstanceChannel, CommandTextIsOneDecimalNumberOnItsLine)
{
    struct Case
    {
        std::string text;
        int command;
    };
    // The text ends at the first newline or NUL, and blanks around the number are allowed. 0x8005
    // equals 32773 but is refused because only decimal digits count, and 99999999999 is refused
    // because it does not fit a 32-bit int. The literal with the NUL is split so that the 1 does
    // not become part of the octal escape; its length of 7 is five digits, the NUL and the 1.
    const Case cases[] = {
        {"32773\n", 32773}, {"32831", 32831}, {" 32773 \n", 32773}, {"32773\nrest", 32773},
        {std::string("32773\0" "1", 7), 32773}, {"", -1}, {"\n32773", -1}, {"abc\n", -1},
        {"0x8005\n", -1}, {"3277\xb3\n", -1}, {"99999999999\n", -1}, {"-1\n", -1},
    };
    // Pointer and size are passed, so the text needs no terminator and bytes behind a NUL really
    // reach the parser.
    for (const Case& c : cases)
        EXPECT_EQ(ParseForwardedCommand(c.text.data(), c.text.size()), c.command) << c.text;
}

TEST(InstanceChannel, StaleSocketOfADeadInstanceIsReplaced)
{
    TempDir dir;
    const std::string path = dir / "instance.sock";
    // A socket file nobody listens on any more.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Closing the descriptor does not remove the file that bind created. What remains looks like
    // the socket of an instance that died without cleaning up.
    close(fd);
    ASSERT_TRUE(std::filesystem::exists(path));

    ForwardedSink sink;
    CInstanceChannel channel;
    // Listen has to tell this leftover from a socket in use: here it takes the path over, while in
    // the test above a second channel is refused because the first still answers.
    ASSERT_TRUE(channel.Listen(path, &sink));
    EXPECT_TRUE(PostToRunningInstance(path, ID_AUTO_CONNECT));
    EXPECT_TRUE(PumpUntil([&] { return sink.commands.size() == 1; }, 5000));
}

TEST(InstanceChannel, SocketLivesInAFolderOfTheUser)
{
    wxString runtime;
    // The variable belongs to the whole test process, so its old value is kept and put back at the
    // end.
    const bool had = wxGetEnv("XDG_RUNTIME_DIR", &runtime);
    TempDir dir;
    wxSetEnv("XDG_RUNTIME_DIR", dir.Path());
    EXPECT_EQ(InstanceSocketPath(), wxString(dir / "zandrel.sock"));
    wxUnsetEnv("XDG_RUNTIME_DIR");
    const wxString fallback = InstanceSocketPath();
    EXPECT_EQ(fallback, wxString::Format("/tmp/zandrel-%u/instance.sock", getuid()));
    // Asking for the path must also have created the folder, with access for its owner and nobody
    // else. The mask leaves the plain read, write and execute bits for the comparison.
    EXPECT_EQ(std::filesystem::status(fallback.BeforeLast('/').ToStdString()).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // No else branch is needed, because the variable has already been unset above.
    if (had)
        wxSetEnv("XDG_RUNTIME_DIR", runtime);
}

TEST(ProgramFiles, ProgramDirPrefersTheFolderBesideTheProgram)
{
    // Builds a fake folder check that says yes just for the listed folders. The inner function
    // holds its own copy of the list, since the argument is gone by the time it is called.
    auto only = [](std::vector<wxString> withData) {
        return [withData](const wxString& dir) {
            return std::find(withData.begin(), withData.end(), dir) != withData.end();
        };
    };
    // Both folders have data here and the one beside the program wins. The next line falls back to
    // share/zandrel next to bin, and the last one returns the program's own folder although
    // nothing was found.
    EXPECT_EQ(ChooseProgramDir("/opt/z/bin", only({"/opt/z/bin", "/opt/z/share/zandrel"})), "/opt/z/bin");
    EXPECT_EQ(ChooseProgramDir("/usr/bin", only({"/usr/share/zandrel"})), "/usr/share/zandrel");
    EXPECT_EQ(ChooseProgramDir("/usr/bin", only({})), "/usr/bin");
    // The test program sits in the build tree beside Skins/ and Zandrel.ini.
    EXPECT_EQ(GetProgramDir(), wxString(ZANDREL_BIN_DIR));
}

TEST(ProgramFiles, ReadTextFileDecodesUtf8OrWindows1252)
{
    TempDir dir;
    struct Case
    {
        std::string bytes;
        wxString text;
    };
    // A lone FC byte is not valid UTF-8, which is what sends the fourth row to Windows-1252, where
    // 93, 94 and 80 are the curly quotes and the euro sign. The literals are split before "che"
    // because c is a hexadecimal digit and would be drawn into the escape.
    const Case cases[] = {
        {"<Servers/>", "<Servers/>"},
        {"K\xC3\xBC" "che", wxString::FromUTF8("K\xC3\xBC" "che")},        // UTF-8
        {"\xEF\xBB\xBF<a/>", "<a/>"},                                       // byte-order mark dropped
        {"K\xFC" "che \x93" "q\x94 \x80", wxString(L"K\u00FCche \u201Cq\u201D \u20AC")}, // 1252
        {"", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir / ("file" + std::to_string(n++));
        WriteFileBytes(path, c.bytes);
        // The old content makes sure that the text is replaced, also by the empty file in the last
        // row.
        wxString text = "stale";
        EXPECT_TRUE(ReadTextFile(path, text));
        EXPECT_EQ(text, c.text);
    }
    // Larger than any read chunk, and read-only.
    const std::string big(100000, 'x');
    const std::string path = dir / "big";
    WriteFileBytes(path, big);
    // Without write permission, a reader that opened the file for writing as well would normally
    // fail.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    wxString text;
    EXPECT_TRUE(ReadTextFile(path, text));
    EXPECT_EQ(text.length(), big.size());
}

TEST(ProgramFiles, ReadTextFileReportsAMissingFileOnce)
{
    MessageBoxRecorder boxes;
    wxString text = "stale";
    EXPECT_FALSE(ReadTextFile("/nonexistent/Zandrel.ini", text));
    // A failed read clears the caller's text, so old content cannot be mistaken for the file's.
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Error Opening XML Data file");
    // Only the button bits are compared, which leaves the icon of the box open.
    EXPECT_EQ(boxes.boxes[0].style & (wxOK | wxYES_NO | wxCANCEL), wxOK);
}

TEST(ProgramFiles, OwnAddressSkipsLoopback)
{
    using A = std::array<uint8_t, 4>;
    EXPECT_EQ(PickOwnAddress({}), "");
    EXPECT_EQ(PickOwnAddress({A{127, 0, 0, 1}}), "");
    EXPECT_EQ(PickOwnAddress({A{127, 0, 0, 1}, A{127, 0, 1, 1}}), "");
    EXPECT_EQ(PickOwnAddress({A{127, 0, 0, 1}, A{192, 168, 0, 250}, A{10, 0, 0, 1}}), "192.168.0.250");
    EXPECT_EQ(PickOwnAddress({A{10, 255, 0, 200}}), "10.255.0.200");
}

// A normal start of the application object (not the process's own wxApp) with a settings file
// of its own: the window comes up titled "Zandrel" and the document asks for auto-connect.
TEST(ZandrelApp, NormalStartBuildsTheWindowAndAsksForAutoConnect)
{
    // The skin "Night" does not exist: loading it reports so and leaves the empty skin.
    MessageBoxRecorder boxes;
    TempDir dir;
    wxString runtime;
    const bool had = wxGetEnv("XDG_RUNTIME_DIR", &runtime);
    // Puts the instance socket into the temporary folder, so a Zandrel already running for this
    // user neither gets in the way nor receives anything.
    wxSetEnv("XDG_RUNTIME_DIR", dir.Path());
    WriteFileBytes(dir / "Zandrel.conf", "[Cnct]\nAutoConn=0\nserver=stored\n[Misc]\nSkin=Night\n");
    WriteFileBytes(dir / "Zandrel.conf.k1Lled", "[Cnct]\nport="); // a save killed before its rename
    wxAppConsole* const testApp = wxApp::GetInstance();
    {
        CZandrelApp app;
        wxApp::SetInstance(testApp); // constructing an application object makes it the current one
        // The port comes from the command line and the server from the file, so the checks below
        // show that an option overrides just its own setting.
        ASSERT_TRUE(app.InitInstance(ParseCommandLine({"--port", "7061"}),
                                     std::make_unique<CSettingsStore>(dir / "Zandrel.conf")));
        EXPECT_EQ(app.Settings().m_strServer, "stored");
        EXPECT_EQ(app.Settings().m_nPort, 7061);
        EXPECT_FALSE(app.Settings().m_bAutoConnect);
        EXPECT_EQ(app.Settings().m_strSkin, "Night");
        EXPECT_FALSE(std::filesystem::exists(dir / "Zandrel.conf.k1Lled"));
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[0].text, "Error Opening XML Data file");
        EXPECT_EQ(boxes.boxes[1].text, "Error loading Skin file");
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(frame->GetTitle(), "Zandrel");
        EXPECT_EQ(app.GetDocument()->GetFrame(), frame);
        EXPECT_TRUE(IsInstanceListening(dir / "zandrel.sock"));

        // The frame receives the posted auto-connect and passes it to the document.
        int autoConnects = 0;
        // Skip passes the event on, so the document's own handler still runs after the counting.
        // The command is expected even though AutoConn is 0 in the file.
        app.GetDocument()->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { ++autoConnects; e.Skip(); }, ID_AUTO_CONNECT);
        EXPECT_TRUE(PumpUntil([&] { return autoConnects == 1; }, 2000));

        frame->Close();
        // wxWidgets deletes a closed top-level window later, from the event loop, so the test
        // pumps until the application has let go of its frame before it calls ExitInstance.
        EXPECT_TRUE(PumpUntil([&] { return app.GetMainFrame() == nullptr; }, 2000));
        EXPECT_EQ(app.ExitInstance(), 0);
        EXPECT_FALSE(IsInstanceListening(dir / "zandrel.sock"));
    }
    // The destructor of a wxApp clears the current application pointer, so the test program's own
    // object has to be set again after the block.
    wxApp::SetInstance(testApp);
    // Closing wrote the frame's settings, nothing else of the command line.
    const std::string text = ReadFileBytes(dir / "Zandrel.conf");
    EXPECT_NE(text.find("btnSlct=10"), std::string::npos);
    // The port given on the command line holds for this run and must not end up in the stored
    // settings.
    EXPECT_EQ(text.find("7061"), std::string::npos);
    if (had)
        wxSetEnv("XDG_RUNTIME_DIR", runtime);
    else
        wxUnsetEnv("XDG_RUNTIME_DIR");
}

} // namespace

namespace {

TEST(MemoryPressureWatch, WithoutPressureReportsNothingIsWatched)
{
    wxEvtHandler target;
    CMemoryPressureWatch watch;
    // Start answers false when there is no pressure file to open or no target to report to, so the
    // caller can go on without the watch.
    EXPECT_FALSE(watch.Start(&target, "/nonexistent/pressure/memory"));
    EXPECT_FALSE(watch.Start(nullptr));
    watch.Stop(); // safe when nothing runs
}

TEST(MemoryPressureWatch, ReadsTheStallTotalOfTheSomeLine)
{
    struct Case
    {
        const char* text;
        std::optional<std::uint64_t> total;
    };
    // The first row holds two totals, and the one on the "some" line counts. A total of 0 is a
    // real reading and differs from no value, which stands for text that could not be read, such
    // as 12x or a missing number.
    const Case cases[] = {
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=441768\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=319553\n",
         441768},
        {"some avg10=1.50 avg60=0.20 avg300=0.05 total=0", 0},
        {"full avg10=0.00 avg60=0.00 avg300=0.00 total=12\n", std::nullopt}, // no "some" line first
        {"some avg10=0.00 avg60=0.00 avg300=0.00\nfull total=12\n", std::nullopt}, // its total is on another line
        {"some avg10=0.00 total=12x", std::nullopt},
        {"some avg10=0.00 total=", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SomeStallTotal(c.text), c.total) << c.text;
}

TEST(MemoryPressureWatch, PassesOnOnlyReportsOfARealStall)
{
    // A virtual machine's kernel was seen firing a 150 ms trigger while the total grew by 0.1 ms:
    // the program then dropped the library's tracks and froze for a fifth of a second.
    struct Case
    {
        std::optional<std::uint64_t> before, now;
        bool confirmed;
    };
    // The third argument below is the required growth in microseconds: 441868 - 441768 = 100 falls
    // far short of 150000, exactly 150000 is enough and 149999 is not. If either reading is
    // missing, the report is passed on, since nothing speaks against it. In the last row an
    // unsigned 5 - 9000000 would wrap to a huge growth, so a falling total needs its own check.
    const Case cases[] = {
        {441768, 441868, false}, {441768, 441768 + 150000, true}, {441768, 441768 + 149999, false},
        {441768, 9000000, true}, {std::nullopt, 5, true}, {5, std::nullopt, true},
        {9000000, 5, false}, // a total that went back is no stall
    };
    for (const Case& c : cases)
        EXPECT_EQ(StallConfirmed(c.before, c.now, 150000), c.confirmed)
            << (c.before ? *c.before : 0) << " -> " << (c.now ? *c.now : 0);
}

} // namespace
