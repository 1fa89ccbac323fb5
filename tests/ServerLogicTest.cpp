// What the stand-in server answers, record by record, without sockets.
#include "link/ArtImage.h"
#include "link/MsgCodes.h"
#include "server/CServerLogic.h"
#include "server/DemoCover.h"
#include "server/DemoLibrary.h"
#include "server/PlaylistXml.h"
#include "server/ServerText.h"
#include "server/TrackKey.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <wx/base64.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>

using namespace zserver;
using namespace std::chrono_literals;

namespace {
// The logic takes the time as an argument, so a test reaches the end of a track by adding seconds
// to this value instead of sleeping.
const TimePoint kNow = TimePoint{} + std::chrono::seconds(5000);

// A parse error fails the test but does not stop it: whatever pugixml made of the text comes back,
// and lookups of what is absent yield empty nodes and attributes. load_buffer copies its input, so
// the document outlives the local UTF-8 string.
pugi::xml_document Parse(const wxString& text)
{
    pugi::xml_document doc;
    const std::string utf8 = ToUtf8(text);
    EXPECT_TRUE(doc.load_buffer(utf8.data(), utf8.size())) << utf8.substr(0, 200);
    return doc;
}

// Gives the first record with the code, or null. The pointer leads into the caller's records, so
// they have to be kept in a variable for as long as it is used.
const CMsg* Find(const Records& records, int code)
{
    for (const CMsg& m : records)
        if (m.m_nCode == code)
            return &m;
    return nullptr;
}

// What a client keeps of the current playlist when it follows the rows rules: trims from the
// end on 1005, writes rows by index on 1060 (appending beyond the end), and drops everything
// when 1090 announces a stamp other than its own.
struct ClientRows
{
    std::vector<std::string> rows;
    // The stamp a client starts with. A server whose stamp were also "1" would not make a new
    // client fetch the list, which is why the connect test checks that it differs.
    std::string stamp = "1";
    // Set by a foreign stamp and not cleared by Apply: a test resets it after fetching, and can
    // then see whether a later edit forced another fetch.
    bool mustFetch = false;

    void Apply(const CMsg& m)
    {
        // In the server's record the value is a count of rows to drop from the end, while in a
        // request with the same code it is the index to remove. Removing row 1 of six thus arrives
        // as a trim by one, and the rows that moved up are rewritten by the playlist record.
        if (m.m_nCode == MSG_REMOVE_ITEM) {
            for (int n = m.m_nValue1; n > 0 && !rows.empty(); --n)
                rows.pop_back();
        } else if (m.m_nCode == MSG_PLAYLIST_CONTENT) {
            // The stamp comes with the rows, so a stamps record that follows with the same value
            // leaves them alone.
            const pugi::xml_document doc = Parse(m.m_strText1);
            const pugi::xml_node root = doc.child("ZNuItems");
            stamp = root.attribute("id").value();
            for (const pugi::xml_node n : root.children()) {
                // An index within the rows overwrites and one beyond them appends, whatever its
                // number: with five rows, index 5 lands where it belongs, but index 9 would also
                // become row 5. New rows therefore have to come in ascending order without gaps.
                const std::size_t i = static_cast<std::size_t>(std::strtol(n.attribute("id").value(), nullptr, 10));
                if (i < rows.size())
                    rows[i] = n.attribute("title").value();
                else
                    rows.push_back(n.attribute("title").value());
            }
        } else if (m.m_nCode == MSG_STATE_STAMPS && ToUtf8(m.m_strText2) != stamp) {
            // The old stamp is kept on purpose of the rule: only a playlist record brings a new
            // one, so further stamps records keep asking for a fetch until the list has arrived.
            rows.clear();
            mustFetch = true;
        }
    }
    // The order counts: if the stamps were applied before the playlist record that carries the
    // same stamp, the rows would be dropped and a fetch asked for.
    void Apply(const Records& records)
    {
        for (const CMsg& m : records)
            Apply(m);
    }
};

// Gives the server's entries in the form the playlist record uses for its title attribute, so that
// they compare directly with ClientRows. The cast is there to call Player() on a const logic; the
// loop only reads.
std::vector<std::string> ServerRows(const CServerLogic& logic)
{
    std::vector<std::string> rows;
    for (const PlaylistEntry& e : const_cast<CServerLogic&>(logic).Player().Playlist().Entries())
        rows.push_back(e.DisplayText());
    return rows;
}

// GoogleTest makes a new fixture object for each test, so playlist edits, saves and playback do
// not carry over from one test to the next.
class ServerLogicTest : public ::testing::Test
{
public:
    ServerLogicTest() : logic(MakeDemoLibrary(), CSavedPlaylists(), "t", false)
    {
        // Set on the player directly, so no records arise from it. The tests below count on these
        // six entries, with indexes 0 to 5.
        logic.Player().SetPlaylist(logic.Library().FirstTracks(6));
    }

    // The time stands still across calls, so a track started in a test does not end between two
    // requests.
    Records Do(const CMsg& msg) { return logic.Handle(msg, kNow); }

    // Returns the first record of the answer, the save's report: its first value is 0 on success
    // and its second is the playlist's number. With no answer the test fails and an empty record
    // comes back, so callers can still read its members.
    CMsg Save(const std::string& title, const std::vector<PlaylistItem>& items)
    {
        const Records r = Do(CMsg(MSG_SAVE_PLAYLIST, 0, 0, ToWx(WritePlaylistXml(items)), ToWx(title)));
        EXPECT_FALSE(r.empty());
        return r.empty() ? CMsg() : r.front();
    }

