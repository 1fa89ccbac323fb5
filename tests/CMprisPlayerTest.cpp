// The media-player service on a private session bus, with the transport view on a document
// connected to a socket peer: calls reach the peer as the transport view's records, what the
// peer reports comes back as properties and signals, and the name follows the connection.
#include "app/CMprisPlayer.h"

#include "link/MsgCodes.h"
#include "link/codec/ArtParts.h"
#include "link/codec/CMsg.h"
#include "skin/ControlIds.h"
#include "skin/CCoverArt.h"
#include "skin/CTitleMarquee.h"
#include "skin/MainControl.h"
#include "tests/support/ArtPictures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SessionBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/ViewRigTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// The bus name is the root interface's name with a suffix added, so kRoot names an interface here
// and does not reach the service by itself. Both interfaces are served at the one object path.
constexpr char kName[] = "org.mpris.MediaPlayer2.zandrel";
constexpr char kRoot[] = "org.mpris.MediaPlayer2";
constexpr char kPlayer[] = "org.mpris.MediaPlayer2.Player";
constexpr char kPath[] = "/org/mpris/MediaPlayer2";
// Times on the bus are 64-bit microseconds while the peer's records carry whole seconds, so a
// reported length of 200 reads back as 200000000.
constexpr gint64 kSecond = 1000000;

// Stands on both sides of the player: m_peer plays the server on the socket, m_bus the desktop.
// Report() drives the way from a server record to properties and signals, RecordsAfter() the way
// from a bus call to the records the peer gets. The service answers on this thread's loop, so
// nothing moves unless the test pumps; each check has to follow a wait.
class MprisPlayer : public ViewRigTest
{
protected:
    // The base comes first because StartPlayer() needs its rig. The signal log is in place before
    // the player starts, so it misses none of its signals. The wait asks both the player and the
    // bus about the name, and the final clear drops what the peer got while connecting, so that
    // tests start from no records.
    void SetUp() override
    {
        ViewRigTest::SetUp();
        ASSERT_TRUE(m_bus.Started()) << "dbus-daemon could not be started";
        m_signals = std::make_unique<SignalLog>(m_bus.Client(), kPath);
        CMprisPlayer::Hooks hooks;
        hooks.raise = [this] { ++m_raised; };
        m_player = StartPlayer(m_bus.Address(), hooks);
        ASSERT_TRUE(PumpUntil([&] { return m_player->OwnsName() && m_bus.HasOwner(kName); }, 3000));
        m_peer.ClearReceived();
    }
    // The player refers to the rig's document and transport view, so it goes before the base tears
    // down.
    void TearDown() override
    {
        m_player.reset();
        m_signals.reset();
        ViewRigTest::TearDown();
    }

    // The view is handed over as a callback that holds the pointer by value. The address is a
    // parameter so that a test can also name a bus that does not exist.
    std::unique_ptr<CMprisPlayer> StartPlayer(const std::string& address, CMprisPlayer::Hooks hooks = {})
    {
        MainControl* view = m_rig->m_pTransport;
        return std::make_unique<CMprisPlayer>(
            *m_rig->m_pDoc, [view]() -> IMainControlPane& { return *view; }, address, std::move(hooks));
    }

    // Sends a record and waits until what the player reports changed (a record that changes
    // nothing gets a short while), then lets its signals arrive.
    void Report(const CMsg& msg)
    {
        // Both "before" values are taken ahead of the send; taken later, they could already
        // contain the change and the waits would run out for nothing.
        const MprisSnapshot before = m_player->Snapshot();
        const size_t signalsBefore = m_signals->Signals().size();
        ASSERT_TRUE(m_peer.Send(EncodeMsg(msg)));
        PumpUntil([&] { return !(m_player->Snapshot() == before); }, 300);
        // Without a bus no signal can come, and the wait would just use up its time. The results
        // of both waits are left unchecked, since a record that changes nothing is allowed; the
        // tests judge the outcome themselves.
        if (m_player->IsOnBus())
            PumpUntil([&] { return m_signals->Signals().size() > signalsBefore; }, 100);
        // One record can cause several signals, such as changed properties and a seek, and the
        // wait above ends at the first.
        PumpFor(20);
    }
    void Report(int code, int v1, int v2) { Report(CMsg(code, v1, v2)); }

