// What the MPD back end's readers make of replies no real MPD of ours sends: a scripted MPD on a
// Unix socket (tests/support/ScriptedMpd.h) answers as each case says, through libmpdclient.
#include "server/CMpdConnection.h"
#include "server/CMpdListing.h"
#include "server/CMpdStoredPlaylists.h"
#include "server/CMpdZones.h"
#include "server/CSimPlayer.h"
#include "server/ServerText.h"
#include "server/ZoneList.h"
#include "tests/support/ScriptedMpd.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zserver;

namespace {

class MpdReplies : public ::testing::Test
{
protected:
    static scriptedmpd::ScriptedMpd& Mpd()
    {
        static scriptedmpd::ScriptedMpd* mpd = [] {
            auto* m = new scriptedmpd::ScriptedMpd;
            m->Start("zandrel-tests");
            return m;
        }();
        return *mpd;
    }

    // A connection to the scripted MPD, which answers as `script` says.
    void Connect(const std::string& script)
    {
        Mpd().SetScript(script, "0.23.12");
        std::string error;
        ASSERT_TRUE(MpdAddress::Parse(Mpd().Path(), m_address, error));
        ASSERT_TRUE(m_mpd.Connect(m_address, 5000, true, error)) << error;
    }

    void TearDown() override
    {
        m_mpd.Close();
        Mpd().SetScript({}, "0.23.12");
    }

    MpdAddress m_address;
    CMpdConnection m_mpd;
};

} // namespace

TEST_F(MpdReplies, ASaveWhoseConnectionBreaksFailsWithoutTouchingTheClosedConnection)
{
    struct Case
    {
        const char* name;
        const char* rm; // the answer to the removal of the old playlist
        bool connected; // the connection stays
    };
    const Case cases[] = {
        {"broken line", "Ooutputenabled: t_begin", false},
        {"closed without an answer", "", false},
        {"refused", "ACK [50@0] {rm} No such playlist\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connect(std::string("> listplaylists\nplaylist: Mix\nOK\n> rm \"Mix\"\n") + c.rm +
                (c.connected ? "> listplaylists\nplaylist: Mix\nOK\n" : ""));
        CMpdStoredPlaylists stored;
        ASSERT_TRUE(stored.Refresh(m_mpd));
        ASSERT_EQ(stored.Refs().size(), 1u);
        const CSavedPlaylists::SaveResult r = stored.Save(m_mpd, "Mix", {"a/one.flac"});
        EXPECT_EQ(m_mpd.Open(), c.connected);
        EXPECT_EQ(r.ok, c.connected) << r.error;
        if (!r.ok) {
            EXPECT_NE(r.error.find("MPD could not save the playlist"), std::string::npos) << r.error;
        }
        TearDown();
    }
}

TEST_F(MpdReplies, AnOutputWithoutANameIsAZoneWithAnEmptyName)
{
    Connect("> outputs\noutputid: 0\noutputenabled: 1\noutputid: 1\noutputname: Den\noutputenabled: 0\nOK\n");
    CMpdZones zones;
    ASSERT_TRUE(zones.Refresh(m_mpd));
    EXPECT_EQ(ToUtf8(zones.Record().m_strText1), ":1:Den:0:");
}

TEST_F(MpdReplies, DurationsThatAreNoLengthOfASongAreUnknown)
{
    Connect("> playlistinfo \"0:5\"\n"
            "file: a.flac\nduration: 3e33\n"
            "file: b.flac\nduration: inf\n"
            "file: c.flac\nTime: 99999999999\n"
            "file: d.flac\nduration: nan\nTime: -5\n"
            "file: e.flac\nduration: 241.6\n"
            "OK\n");
    std::vector<MpdSong> songs;
    ASSERT_TRUE(CMpdListing(m_address, 5000, m_mpd).Queue(5, songs));
    ASSERT_EQ(songs.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(songs[i].duration, -1) << songs[i].uri;
    EXPECT_EQ(songs[4].duration, 242);
}

TEST_F(MpdReplies, AQueueLengthBeyondWhatMpdListsEndsWithItsLastPart)
{
    // MPD says four billion songs and lists two: two songs, two commands, no four-billion
    // element list.
    Connect("> playlistinfo \"0:2000\"\nfile: a.flac\nfile: b.flac\nOK\n");
    std::vector<MpdSong> songs;
    ASSERT_TRUE(CMpdListing(m_address, 5000, m_mpd).Queue(4000000000u, songs));
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[1].uri, "b.flac");
    EXPECT_EQ(Mpd().Commands(), 3u); // the two tag commands of the connection, and the one part
}

TEST(SimZones, NamesFromTheCommandLineBecomeValidText)
{
    // --zones in another encoding than UTF-8, with a control character: clients get every zone.
    CSimPlayer player("t");
    player.SetZones(ParseZoneList("K\xfc" "che:1:Pa\x01tio:0:"), {});
    ASSERT_EQ(player.Zones().size(), 2u);
    EXPECT_EQ(player.Zones()[0].name, "K\xef\xbf\xbd" "che");
    EXPECT_EQ(player.Zones()[1].name, "Pa tio");
    EXPECT_EQ(player.CurrentZone(), player.Zones()[0].name);
    EXPECT_EQ(ToUtf8(ToWx(FormatZoneList(player.Zones()))), "K\xef\xbf\xbd" "che:1:Pa tio:0:");
}