    CServerLogic logic;
};
} // namespace

TEST_F(ServerLogicTest, AConnectAnnouncesTheExtensionsThenTheStampsThenTheState)
{
    logic.AddExtension("web");
    logic.AddExtension("web");
    const Records r = logic.OnConnect(kNow);
    // An assertion that ends the test, because the lines below index the first three records.
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0].m_nCode, MSG_EXTENSIONS);
    EXPECT_EQ(r[0].m_nValue1, 1);
    EXPECT_EQ(r[0].m_nValue2, 0);
    // Every capability once, one space apart; one added twice is announced once.
    const std::vector<std::string> names = logic.Extensions();
    EXPECT_EQ(std::count(names.begin(), names.end(), "web"), 1);
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    EXPECT_EQ(ToUtf8(r[0].m_strText1), joined);
    EXPECT_EQ(r[0].m_strText2, "");
    EXPECT_EQ(r[1].m_nCode, MSG_STATE_STAMPS);
    EXPECT_EQ(ToUtf8(r[1].m_strText1), logic.LibraryId());
    EXPECT_EQ(ToUtf8(r[1].m_strText2), logic.Player().Playlist().Stamp());
    EXPECT_NE(ToUtf8(r[1].m_strText2), "1"); // a client's initial stamp
    // The rest of the state is looked up by code, so its order is left open here.
    EXPECT_NE(Find(r, MSG_VOLUME_BALANCE), nullptr);
    EXPECT_NE(Find(r, MSG_ZONE_LIST), nullptr);
    EXPECT_NE(Find(r, MSG_STOPPED), nullptr);
}

std::vector<int> Codes(const Records& records)
{
    std::vector<int> codes;
    for (const CMsg& m : records)
        codes.push_back(m.m_nCode);
    return codes;
}

TEST_F(ServerLogicTest, OtherClientsHearTheChangesButNotTheAnswers)
{
    struct Case
    {
        const char* name;
        CMsg msg;
        std::vector<int> others; // codes; the asker's own are checked to contain them in order
    };
    // The cases run in turn on one logic, so their order matters. Playback starts at entry 0;
    // removing index 5 then leaves five entries and the current index as it was, which is why no
    // index record is expected, and the move from 2 to 3 still lies within the list.
    const std::vector<Case> cases = {
        {"refresh", CMsg(MSG_REFRESH, 0, 0), {}},
        {"playlist", CMsg(MSG_GET_PLAYLIST, 0, 0), {}},
        {"library", CMsg(MSG_LIBRARY, 0, 0), {}},
        {"artist", CMsg(MSG_GET_ARTIST, 0, 0, ToWx(logic.Library().Artists()[0].name)), {}},
        {"artist for the editor", CMsg(MSG_GET_ARTIST_FOR_EDITOR, 3, 0, ToWx(logic.Library().Artists()[0].name)), {}},
        {"save", CMsg(MSG_SAVE_PLAYLIST, 0, 0, ToWx(WritePlaylistXml({{"a", "b", "c"}})), "Keep"), {MSG_STATE_STAMPS}},
        {"failed save", CMsg(MSG_SAVE_PLAYLIST, 0, 0, "<Playlist/>", "Empty"), {}},
        {"play", CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0), {MSG_CURRENT_INDEX, MSG_STREAM_FORMAT, MSG_PLAYING}},
        {"volume", CMsg(MSG_SLIDER_VALUE, 12, SLIDER_VOLUME), {MSG_VOLUME_BALANCE}},
        {"equalizer", CMsg(MSG_EQ_VALUE, 40, 2), {MSG_EQ_VALUE}},
        {"automatic refresh", CMsg(MSG_AUTO_REFRESH, 1, 2000), {MSG_AUTO_REFRESH}},
        {"remove", CMsg(MSG_REMOVE_ITEM, 5, 0), {MSG_REMOVE_ITEM, MSG_PLAYLIST_CONTENT, MSG_STATE_STAMPS}},
        {"move", CMsg(MSG_MOVE_ITEM, 2, 3), {MSG_PLAYLIST_CONTENT, MSG_STATE_STAMPS}},
        {"unknown code", CMsg(4242, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Records others;
        const Records mine = logic.Handle(c.msg, kNow, &others);
        EXPECT_EQ(Codes(others), c.others);
        // Whatever the others hear, the asker hears too, with the same values and in the
        // same order.
        std::size_t k = 0;
        // Walks the asker's records once and advances k at each match with the next record
        // expected. For the save, the asker gets the report, the library update and the stamps,
        // while the others get the stamps only: k stays 0 for two records and becomes 1 at the
        // third. A missing or misplaced record leaves k short of the size.
        for (const CMsg& m : mine)
            if (k < others.size() && m.m_nCode == others[k].m_nCode && m.m_nValue1 == others[k].m_nValue1 &&
                m.m_strText1 == others[k].m_strText1 && m.m_strText2 == others[k].m_strText2)
                ++k;
        EXPECT_EQ(k, others.size());
    }
}

TEST_F(ServerLogicTest, ATrackEndBeforeARequestIsHeardByEveryone)
{
    ASSERT_FALSE(logic.Handle(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0), kNow).empty());
    const int length = logic.Player().Playlist().At(0).length;
    Records others;
    // One second past the end of entry 0. The logic has to bring playback up to date before it
    // answers, so the asker gets the track change first and the library last, while the others get
    // the track change alone.
    const Records mine = logic.Handle(CMsg(MSG_LIBRARY, 0, 0), kNow + std::chrono::seconds(length) + 1s, &others);
    EXPECT_EQ(Codes(others), (std::vector<int>{MSG_CURRENT_INDEX, MSG_STREAM_FORMAT, MSG_PLAYING}));
    EXPECT_EQ(Codes(mine), (std::vector<int>{MSG_CURRENT_INDEX, MSG_STREAM_FORMAT, MSG_PLAYING, MSG_LIBRARY}));
    // The player has gone from entry 0 to entry 1.
    EXPECT_EQ(others[0].m_nValue1, 1);
}