    // The records the peer received since it was last cleared, after a call.
    std::vector<CMsg> RecordsAfter(const std::function<void()>& call, size_t expected)
    {
        // Anything left from earlier steps would be counted as an effect of this call.
        m_peer.ClearReceived();
        call();
        PumpUntil([&] { return PeerRecords(m_peer).size() >= expected; }, 1000);
        // The wait above ends as soon as enough records are in. This extra time lets a surplus
        // record arrive too, so that a test's check for exactly one can fail. A test that expects
        // none passes 1 as well, which makes the wait last its full second before the empty result
        // counts.
        PumpFor(50);
        return PeerRecords(m_peer);
    }

    // Gives "" for a property that cannot be read or is no string, so an expected "" does not tell
    // these apart from an empty value.
    std::string StringProperty(const char* iface, const char* name)
    {
        GVariant* v = m_bus.GetProperty(kName, iface, name);
        // The text is copied into s because g_variant_get_string points into the variant, which is
        // released below.
        std::string s = v && g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) ? g_variant_get_string(v, nullptr) : "";
        if (v)
            g_variant_unref(v);
        return s;
    }
    // Gives -1 when the property cannot be read, which fails a check for a position of 0 or more.
    gint64 Int64Property(const char* name)
    {
        GVariant* v = m_bus.GetProperty(kName, kPlayer, name);
        const gint64 x = v ? g_variant_get_int64(v) : -1;
        if (v)
            g_variant_unref(v);
        return x;
    }
    // An unreadable property counts as false.
    bool BoolProperty(const char* name)
    {
        GVariant* v = m_bus.GetProperty(kName, kPlayer, name);
        const bool b = v && g_variant_get_boolean(v);
        if (v)
            g_variant_unref(v);
        return b;
    }
    // A metadata entry printed in GVariant text form ("" when absent).
    std::string MetadataEntry(const char* key)
    {
        GVariant* metadata = m_bus.GetProperty(kName, kPlayer, "Metadata");
        if (!metadata)
            return "";
        // The lookup returns a reference of its own, so the value and the dictionary are both
        // released.
        GVariant* value = g_variant_lookup_value(metadata, key, nullptr);
        std::string text;
        if (value) {
            gchar* printed = g_variant_print(value, TRUE); // the types matter to the panel
            text = printed;
            g_free(printed);
            g_variant_unref(value);
        }
        g_variant_unref(metadata);
        return text;
    }

    // Declared before the log and the player so that it is destroyed after them; members go in
    // reverse order.
    SessionBus m_bus;
    std::unique_ptr<SignalLog> m_signals;
    std::unique_ptr<CMprisPlayer> m_player;
    int m_raised = 0;
};

// Compares the code and both numbers but not the texts; it serves slider records as well as player
// commands.
bool IsCommand(const CMsg& m, int code, int v1, int v2)
{
    return m.m_nCode == code && m.m_nValue1 == v1 && m.m_nValue2 == v2;
}

} // namespace