TEST_F(ServerLogicTest, ATrackEndFoundWhenAClientConnectsIsHeardByTheOthers)
{
    ASSERT_FALSE(logic.Handle(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0), kNow).empty());
    const int length = logic.Player().Playlist().At(0).length;
    Records others;
    // Connecting advances playback as a request does, but the change is reported to the others
    // only: the newcomer's records open with its greeting, and the state is already that of entry
    // 1.
    const Records mine = logic.OnConnect(kNow + std::chrono::seconds(length) + 1s, &others);
    EXPECT_EQ(Codes(others), (std::vector<int>{MSG_CURRENT_INDEX, MSG_STREAM_FORMAT, MSG_PLAYING}));
    ASSERT_GE(mine.size(), 2u);
    EXPECT_EQ(mine[0].m_nCode, MSG_EXTENSIONS);
    EXPECT_EQ(mine[1].m_nCode, MSG_STATE_STAMPS);
    EXPECT_EQ(logic.Player().CurrentIndex(), 1);
}

TEST_F(ServerLogicTest, TheCurrentPlaylistComesWithItsStampAndTheCurrentIndex)
{
    const Records r = Do(CMsg(MSG_GET_PLAYLIST, 0, 0));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].m_nCode, MSG_CURRENT_INDEX);
    const pugi::xml_document doc = Parse(r[0].m_strText1);
    const pugi::xml_node root = doc.child("ZNuItems");
    EXPECT_EQ(root.attribute("id").value(), logic.Player().Playlist().Stamp());
    int i = 0;
    for (const pugi::xml_node n : root.children()) {
        // The default of -1 makes a row without an id fail; a default of 0 would let the first row
        // pass without one.
        EXPECT_EQ(n.attribute("id").as_int(-1), i);
        EXPECT_EQ(n.attribute("title").value(), logic.Player().Playlist().At(i).DisplayText());
        ++i;
    }
    // Needed beside the checks in the loop, which would all pass on a list without rows.
    EXPECT_EQ(i, 6);
}

TEST_F(ServerLogicTest, TheWholeLibraryLeavesSomeAlbumsToBeAskedFor)
{
    const Records r = Do(CMsg(MSG_LIBRARY, 0, 0));
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].m_nCode, MSG_LIBRARY);
    const pugi::xml_document doc = Parse(r[0].m_strText1);
    const pugi::xml_node root = doc.document_element();
    EXPECT_EQ(root.attribute("id").value(), logic.LibraryId());
    ASSERT_TRUE(root.child("Playlists"));
    int artists = 0, full = 0, empty = 0, tracks = 0;
    bool nonAscii = false;
    for (const pugi::xml_node a : root.child("Music").children("Artist")) {
        ++artists;
        // Looks for a byte of a multi-byte UTF-8 character. The cast matters where char is signed:
        // there the byte 0xC3 would be negative and never reach 0x80.
        for (const char* p = a.attribute("name").value(); *p; ++p)
            nonAscii |= static_cast<unsigned char>(*p) >= 0x80;
        for (const pugi::xml_node b : a.children("Album")) {
            // An album without tracks is counted as empty: it is one the client has to ask for by
            // artist.
            const auto n = std::distance(b.children("Track").begin(), b.children("Track").end());
            tracks += static_cast<int>(n);
            (n > 0 ? full : empty) += 1;
            for (const pugi::xml_node t : b.children("Track"))
                EXPECT_STRNE(t.attribute("trk").value(), "");
        }
    }
    EXPECT_GE(artists, 20);
    EXPECT_GT(full, 0);
    EXPECT_GT(empty, 0);
    EXPECT_GE(logic.Library().TrackCount(), 300u);
    // Follows from the empty albums: the tracks that were sent must be fewer than the library
    // holds.
    EXPECT_LT(static_cast<std::size_t>(tracks), logic.Library().TrackCount());
    EXPECT_TRUE(nonAscii);
}

TEST(ServerLogicLazy, TheLazyLibraryHasNoTracksButTheArtistAnswersDo)
{
    // The last argument, false in the fixture, makes the library answer list albums without their
    // tracks.
    CServerLogic logic(MakeDemoLibrary(), CSavedPlaylists(), "t", true);
    // The records are a temporary that lasts until the end of this statement, which is enough
    // because the parsed document keeps its own copy of the text.
    const pugi::xml_document doc = Parse(logic.Handle(CMsg(MSG_LIBRARY, 0, 0), kNow).at(0).m_strText1);
    EXPECT_FALSE(doc.select_node("//Track"));
    EXPECT_TRUE(doc.select_node("//Album"));
    const std::string name = logic.Library().Artists().at(3).name;
    const Records r = logic.Handle(CMsg(MSG_GET_ARTIST, 0, 0, ToWx(name)), kNow);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(Parse(r[0].m_strText2).select_node("/Artist/Album/Track"));
}

TEST_F(ServerLogicTest, ArtistAnswersCarryEveryAlbumWithTracks)
{
    const LibArtist& artist = logic.Library().Artists().at(2);
    for (const int code : {MSG_GET_ARTIST, MSG_GET_ARTIST_FOR_EDITOR}) {
        SCOPED_TRACE(code);
        // 17 is an arbitrary mark: the editor's answer returns it, and the plain answer carries 0
        // in its place.
        const Records r = Do(CMsg(code, 17, 0, ToWx(artist.name)));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].m_nCode, code == MSG_GET_ARTIST ? MSG_ARTIST_DATA : MSG_ARTIST_FOR_EDITOR);
        EXPECT_EQ(r[0].m_nValue1, code == MSG_GET_ARTIST ? 0 : 17);
        EXPECT_EQ(ToUtf8(r[0].m_strText1), artist.name);
        const pugi::xml_document doc = Parse(r[0].m_strText2);
        const pugi::xml_node root = doc.document_element();
        EXPECT_STREQ(root.name(), "Artist");
        EXPECT_EQ(root.attribute("name").value(), artist.name);
        std::size_t albums = 0;
        for (const pugi::xml_node b : root.children("Album")) {
            EXPECT_TRUE(b.first_child()) << b.attribute("title").value();
            ++albums;
        }
        // Compared with the server's own count, since an album left out of the answer would not be
        // noticed in the loop.
        EXPECT_EQ(albums, artist.albums.size());
    }
    // An unknown artist gets no answer at all, not an empty one.
    EXPECT_TRUE(Do(CMsg(MSG_GET_ARTIST, 0, 0, "Nobody")).empty());
}

TEST_F(ServerLogicTest, AnEditorPlaylistReplacesOrExtendsThePlayersList)
{
    const LibArtist& a = logic.Library().Artists().at(1);
    const LibTrack& t = a.albums.at(0).tracks.at(2);
    // The first item is a real track of the library and the second matches none. Its ampersand,
    // quotes and angle brackets also check that the title survives being written as XML and read
    // back.
    const std::string xml = WritePlaylistXml({{t.title, a.name, a.albums[0].title}, {"Unknown & \"odd\" <one>", "X", "Y"}});
    const std::string before = logic.Player().Playlist().Stamp();
    Records r = Do(CMsg(MSG_PLAY_LIST, 0, 0, ToWx(xml)));
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().m_nCode, MSG_STATE_STAMPS);
    EXPECT_NE(ToUtf8(r.back().m_strText2), before);
    ASSERT_EQ(logic.Player().Playlist().Size(), 2);
    // The length is looked up in the library; -1 marks the entry that was not found there.
    EXPECT_EQ(logic.Player().Playlist().At(0).length, t.length);
    EXPECT_EQ(logic.Player().Playlist().At(1).length, -1);

    // Starts without rows, as a client does, and builds them from the server's record alone.
    ClientRows client;
    client.Apply(Do(CMsg(MSG_GET_PLAYLIST, 0, 0)));
    EXPECT_EQ(client.rows, ServerRows(logic));
    EXPECT_EQ(client.rows.at(1), "X - Unknown & \"odd\" <one>");

    // A second value of 1 appends where 0 replaces: two entries and the same two again make four.
    r = Do(CMsg(MSG_PLAY_LIST, 0, 1, ToWx(xml)));
    EXPECT_EQ(logic.Player().Playlist().Size(), 4);
    // Loading equal content again still renews the stamp: the client has emptied its rows.
    const std::string stamp = logic.Player().Playlist().Stamp();
    Do(CMsg(MSG_PLAY_LIST, 0, 0, ToWx(xml)));
    EXPECT_NE(logic.Player().Playlist().Stamp(), stamp);
}

TEST_F(ServerLogicTest, ABadPlaylistTextChangesNothing)
{
    // An empty text, one cut off inside a tag, a well-formed document with the wrong root, and
    // plain text: each is refused without an answer and leaves a reason in LastProblem().
    const std::vector<std::string> texts = {"", "<Playlist><Item", "<Other><Item title=\"a\"/></Other>", "not xml"};
    const std::string stamp = logic.Player().Playlist().Stamp();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Do(CMsg(MSG_PLAY_LIST, 0, 0, ToWx(text))).empty());
        EXPECT_FALSE(logic.LastProblem().empty());
    }
    // The text is good this time, but 2 is neither replace (0) nor append (1).
    EXPECT_TRUE(Do(CMsg(MSG_PLAY_LIST, 0, 2, "<Playlist><Item title=\"a\"/></Playlist>")).empty());
    // An unchanged stamp matters as much as unchanged rows, because a new one would make clients
    // fetch the list again.
    EXPECT_EQ(logic.Player().Playlist().Stamp(), stamp);
    EXPECT_EQ(logic.Player().Playlist().Size(), 6);
}