// The state is reported before each call because it decides what is sent: PlayPause gives 40046
// when paused but 40045 when stopped. The peer does not react to the commands, so the player stays
// in the reported state until the next report.
TEST_F(MprisPlayer, MethodsSendTheTransportViewsRecords)
{
    const struct
    {
        const char* method;
        CMsg state; // reported first
        int code, v1, v2;
    } cases[] = {
        {"Play", CMsg(MSG_STOPPED, 0, 0), MSG_PLAYER_COMMAND, 40045, 0},
        {"Pause", CMsg(MSG_PLAYING, 10, 200), MSG_PLAYER_COMMAND, 40046, 0},
        {"PlayPause", CMsg(MSG_PAUSED, 10, 200), MSG_PLAYER_COMMAND, 40046, 0},
        {"PlayPause", CMsg(MSG_STOPPED, 0, 0), MSG_PLAYER_COMMAND, 40045, 0},
        {"Stop", CMsg(MSG_PLAYING, 10, 200), MSG_PLAYER_COMMAND, 40047, 0},
        {"Next", CMsg(MSG_PLAYING, 10, 200), MSG_PLAYER_COMMAND, 40048, 0},
        {"Previous", CMsg(MSG_PLAYING, 10, 200), MSG_PLAYER_COMMAND, 40044, 0},
    };
    for (const auto& c : cases) {
        Report(c.state);
        const std::vector<CMsg> got =
            RecordsAfter([&] { EXPECT_TRUE(m_bus.CallVoid(kName, kPlayer, c.method)) << c.method; }, 1);
        ASSERT_EQ(got.size(), 1u) << c.method;
        EXPECT_TRUE(IsCommand(got[0], c.code, c.v1, c.v2))
            << c.method << ": " << got[0].m_nCode << " " << got[0].m_nValue1 << " " << got[0].m_nValue2;
    }

    // Seek and SetPosition go through the position slider; Volume through the volume slider.
    Report(MSG_CURRENT_INDEX, 2, 0);
    // Paused, so the clock stands still and the slider value is exact. The slider's full length is
    // 1000: seeking 10 s on from 50 gives 60 of 200 s, which is 300.
    Report(MSG_PAUSED, 50, 200);
    std::vector<CMsg> got =
        RecordsAfter([&] { EXPECT_TRUE(m_bus.CallVoid(kName, kPlayer, "Seek", g_variant_new("(x)", 10 * kSecond))); }, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(IsCommand(got[0], MSG_SLIDER_VALUE, 300, SLIDER_POSITION));

    // SetPosition is absolute, so 120 of 200 s gives 600 whatever the position was. The path ends
    // in 2 to match the index reported above; another track's path has no effect, as shown further
    // down.
    got = RecordsAfter(
        [&] {
            EXPECT_TRUE(m_bus.CallVoid(kName, kPlayer, "SetPosition",
                                       g_variant_new("(ox)", "/org/mpris/MediaPlayer2/zandrel/track/2", 120 * kSecond)));
        },
        1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(IsCommand(got[0], MSG_SLIDER_VALUE, 600, SLIDER_POSITION));

    // Full volume is 255 in the records: 0.5 gives 127.5, rounded to 128.
    got = RecordsAfter([&] { EXPECT_TRUE(m_bus.SetProperty(kName, kPlayer, "Volume", g_variant_new_double(0.5))); }, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(IsCommand(got[0], MSG_SLIDER_VALUE, 128, SLIDER_VOLUME));

    // Calls without an effect send nothing: the Stop after them is the only record.
    Report(MSG_PLAYING, 50, 200);
    // Play is called while already playing, and track 9 is not the current track 2. The socket
    // keeps the order, so a record from one of these calls would arrive ahead of the one from Stop
    // and be counted.
    got = RecordsAfter(
        [&] {
            EXPECT_TRUE(m_bus.CallVoid(kName, kPlayer, "Play"));
            EXPECT_TRUE(m_bus.CallVoid(kName, kPlayer, "SetPosition",
                                       g_variant_new("(ox)", "/org/mpris/MediaPlayer2/zandrel/track/9", kSecond)));
            std::string error;
            // Unlike the calls around it, which succeed without effect, OpenUri is answered with a
            // D-Bus error, and the error's name is looked for in the text.
            EXPECT_FALSE(m_bus.CallVoid(kName, kPlayer, "OpenUri", g_variant_new("(s)", "file:///x.mp3"), &error));
            EXPECT_NE(error.find("NotSupported"), std::string::npos) << error;
            EXPECT_TRUE(m_bus.CallVoid(kName, kPlayer, "Stop"));
        },
        1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(IsCommand(got[0], MSG_PLAYER_COMMAND, 40047, 0));

    // Raise ends in the hook set in SetUp(), which counts the calls.
    EXPECT_TRUE(m_bus.CallVoid(kName, kRoot, "Raise"));
    EXPECT_EQ(m_raised, 1);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(MprisPlayer, PropertiesFollowWhatTheServerReports)
{
    EXPECT_EQ(StringProperty(kRoot, "Identity"), "Zandrel");
    EXPECT_EQ(StringProperty(kRoot, "DesktopEntry"), "zandrel");
    EXPECT_TRUE(BoolProperty("CanPlay"));
    EXPECT_FALSE(BoolProperty("CanSeek")); // no length yet

    Report(CMsg(MSG_PLAYLIST_CONTENT, 0, 0,
                wxString::FromUTF8("<ZNuItems id=\"p1\"><I title=\"One\"/><I title=\"Två\"/></ZNuItems>")));
    Report(MSG_CURRENT_INDEX, 1, 0);
    // Clears the signals caused by the list and the index, so the names gathered next come from
    // the playing record alone. Metadata is among them because the length is one of its entries.
    m_signals->Clear();
    Report(MSG_PLAYING, 30, 200);
    const std::vector<std::string> changed = m_signals->ChangedProperties();
    for (const char* name : {"PlaybackStatus", "Metadata", "CanSeek"})
        EXPECT_NE(std::find(changed.begin(), changed.end(), name), changed.end()) << name;
    EXPECT_EQ(StringProperty(kPlayer, "PlaybackStatus"), "Playing");
    EXPECT_TRUE(BoolProperty("CanSeek"));
    EXPECT_EQ(MetadataEntry("mpris:length"), "int64 200000000");
    EXPECT_EQ(MetadataEntry("mpris:trackid"), "objectpath '/org/mpris/MediaPlayer2/zandrel/track/1'");
    // The index counts from 0, so 1 is the second item. Its non-ASCII letter also checks the
    // text's way from the wire to the bus.
    EXPECT_EQ(MetadataEntry("xesam:title"), "'Två'");
    const gint64 position = Int64Property("Position");
    EXPECT_GE(position, 30 * kSecond);
    EXPECT_LE(position, 32 * kSecond); // the view's clock may have ticked

    // The server moves the volume; the panel hears of it.
    m_signals->Clear();
    // 204 of 255 is 0.8.
    Report(MSG_VOLUME_BALANCE, 204, 0);
    GVariant* volume = m_signals->LastValue("Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_DOUBLE_EQ(g_variant_get_double(volume), 0.8);
    g_variant_unref(volume);

    // A jump on the same track is a seek; a new track starting at 0 is not.
    m_signals->Clear();
    // From about 30 s to 150 s on the same track: one signal, carrying the new position in
    // microseconds.
    Report(MSG_PLAYING, 150, 200);
    EXPECT_EQ(m_signals->Seeks(), (std::vector<gint64>{150 * kSecond}));
    m_signals->Clear();
    Report(MSG_CURRENT_INDEX, 0, 0);
    // The position falls from 150 to 0, a jump as large as the last one, but the index changed
    // first.
    Report(MSG_PLAYING, 0, 180);
    EXPECT_TRUE(m_signals->Seeks().empty());
    EXPECT_EQ(MetadataEntry("xesam:title"), "'One'");

    Report(MSG_PAUSED, 20, 180);
    EXPECT_EQ(StringProperty(kPlayer, "PlaybackStatus"), "Paused");
    Report(MSG_STOPPED, 0, 0);
    EXPECT_EQ(StringProperty(kPlayer, "PlaybackStatus"), "Stopped");
    EXPECT_FALSE(BoolProperty("CanSeek"));
    // Stopping takes the length out of the metadata instead of reporting it as 0, and with it goes
    // the ability to seek.
    EXPECT_EQ(MetadataEntry("mpris:length"), "");
}

TEST_F(MprisPlayer, LeavesTheBusWhenTheConnectionGoesAndComesBackWithIt)
{
    m_peer.Close();
    // The document has to notice the closed socket first; the player gives up its name as a result
    // of that.
    ASSERT_TRUE(PumpUntil([&] { return !m_rig->m_pDoc->IsConnected(); }, 2000));
    EXPECT_TRUE(PumpUntil([&] { return !m_bus.HasOwner(kName); }, 2000));
    EXPECT_FALSE(m_player->OwnsName());

    // The peer still listens on its port after Close(), so the same address can be connected to
    // again.
    ASSERT_TRUE(m_rig->Connect(m_peer.Port()));
    ASSERT_TRUE(m_peer.WaitForClient());
    EXPECT_TRUE(PumpUntil([&] { return m_bus.HasOwner(kName); }, 2000));
    EXPECT_EQ(StringProperty(kPlayer, "PlaybackStatus"), "Stopped");

    // Gone with the player.
    m_player.reset();
    EXPECT_TRUE(PumpUntil([&] { return !m_bus.HasOwner(kName); }, 2000));
}

TEST_F(MprisPlayer, TakesAnInstanceNameWhenThePlainOneIsTaken)
{
    m_player.reset();
    // The name must be free before it is requested below, as the request does not queue behind an
    // owner.
    ASSERT_TRUE(PumpUntil([&] { return !m_bus.HasOwner(kName); }, 2000));
    // Another program holds the plain name.
    GVariant* reply = m_bus.Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                                 g_variant_new("(su)", kName, 4u /* do not queue */));
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);

    m_player = StartPlayer(m_bus.Address());
    // The player runs inside the test process, so getpid() is the number it uses too: process 4711
    // would give "org.mpris.MediaPlayer2.zandrel.instance4711".
    const std::string instance = std::string(kName) + ".instance" + std::to_string(getpid());
    EXPECT_TRUE(PumpUntil([&] { return m_player->OwnsName() && m_bus.HasOwner(instance); }, 3000));
    EXPECT_EQ(m_player->BusName(), instance);
}

TEST_F(MprisPlayer, WithoutABusTheClientWorksSilently)
{
    m_player.reset();
    TempDir nowhere;
    // A fresh temporary folder holds no socket, so connecting to this address fails.
    m_player = StartPlayer("unix:path=" + (nowhere / "no-bus"));
    PumpFor(200);
    EXPECT_FALSE(m_player->IsOnBus());
    // The button's command goes straight to the view, as there is no bus to call through.
    const std::vector<CMsg> got = RecordsAfter([&] { m_rig->m_pTransport->HandleCommand(TransportIds::Play); }, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(IsCommand(got[0], MSG_PLAYER_COMMAND, 40045, 0));
    Report(MSG_PLAYING, 10, 200);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

// A server with the extension: the panel sees the track's own title, its artist, album, length
// and the kept cover; Shuffle and LoopStatus drive the buttons' records; an emptied list
// empties the metadata and the title display.
TEST_F(MprisPlayer, MetadataShuffleAndLoopStatusOfAServerWithTheExtension)
{
    TempDir cache;
    m_rig->m_pDoc->SetArtCacheDir(cache.Path());
    Report(CMsg(MSG_EXTENSIONS, kExtensionVersion, 0, "meta art"));
    Report(CMsg(MSG_PLAYLIST_CONTENT, 0, 0,
                "<ZNuItems id=\"m1\"><Item id=\"0\" title=\"Echo - Echo Two\" name=\"Echo Two\" artist=\"Echo\" "
                "album=\"Echo Songs\" duration=\"200\" key=\"echo/02.flac\"/></ZNuItems>"));
    // Here the "call" is itself a report: choosing a track makes the client ask for its cover by
    // the item's key.
    const std::vector<CMsg> asked = RecordsAfter([&] { Report(MSG_CURRENT_INDEX, 0, 0); }, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].m_nCode, MSG_GET_ART);
    EXPECT_EQ(asked[0].m_strText1, "echo/02.flac");
    // A length of -1 leaves it to the item's duration, 200 s, to supply mpris:length. The title
    // comes from the item's name, "Echo Two", not from its title attribute, which has the artist
    // in front.
    Report(MSG_PLAYING, 10, -1);
    EXPECT_EQ(MetadataEntry("xesam:title"), "'Echo Two'");
    EXPECT_EQ(MetadataEntry("xesam:artist"), "['Echo']");
    EXPECT_EQ(MetadataEntry("xesam:album"), "'Echo Songs'");
    EXPECT_EQ(MetadataEntry("mpris:length"), "int64 200000000");
    EXPECT_EQ(MetadataEntry("mpris:artUrl"), "");

    // The picture's records are encoded one after another into one buffer and sent together.
    std::vector<uint8_t> art;
    for (const CMsg& m : ArtAnswer("echo/02.flac", kArtTypePng, MakePng(64, 64)))
        EncodeMsg(m, art);
    ASSERT_TRUE(m_peer.Send(art));
    ASSERT_TRUE(PumpUntil([&] { return !MetadataEntry("mpris:artUrl").empty(); }));
    std::string url = MetadataEntry("mpris:artUrl");
    // The printed form has quotes around the string, so the prefix includes one, and substr(1,
    // size - 2) cuts both off.
    ASSERT_EQ(url.rfind("'file://", 0), 0u) << url;
    gchar* path = g_filename_from_uri(url.substr(1, url.size() - 2).c_str(), nullptr, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    g_free(path);
    EXPECT_TRUE(m_rig->m_pTransport->GetCoverArt()->HasPicture());

    // The desktop's own tool sees the same, where it is installed (scripts/install-deps.sh).
    gchar* playerctl = g_find_program_in_path("playerctl");
    const bool havePlayerctl = playerctl != nullptr;
    g_free(playerctl);
    // A missing tool fails the test without ending it, so the checks further down still run.
    if (!havePlayerctl) {
        ADD_FAILURE() << "playerctl is not installed";
    } else {
        ChildProcess tool;
        // The tool is a separate process and finds the private bus through its environment.
        ASSERT_TRUE(tool.Start({"playerctl", "--player=zandrel", "metadata", "--format",
                                "{{title}}|{{artist}}|{{album}}|{{mpris:length}}|{{mpris:artUrl}}"},
                               {{"DBUS_SESSION_BUS_ADDRESS", m_bus.Address()}}));
        std::optional<std::string> line;
        // The service answers on this thread's loop while the tool waits.
        for (int i = 0; i < 500 && !line; ++i) {
            PumpFor(10);
            // Reads with a short timeout, since a long blocking read would stop the loop that has
            // to answer the tool. The 500 rounds allow a little over five seconds.
            line = tool.ReadLine(1);
        }
        ASSERT_TRUE(line);
        EXPECT_EQ(*line, "Echo Two|Echo|Echo Songs|200000000|" + url.substr(1, url.size() - 2));
    }

    // Shuffle and LoopStatus: read from the buttons, written as their records.
    EXPECT_FALSE(BoolProperty("Shuffle"));
    EXPECT_EQ(StringProperty(kPlayer, "LoopStatus"), "None");
    // The record carries no on or off value; it works like a press of the button. The property
    // turns true once the server reports the new state, whose first number is shuffle and second
    // repeat.
    std::vector<CMsg> got =
        RecordsAfter([&] { EXPECT_TRUE(m_bus.SetProperty(kName, kPlayer, "Shuffle", g_variant_new_boolean(TRUE))); }, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(IsCommand(got[0], MSG_PLAYER_COMMAND, PLAYER_SHUFFLE, 0));
    Report(MSG_REPEAT_SHUFFLE, 1, 0);
    EXPECT_TRUE(BoolProperty("Shuffle"));
    got = RecordsAfter(
        [&] { EXPECT_TRUE(m_bus.SetProperty(kName, kPlayer, "LoopStatus", g_variant_new_string("Playlist"))); }, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(IsCommand(got[0], MSG_PLAYER_COMMAND, PLAYER_REPEAT, 0));
    Report(MSG_REPEAT_SHUFFLE, 1, 1);
    EXPECT_EQ(StringProperty(kPlayer, "LoopStatus"), "Playlist");
    // An unknown loop mode is refused with an error and must not reach the peer.
    got = RecordsAfter(
        [&] { EXPECT_FALSE(m_bus.SetProperty(kName, kPlayer, "LoopStatus", g_variant_new_string("Sometimes"))); }, 1);
    EXPECT_TRUE(got.empty());

    // The list emptied (as by "mpc clear"): nothing is named, nothing scrolls the old title.
    Report(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, "<ZNuItems id=\"m2\"/>"));
    Report(MSG_STOPPED, 0, 0);
    EXPECT_EQ(MetadataEntry("xesam:title"), "");
    EXPECT_EQ(MetadataEntry("mpris:artUrl"), "");
    // The track id stays present even with no track; MPRIS reserves this path for that case.
    EXPECT_EQ(MetadataEntry("mpris:trackid"), "objectpath '/org/mpris/MediaPlayer2/TrackList/NoTrack'");
    EXPECT_FALSE(BoolProperty("CanGoNext"));
    EXPECT_EQ(m_rig->m_pTransport->GetMarquee()->GetText(), kMarqueeStartText);
    EXPECT_FALSE(m_rig->m_pTransport->GetCoverArt()->HasPicture());
}

// A remote must not pause the PC's player because the laptop goes to sleep.
TEST_F(MprisPlayer, PausesAreIgnoredWhileTheComputerPreparesToSleep)
{
    SessionBus system; // plays the system bus, where logind speaks
    ASSERT_TRUE(system.Started());
    // The client takes logind's name so that the signal it emits comes from the sender the name
    // stands for.
    const guint owner = g_bus_own_name_on_connection(system.Client(), "org.freedesktop.login1",
                                                     G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return system.HasOwner("org.freedesktop.login1"); }));
    m_player->WatchSleep(system.Address());
    // D-Bus does not keep signals for late subscribers, so the watch must be in place before the
    // first one is emitted.
    ASSERT_TRUE(PumpUntil([&] { return m_player->IsWatchingSleep(); }));
    // While playing, Pause and Stop would normally send a record, so their silence below comes
    // from the sleep state.
    Report(MSG_PLAYING, 10, 200);

    auto sleep = [&](bool start) {
        g_dbus_connection_emit_signal(system.Client(), nullptr, "/org/freedesktop/login1",
                                      "org.freedesktop.login1.Manager", "PrepareForSleep",
                                      g_variant_new("(b)", start ? TRUE : FALSE), nullptr);
        // The signal travels on another bus than the method calls, so without this wait a call
        // could overtake it. The ASSERT leaves just the lambda, not the test.
        ASSERT_TRUE(PumpUntil([&] { return m_player->IsAsleep() == start; }));
    };
    sleep(true);
    // The calls still succeed on the bus; they are dropped without an error to the caller.
    for (const char* method : {"Pause", "PlayPause", "Stop"})
        EXPECT_TRUE(RecordsAfter([&] { EXPECT_TRUE(m_bus.CallVoid(kName, kPlayer, method)); }, 1).empty()) << method;
    // What the user asks for otherwise still goes through.
    std::vector<CMsg> got = RecordsAfter([&] { EXPECT_TRUE(m_bus.CallVoid(kName, kPlayer, "Next")); }, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(IsCommand(got[0], MSG_PLAYER_COMMAND, PLAYER_NEXT, 0));

    sleep(false);
    // No report has come since, so the player still counts as playing and Pause has something to
    // do.
    got = RecordsAfter([&] { EXPECT_TRUE(m_bus.CallVoid(kName, kPlayer, "Pause")); }, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(IsCommand(got[0], MSG_PLAYER_COMMAND, PLAYER_PAUSE, 0));
    // Released while the connection it was taken on still exists; the local bus ends with the
    // test.
    g_bus_unown_name(owner);
}