TEST_F(ServerLogicTest, RemovingAndMovingKeepTheClientsRowsEqualToTheServers)
{
    ClientRows client;
    client.Apply(logic.OnConnect(kNow));
    // The server's stamp differs from the client's first one, so connecting alone must ask for the
    // list.
    ASSERT_TRUE(client.mustFetch);
    client.Apply(Do(CMsg(MSG_GET_PLAYLIST, 0, 0)));
    client.mustFetch = false;
    // Playing row 3 lets the edits below fall before, after and on the current entry.
    Do(CMsg(MSG_PLAY_ITEM, 3, 0));

    // The list shrinks from six rows to 5, 4, 4, 4, 3, 2, 1 and 0, so each index is valid when its
    // turn comes. The playing entry goes from row 3 to 3, 2, 2, 3 and 2, and the sixth edit then
    // removes it. The last edit empties the list.
    const std::vector<CMsg> edits = {
        CMsg(MSG_REMOVE_ITEM, 5, 0), CMsg(MSG_REMOVE_ITEM, 1, 0), CMsg(MSG_MOVE_ITEM, 0, 1),
        CMsg(MSG_MOVE_ITEM, 2, 3),   CMsg(MSG_REMOVE_ITEM, 0, 0), CMsg(MSG_REMOVE_ITEM, 2, 0),
        CMsg(MSG_REMOVE_ITEM, 0, 0), CMsg(MSG_REMOVE_ITEM, 0, 0),
    };
    for (const CMsg& edit : edits) {
        SCOPED_TRACE(testing::Message() << edit.m_nCode << " " << edit.m_nValue1);
        const Records r = Do(edit);
        ASSERT_FALSE(r.empty());
        client.Apply(r);
        // The records of an edit have to be enough by themselves: the playlist record brings the
        // new stamp before the stamps record names it, so no fetch is needed.
        EXPECT_FALSE(client.mustFetch);
        EXPECT_EQ(client.rows, ServerRows(logic));
        EXPECT_EQ(client.stamp, logic.Player().Playlist().Stamp());
        // Not each edit moves the current entry, so the index record may be absent; when it comes,
        // it has to agree with the player.
        const CMsg* index = Find(r, MSG_CURRENT_INDEX);
        if (index) {
            EXPECT_EQ(index->m_nValue1, logic.Player().CurrentIndex());
        }
    }
    EXPECT_TRUE(client.rows.empty());
}

TEST_F(ServerLogicTest, TheCurrentEntryFollowsItsRow)
{
    Do(CMsg(MSG_PLAY_ITEM, 3, 0));
    const std::string playing = logic.Player().Playlist().At(3).DisplayText();
    // The entry at 2 trades places with the playing one at 3, so playback is now on row 2 although
    // the playing track did not change.
    Do(CMsg(MSG_MOVE_ITEM, 2, 3));
    EXPECT_EQ(logic.Player().CurrentIndex(), 2);
    // A removal before the playing row shifts it up once more, from 2 to 1.
    Do(CMsg(MSG_REMOVE_ITEM, 0, 0));
    EXPECT_EQ(logic.Player().CurrentIndex(), 1);
    EXPECT_EQ(logic.Player().Playlist().At(1).DisplayText(), playing);
    EXPECT_EQ(logic.Player().State(), PlayState::Playing);
    // Removing the playing entry stops on the one that took its place.
    const Records r = Do(CMsg(MSG_REMOVE_ITEM, 1, 0));
    EXPECT_EQ(logic.Player().State(), PlayState::Stopped);
    ASSERT_NE(Find(r, MSG_STOPPED), nullptr);
    // The index number stays 1, but it now means the entry that followed the removed one.
    EXPECT_EQ(Find(r, MSG_CURRENT_INDEX)->m_nValue1, 1);
}

TEST_F(ServerLogicTest, ASavedPlaylistIsListedAndLoadsByItsNumber)
{
    const std::string libraryId = logic.LibraryId();
    const std::vector<PlaylistItem> items = {{"One", "Ann", "X"}, {"Two & Three", "Bö", "Y"}};
    const Records r = Do(CMsg(MSG_SAVE_PLAYLIST, 0, 0, ToWx(WritePlaylistXml(items)), "Road trip"));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].m_nCode, MSG_PLAYLIST_SAVED);
    EXPECT_EQ(r[0].m_nValue1, 0);
    // The number the server gave the playlist; loading and the library's list both refer to it.
    const int id = r[0].m_nValue2;
    EXPECT_GT(id, 0);
    EXPECT_EQ(ToUtf8(r[0].m_strText1), "Road trip");
    // The client has listed the save itself: an update that adds nothing brings the new
    // library id, so the stamps that follow ask for nothing.
    EXPECT_EQ(r[1].m_nCode, MSG_LIBRARY_UPDATE);
    const pugi::xml_document update = Parse(r[1].m_strText1);
    // The paths accept any name for the root element and require both sections to be present; the
    // two checks after the next show that they are empty.
    EXPECT_TRUE(update.select_node("/*/Music"));
    EXPECT_TRUE(update.select_node("/*/Playlists"));
    EXPECT_FALSE(update.select_node("//Artist"));
    EXPECT_FALSE(update.select_node("/*/Playlists/*"));
    EXPECT_EQ(r[2].m_nCode, MSG_STATE_STAMPS);
    EXPECT_NE(ToUtf8(r[2].m_strText1), libraryId);
    // The stamps name the library id that the update has just delivered, so a client that took the
    // update finds itself current.
    EXPECT_EQ(r[2].m_strText1, r[1].m_strText2);

    const pugi::xml_document doc = Parse(Do(CMsg(MSG_LIBRARY, 0, 0)).at(0).m_strText1);
    const pugi::xml_node listed = doc.document_element().child("Playlists").first_child();
    EXPECT_STREQ(listed.attribute("title").value(), "Road trip");
    EXPECT_EQ(listed.attribute("id").as_int(), id);

    EXPECT_FALSE(Do(CMsg(MSG_LOAD_SAVED_PLAYLIST, id, 0)).empty());
    ASSERT_EQ(logic.Player().Playlist().Size(), 2);
    EXPECT_EQ(logic.Player().Playlist().At(1).title, "Two & Three");
    // As with an editor's list, a second value of 1 appends: two entries become four.
    EXPECT_FALSE(Do(CMsg(MSG_LOAD_SAVED_PLAYLIST, id, 1)).empty());
    EXPECT_EQ(logic.Player().Playlist().Size(), 4);
    // A number nobody saved under gets no answer.
    EXPECT_TRUE(Do(CMsg(MSG_LOAD_SAVED_PLAYLIST, id + 1, 0)).empty());

    // The same title again is the same playlist; the library id moves on without an update,
    // so that the client fetches the whole library and drops the row it listed twice.
    const std::string afterFirst = logic.LibraryId();
    const Records overwrite = Do(CMsg(MSG_SAVE_PLAYLIST, 0, 0, ToWx(WritePlaylistXml({{"Only", "Ann", "X"}})), "Road trip"));
    // Only the report and the stamps this time, without the library update that a new title
    // brings.
    ASSERT_EQ(overwrite.size(), 2u);
    EXPECT_EQ(overwrite[0].m_nValue2, id);
    EXPECT_EQ(overwrite[1].m_nCode, MSG_STATE_STAMPS);
    EXPECT_NE(logic.LibraryId(), afterFirst);
    EXPECT_EQ(logic.SavedPlaylists().Count(), 1u);
    EXPECT_GT(Save("Other", items).m_nValue2, id);
}

TEST_F(ServerLogicTest, TitlesThatCannotBeSavedAreRefusedWithAReason)
{
    // An empty title, a blank one, two with control characters, and one a single character over
    // the limit of 200 that the accepted save below marks.
    const std::vector<std::string> titles = {"", "   ", "a\tb", "line\nbreak", std::string(201, 'x')};
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        const std::string libraryId = logic.LibraryId();
        const Records r = Do(CMsg(MSG_SAVE_PLAYLIST, 0, 0, ToWx(WritePlaylistXml({{"a", "b", "c"}})), ToWx(title)));
        // A refusal is the report alone: no stamps follow, because the library did not change.
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].m_nCode, MSG_PLAYLIST_SAVED);
        EXPECT_NE(r[0].m_nValue1, 0);
        EXPECT_EQ(ToUtf8(r[0].m_strText1), title);
        EXPECT_FALSE(r[0].m_strText2.empty());
        EXPECT_EQ(logic.LibraryId(), libraryId);
    }
    EXPECT_EQ(Save(std::string(200, 'x'), {{"a", "b", "c"}}).m_nValue1, 0);
    // A good title does not help a text that fails to parse, and the line after the next shows
    // that a well-formed playlist without items is refused as well.
    const CMsg broken = Do(CMsg(MSG_SAVE_PLAYLIST, 0, 0, "<Playlist>", "Fine")).at(0);
    EXPECT_NE(broken.m_nValue1, 0);
    EXPECT_NE(Do(CMsg(MSG_SAVE_PLAYLIST, 0, 0, "<Playlist/>", "Empty")).at(0).m_nValue1, 0);
}

TEST(SavedPlaylistFolder, FilesAreNamedByNumberAndReadBack)
{
    // The process id keeps runs that go on at the same time apart; the folder is cleared first in
    // case an earlier process with the same id left one behind.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zandrel-playlists-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // This store ends with the block, so what the second one knows can only come from the
        // files.
        CSavedPlaylists store;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(store.OpenFolder(dir.string(), error, warnings)) << error;
        // A title shaped like a path stays inside the file as text; the file itself is named by
        // its number.
        const auto r = store.Save("../../escape/me", {{"T", "A", "B"}});
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_TRUE(store.Save("Zwei Süße", {{"x & y", "A", "B"}, {"z", "A", "B"}}).ok);
        // The temporary stream closes at the end of the statement, so the cut-off file is complete
        // on disk before the folder is read again.
        std::ofstream(dir / "playlist-9.xml") << "<Playlist title=\"broken\"><Item";
        std::ofstream(dir / "notes.txt") << "ignored";
    }
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(dir))
        names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"notes.txt", "playlist-1.xml", "playlist-2.xml", "playlist-9.xml"}));
    // Two levels up is where the title would have led if it had been used as a path.
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path().parent_path() / "escape"));

    CSavedPlaylists again;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(again.OpenFolder(dir.string(), error, warnings));
    // The one warning is for the broken playlist-9.xml; notes.txt has no playlist name and is
    // passed over silently.
    EXPECT_EQ(warnings.size(), 1u);
    ASSERT_EQ(again.Count(), 2u);
    EXPECT_EQ(again.Find(1)->title, "../../escape/me");
    ASSERT_NE(again.Find(2), nullptr);
    EXPECT_EQ(again.Find(2)->title, "Zwei Süße");
    EXPECT_EQ(again.Find(2)->items.at(0).title, "x & y");
    // Counting goes on from the highest playlist that was read, 2, and the unreadable number 9
    // does not raise it.
    EXPECT_EQ(again.Save("new", {{"n", "", ""}}).id, 3);
    std::filesystem::remove_all(dir);
}

TEST(SavedPlaylistFolder, ASaveNeverWritesThroughALinkPlantedInTheFolder)
{
    // Links where a save's temporary or final file might be looked for, each pointing at a
    // file outside the folder that the server could write.
    const std::vector<std::string> planted = {"playlist-1.xml.tmp", "playlist-1.xml", ".playlist-1.xml.tmp",
                                              "playlist-2.xml.tmp"};
    TempDir tmp;
    const std::string victim = tmp / "victim.txt";
    WriteFileBytes(victim, "precious");
    const std::string dir = tmp / "lists";
    std::filesystem::create_directories(dir);
    for (const std::string& name : planted)
        std::filesystem::create_symlink(victim, dir + "/" + name);

    CSavedPlaylists store;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(store.OpenFolder(dir, error, warnings)) << error;
    // The link at playlist-1.xml reads as no playlist, so the first save gets number 1.
    for (int round = 0; round < 2; ++round) {
        // The first round has to replace the link standing at playlist-1.xml, and the second
        // overwrites the plain file that the first one left. The same title keeps the number 1 in
        // both.
        const auto r = store.Save("Mine", {{"T", "A", "B"}});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.id, 1);
    }
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    // is_symlink looks at the entry itself and does not follow it, so this tells a real file from
    // a link that leads to one.
    EXPECT_FALSE(std::filesystem::is_symlink(dir + "/playlist-1.xml"));
    EXPECT_NE(ReadFileBytes(dir + "/playlist-1.xml").find("title=\"Mine\""), std::string::npos);
    // Nothing else is left behind: the planted links other than the replaced one, and the file.
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(dir))
        names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    // In sorted order, where the name with a leading dot comes first.
    EXPECT_EQ(names, (std::vector<std::string>{".playlist-1.xml.tmp", "playlist-1.xml", "playlist-1.xml.tmp",
                                               "playlist-2.xml.tmp"}));
}

TEST(SavedPlaylistFolder, OnlyOurFileNamesCarryANumber)
{
    // 0 stands for a name that is not ours. A leading zero is refused, so 7 has a single spelling;
    // the longest number does not fit in a 32-bit int, and the case of the first letter counts.
    const std::vector<std::pair<std::string, int>> cases = {
        {"playlist-1.xml", 1},   {"playlist-42.xml", 42}, {"playlist-0.xml", 0},  {"playlist-07.xml", 0},
        {"playlist-.xml", 0},    {"playlist-1.xml.tmp", 0}, {"playlist-1a.xml", 0}, {"playlist-9999999999.xml", 0},
        {"Playlist-1.xml", 0},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(CSavedPlaylists::IdFromFileName(name), id) << name;
}

TEST(SavedPlaylistFolder, EntriesThatCannotBeLookedAtAreSkippedAndTheRestRead)
{
    // A link to itself at a playlist's name made the whole folder unreadable, and the server
    // refused to start.
    TempDir tmp;
    const std::string dir = tmp / "lists";
    std::filesystem::create_directories(dir);
    WriteFileBytes(dir + "/playlist-2.xml", "<Playlist id=\"2\" title=\"Kept\"><Item title=\"T\"/></Playlist>");
    // A relative target is resolved from the link's own folder, so this link leads to itself; the
    // next two lead to each other. Following any of them ends in an error instead of a file.
    std::filesystem::create_symlink("playlist-1.xml", dir + "/playlist-1.xml");
    std::filesystem::create_symlink("playlist-4.xml", dir + "/playlist-3.xml");
    std::filesystem::create_symlink("playlist-3.xml", dir + "/playlist-4.xml");

    CSavedPlaylists store;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(store.OpenFolder(dir, error, warnings)) << error;
    ASSERT_EQ(store.Count(), 1u);
    EXPECT_EQ(store.Find(2)->title, "Kept");
    // One warning each for the numbers 1, 3 and 4.
    EXPECT_EQ(warnings.size(), 3u);
}

TEST(ServerLibraryFile, ReadsTheLibraryShapeAndDropsEmptyAlbums)
{
    CServerLibrary lib;
    std::string error;
    // The second track has no length and the second album no tracks, which are the two gaps the
    // checks below look at.
    ASSERT_TRUE(lib.LoadXml("<Lib id=\"x\"><Music><Artist name=\"A&amp;B\"><Album title=\"Full\">"
                            "<Track title=\"t1\" trk=\"1\" length=\"61\"/><Track title=\"t2\" trk=\"2\"/></Album>"
                            "<Album title=\"Empty\"/></Artist></Music></Lib>",
                            error))
        << error;
    ASSERT_EQ(lib.Artists().size(), 1u);
    EXPECT_EQ(lib.Artists()[0].name, "A&B");
    ASSERT_EQ(lib.Artists()[0].albums.size(), 1u);
    EXPECT_EQ(lib.Artists()[0].albums[0].tracks[0].length, 61);
    // A track without a length is given a positive one, so -1 remains the mark of a track that was
    // not found.
    EXPECT_GT(lib.Artists()[0].albums[0].tracks[1].length, 0);
    EXPECT_EQ(lib.Resolve({"t1", "A&B", "Full"}).length, 61);
    // Title and artist match but the album does not, and that is enough for the track to count as
    // unknown.
    EXPECT_EQ(lib.Resolve({"t1", "A&B", "Other"}).length, -1);

    // Well-formed but without a Music section, while the next text is never closed; both loads
    // fail.
    EXPECT_FALSE(lib.LoadXml("<Lib><Playlists/></Lib>", error));
    EXPECT_FALSE(lib.LoadXml("<Lib><Music>", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(lib.Artists().size(), 1u); // a failed load keeps what was there
}

TEST_F(ServerLogicTest, TracksCarryTheirMetadataAndKeysAsExtraAttributes)
{
    EXPECT_EQ(logic.Extensions(), (std::vector<std::string>{"meta", "art"}));
    const Records r = Do(CMsg(MSG_GET_PLAYLIST, 0, 0));
    ASSERT_FALSE(r.empty());
    const pugi::xml_document doc = Parse(r[0].m_strText1);
    const PlaylistEntry& first = logic.Player().Playlist().At(0);
    const pugi::xml_node item = doc.child("ZNuItems").first_child();
    EXPECT_EQ(item.attribute("title").value(), first.DisplayText()); // what the original readers take
    // The title attribute holds the display text with the artist in it, so the bare title travels
    // under a name of its own.
    EXPECT_EQ(item.attribute("name").value(), first.title);
    EXPECT_EQ(item.attribute("artist").value(), first.artist);
    EXPECT_EQ(item.attribute("album").value(), first.album);
    EXPECT_EQ(item.attribute("duration").as_int(), first.length);
    EXPECT_EQ(item.attribute("key").value(), "demo:" + first.artist + "/" + first.album + "/" + first.title);

    // The library's tracks carry the same key and their length.
    const pugi::xml_document library = Parse(Do(CMsg(MSG_LIBRARY, 0, 0))[0].m_strText1);
    // Takes the first track that has a key; albums sent without tracks offer none.
    const pugi::xml_node track = library.select_node("//Track[@key]").node();
    ASSERT_TRUE(track);
    EXPECT_GT(track.attribute("duration").as_int(), 0);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(std::string(track.attribute("key").value()).rfind("demo:", 0), 0u);

    // A '/' inside a name cannot make two tracks share a key.
    EXPECT_NE(zserver::TrackKey("", "a/b", "c", "d"), zserver::TrackKey("", "a", "b/c", "d"));
    // A track with a file path is known by that path, and the names do not enter into its key.
    EXPECT_EQ(zserver::TrackKey("music/x.flac", "a", "b", "c"), "music/x.flac");
}

TEST_F(ServerLogicTest, CoverArtOfAKnownTrackComesInPartsAndOfAnUnknownOneAsMissing)
{
    const PlaylistEntry& first = logic.Player().Playlist().At(0);
    const wxString key = ToWx(zserver::TrackKey("", first.artist, first.album, first.title));
    Records others;
    const Records r = logic.Handle(CMsg(MSG_GET_ART, 0, 0, key), kNow, &others);
    EXPECT_TRUE(others.empty()); // the asker's alone
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0].m_nCode, MSG_ART_BEGIN);
    EXPECT_EQ(r[0].m_strText1, key);
    EXPECT_EQ(r[0].m_strText2, "image/png");
    std::string bytes;
    // Part 0 is the opening record, so the parts start at 1. Each is decoded by itself and
    // appended in the order received, which means that a part has to be complete base64 on its
    // own.
    for (std::size_t i = 1; i < r.size(); ++i) {
        ASSERT_EQ(r[i].m_nCode, MSG_ART_PART);
        const wxMemoryBuffer part = wxBase64Decode(r[i].m_strText2);
        bytes.append(static_cast<const char*>(part.GetData()), part.GetDataLen());
    }
    // The opening record announces the size of the whole image in bytes, which tells a client when
    // it has all the parts.
    EXPECT_EQ(bytes.size(), std::size_t(r[0].m_nValue1));
    const ArtHeader header = ReadArtHeader(bytes);
    EXPECT_EQ(header.format, ArtFormat::Png);
    EXPECT_EQ(header.width, zserver::kDemoCoverSize);

    // Albums of one title by two artists have covers of their own.
    EXPECT_NE(zserver::DrawDemoCover("Ann", "Blue"), zserver::DrawDemoCover("Bob", "Blue"));
    // The same names draw the same bytes again, so a cover does not change from one request to the
    // next.
    EXPECT_EQ(zserver::DrawDemoCover("Ann", "Blue"), zserver::DrawDemoCover("Ann", "Blue"));

    // A track nobody has, a path on the server's disk and an empty key are all answered as
    // missing, with the key returned so that the client can tell which request it was.
    for (const wxString& unknown : {wxString("demo:Nobody/None/Nothing"), wxString("/etc/passwd"), wxString()}) {
        const Records missing = Do(CMsg(MSG_GET_ART, 0, 0, unknown));
        ASSERT_EQ(missing.size(), 1u);
        EXPECT_EQ(missing[0].m_nCode, MSG_ART_MISSING);
        EXPECT_EQ(missing[0].m_strText1, unknown);
    }
    // A key of 5000 characters gets no answer at all, unlike one that is merely unknown.
    EXPECT_TRUE(Do(CMsg(MSG_GET_ART, 0, 0, wxString(5000, 'k'))).empty());
}
