// zandrel-server --mpd against a private MPD of the test's own, with a record client on
// loopback: the library, the queue, the player, stored playlists, outputs, MPD's own news and
// MPD going away.
#include "link/MsgCodes.h"
#include "server/PlaylistXml.h"
#include "server/ServerText.h"
#include "tests/support/MpdRunner.h"
#include "tests/support/RecordClient.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pugixml.hpp>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <filesystem>
#include <thread>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using zserver::ToUtf8;
using zserver::ToWx;

namespace {
// A parse failure is recorded with the first 200 bytes of the text but does not stop the test: the
// caller gets a document without the nodes it looks for, and its own checks fail after it.
pugi::xml_document Parse(const wxString& text)
{
    pugi::xml_document doc;
    // The UTF-8 copy may die with this function, because load_buffer takes its own copy of the
    // bytes; load_buffer_inplace would leave the returned document pointing into freed memory.
    const std::string utf8 = ToUtf8(text);
    EXPECT_TRUE(doc.load_buffer(utf8.data(), utf8.size())) << utf8.substr(0, 200);
    return doc;
}

// The record with `code` for which `pred` holds; the others before it are dropped.
bool WaitUntil(RecordClient& c, int code, const std::function<bool(const CMsg&)>& pred, CMsg& out, int ms = 5000)
{
    // One deadline covers the whole wait. Records that carry the code but fail `pred` use up the
    // same `ms`, so a steady stream of them cannot keep the loop alive.
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
        // Time passes between the loop's test and this subtraction, and the cast cuts fractions
        // off, so `left` can be 0 or negative here. The floor of 1 ms keeps the timeout positive.
        if (!c.WaitFor(code, out, std::max(left, 1)))
            return false;
        if (pred(out))
            return true;
    }
    // On a timeout `out` may hold the last record that failed `pred`, so its content means
    // something only after a true result.
    return false;
}

// The titles shown in a playlist record, in document order. An empty result also comes from text
// that did not parse, but then Parse has already failed the test.
std::vector<std::string> Rows(const CMsg& list)
{
    std::vector<std::string> rows;
    // The document needs a name here: nodes are handles into it, and a temporary inside the
    // range-for header would be destroyed before the loop's first pass.
    const pugi::xml_document doc = Parse(list.m_strText1);
    for (const pugi::xml_node n : doc.child("ZNuItems").children("Item"))
        rows.push_back(n.attribute("title").value());
    return rows;
}

// Splits the output of mpc into lines without their newline. "a\nb\n" gives {"a", "b"}, because
// the final newline opens no further line; empty text gives no lines, and an empty line in the
// middle is kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Without a final newline `end` is npos, and `end - start` is a huge count that substr
        // cuts down to what is left of the text.
        lines.push_back(text.substr(start, end - start));
        // The npos case must be told apart: npos + 1 wraps round to 0 and would start the split
        // again from the beginning, endlessly.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Gives a test its own MPD, a server connected to it and one client that has already read its
// greeting. `client` is used by Queue, Library and Load, which each send a request and wait for
// its answer, so a test must not leave an unread record with the same code behind before calling
// them.
class ServerMpd : public ::testing::Test
{
protected:
    // A fatal failure in here, including one inside Greet, makes GoogleTest skip the test's body,
    // so the tests can rely on a running server and filled `stamps`.
    void SetUp() override
    {
        ASSERT_TRUE(mpd.Ready()) << mpd.Error();
        // Created here and not as a plain member because MPD's socket is of use only once Ready()
        // has confirmed that MPD runs.
        server = std::make_unique<MpdServerProcess>(mpd.Socket());
        ASSERT_TRUE(server->Running()) << server->Output();
        Greet(client, &stamps);
    }

    // Connects and reads the greeting to its end. The stamps must be the first record after the
    // announcement; `first` receives them if the caller wants to compare them. It returns void
    // because the ASSERT macros need that.
    void Greet(RecordClient& c, CMsg* first = nullptr)
    {
        ASSERT_TRUE(c.Connect(server->Port()));
        CMsg m;
        ASSERT_TRUE(c.NextAfterAnnouncement(m));
        ASSERT_EQ(m.m_nCode, MSG_STATE_STAMPS);
        if (first)
            *first = m;
        // Several equalizer records arrive, and the one for EQ_AUTO is taken as the end of the
        // greeting. Stopping earlier would leave state records unread, and a test waiting for the
        // answer to its own command could pick up one of those instead.
        do {
            ASSERT_TRUE(c.WaitFor(MSG_EQ_VALUE, m));
        } while (m.m_nValue2 != EQ_AUTO);
    }

    // Asks for the current playlist; its rows.
    std::vector<std::string> Queue(CMsg* list = nullptr)
    {
        CMsg m;
        // EXPECT and not ASSERT, since a function that returns a value cannot use the fatal
        // macros. After a failure the test goes on with whatever `m` holds.
        EXPECT_TRUE(client.Send(CMsg(MSG_GET_PLAYLIST, 0, 0)));
        EXPECT_TRUE(client.WaitFor(MSG_PLAYLIST_CONTENT, m));
        if (list)
            *list = m;
        return Rows(m);
    }

    // Asks for the library, whose answer carries the same code as the request, and returns it
    // parsed. The caller must keep the document as long as it uses nodes from it.
    pugi::xml_document Library()
    {
        CMsg m;
        EXPECT_TRUE(client.Send(CMsg(MSG_LIBRARY, 0, 0)));
        EXPECT_TRUE(client.WaitFor(MSG_LIBRARY, m));
        return Parse(m.m_strText1);
    }

    // Loads the editor's items into the queue and waits for the new stamp.
    void Load(const std::vector<zserver::PlaylistItem>& items, bool add = false)
    {
        // The second value chooses the mode: 1 appends the items to the queue. The items travel as
        // the playlist XML that the server's own writer makes.
        ASSERT_TRUE(client.Send(CMsg(MSG_PLAY_LIST, 0, add ? 1 : 0, ToWx(zserver::WritePlaylistXml(items)))));
        CMsg m;
        // Takes the next stamps record without comparing it with an earlier one, so it proves a
        // change only if no older stamps record is still unread.
        ASSERT_TRUE(client.WaitFor(MSG_STATE_STAMPS, m));
    }

    // Members are destroyed in reverse order: the client first, then the server, and MPD last, so
    // the server does not lose its MPD while the fixture is taken down.
    MpdRunner mpd;
    std::unique_ptr<MpdServerProcess> server;
    RecordClient client;
    // The stamps from the greeting: m_strText1 identifies the library and m_strText2 the queue,
    // both as they were before the test did anything.
    CMsg stamps;
};

// The fields are title, artist and album. The artist is the one the library lists the album under,
// so kSide3 names "Various Artists" although the queue shows the track's own performer.
const zserver::PlaylistItem kMovement1{"Movement 1", "Orchestra Ноябрь", "The Long Disc"};
const zserver::PlaylistItem kMovement2{"Movement 2", "Orchestra Ноябрь", "The Long Disc"};
const zserver::PlaylistItem kSide3{"Side 3", "Various Artists", "Mixtape"};
} // namespace

TEST_F(ServerMpd, TheLibraryIsMpdsDatabaseByArtistAlbumAndTrack)
{
    // rfind with position 0 can match at the very start alone, so this is a prefix test.
    EXPECT_EQ(ToUtf8(stamps.m_strText1).rfind("mpd-", 0), 0u);
    const pugi::xml_document doc = Library();
    const pugi::xml_node root = doc.document_element();
    // The document carries the same identifier as the stamp, which lets a client tell whether a
    // library it holds is the one being announced.
    EXPECT_EQ(wxString::FromUTF8(root.attribute("id").value()), stamps.m_strText1);
    const auto tracks = [&](const char* artist, const char* album) {
        std::vector<std::pair<std::string, std::string>> out;
        const std::string path = std::string("/*/Music/Artist[@name='") + artist + "']/Album[@title='" + album + "']/Track";
        for (const pugi::xpath_node n : root.select_nodes(path.c_str()))
            out.emplace_back(n.node().attribute("trk").value(), n.node().attribute("title").value());
        return out;
    };
    // The album artist groups the compilation; each artist of it is not listed for it.
    EXPECT_EQ(tracks("Various Artists", "Mixtape").size(), 4u);
    EXPECT_FALSE(root.select_node("/*/Music/Artist[@name='Amadou Diallo']"));
    // Two discs, the first with 14 tracks: numbers in order, not as text.
    const auto disc = tracks("Orchestra Ноябрь", "The Long Disc");
    // 14 tracks on the first disc and 2 on the second. Index 9 must be track 10; sorted as text,
    // "10" would follow "1" at index 1. Index 14 is the first track of the second disc, where the
    // numbers start at 1 again.
    ASSERT_EQ(disc.size(), 16u);
    EXPECT_EQ(disc[1], (std::pair<std::string, std::string>{"2", "Movement 2"}));
    EXPECT_EQ(disc[9], (std::pair<std::string, std::string>{"10", "Movement 10"}));
    EXPECT_EQ(disc[14], (std::pair<std::string, std::string>{"1", "Encore 1"}));
    // A track without a number comes last, with an empty number.
    const auto loose = tracks("Nameless Band", "Loose Ends");
    ASSERT_EQ(loose.size(), 3u);
    EXPECT_EQ(loose[2], (std::pair<std::string, std::string>{"", "Unnumbered"}));
    // Missing tags: the artist, the album, the title (from the file name).
    EXPECT_EQ(tracks("Unknown Artist", "Orphans").size(), 1u);
    EXPECT_EQ(tracks("Unknown Artist", "Unknown Album").size(), 1u);
    EXPECT_EQ(tracks("Solo Act", "Unknown Album").at(0).second, "Single Out");
    EXPECT_EQ(tracks("Solo Act", "Demos").at(0).second, "Untitled Wonder");
    // One album of a title per artist, whatever folders it came from.
    EXPECT_EQ(tracks("Echo", "Greatest Hits").size(), 4u);
    // Four tracks under a single Album node: a split by folder would give several nodes of the
    // same title, which the track count alone would not show.
    EXPECT_EQ(root.select_nodes("/*/Music/Artist[@name='Echo']/Album").size(), 1u);
    // Control characters become blanks. A 10,000-character title is more than libmpdclient
    // reads in one line: the song keeps its other tags and is named by its file.
    EXPECT_EQ(tracks("Ctrl Char ", "Weird [31m").at(0).second, "Bell Tab End");
    EXPECT_EQ(tracks("Longwinded", "Epic").at(0), (std::pair<std::string, std::string>{"1", "02"}));
    // Finding the name again after parsing shows that quotes, ampersand and angle brackets were
    // escaped when the XML was written.
    EXPECT_TRUE(root.select_node("/*/Music/Artist[@name='Quote \"Marks\" & <Angles>']"));
    // The total catches what the single checks miss: a song dropped for odd tags, or one listed
    // under two artists.
    EXPECT_EQ(root.select_nodes("/*/Music/Artist/Album/Track").size(), static_cast<std::size_t>(MpdRunner::kTestSongs));

    // An artist on request, as the library has it.
    ASSERT_TRUE(client.Send(CMsg(MSG_GET_ARTIST_FOR_EDITOR, 4, 0, "Echo")));
    CMsg artist;
    ASSERT_TRUE(client.WaitFor(MSG_ARTIST_FOR_EDITOR, artist));
    // The 4 sent as first value comes back unchanged, so the asker can match the answer to its
    // request. The artist's XML is in the second text.
    EXPECT_EQ(artist.m_nValue1, 4);
    EXPECT_EQ(Parse(artist.m_strText2).select_nodes("/Artist/Album/Track").size(), 4u);
}

// The queue's stamp must stay equal as long as the content does, across a reconnection and across
// two servers, and must differ after each edit. The test keeps the stamp of a loaded queue and
// compares the later ones with it.
TEST_F(ServerMpd, TheQueueIsTheCurrentPlaylistAndAnUnchangedOneIsNotSentAgain)
{
    CMsg list;
    EXPECT_TRUE(Queue(&list).empty());
    // Even the empty queue has an identifier, and it equals the one from the greeting.
    EXPECT_EQ(wxString::FromUTF8(Parse(list.m_strText1).child("ZNuItems").attribute("id").value()), stamps.m_strText2);

    Load({kMovement1, kMovement2, {"Not in the database", "Nobody", "Nothing"}, kSide3});
    // The unknown item is dropped; a compilation's entry shows its own artist.
    EXPECT_EQ(Queue(&list), (std::vector<std::string>{"Orchestra Ноябрь - Movement 1", "Orchestra Ноябрь - Movement 2",
                                                      "Mia Wong - Side 3"}));
    EXPECT_EQ(Lines(mpd.Mpc({"-f", "%file%", "playlist"})),
              (std::vector<std::string>{"noyabr/long-disc-1/01.flac", "noyabr/long-disc-1/02.flac",
                                        "various/mixtape/03.flac"}));
    const wxString stamp = wxString::FromUTF8(Parse(list.m_strText1).child("ZNuItems").attribute("id").value());

    // A client that comes back to the unchanged queue is told the same stamps.
    RecordClient again;
    CMsg second;
    // Greet runs on a new connection and hands back its first record, so `second` shows what a
    // returning client is told before it asks for anything.
    Greet(again, &second);
    EXPECT_EQ(second.m_strText2, stamp);
    EXPECT_EQ(second.m_strText1, stamps.m_strText1);
    // So is one of a server started afresh on the same MPD.
    MpdServerProcess other(mpd.Socket());
    ASSERT_TRUE(other.Running());
    RecordClient third;
    ASSERT_TRUE(third.Connect(other.Port()));
    CMsg m;
    ASSERT_TRUE(third.NextAfterAnnouncement(m));
    EXPECT_EQ(m.m_strText2, stamp);
    EXPECT_EQ(m.m_strText1, stamps.m_strText1);

    // Swap, remove: MPD's queue changes, and a new stamp is announced.
    ASSERT_TRUE(client.Send(CMsg(MSG_MOVE_ITEM, 0, 1)));
    ASSERT_TRUE(WaitUntil(client, MSG_STATE_STAMPS, [&](const CMsg& s) { return s.m_strText2 != stamp; }, m));
    ASSERT_TRUE(client.Send(CMsg(MSG_REMOVE_ITEM, 2, 0)));
    // A copy is needed because WaitUntil writes each record into `m`; a predicate that compared
    // with `m` itself would compare a record with itself and never see a difference.
    const wxString swapped = m.m_strText2;
    ASSERT_TRUE(WaitUntil(client, MSG_STATE_STAMPS, [&](const CMsg& s) { return s.m_strText2 != swapped; }, m));
    EXPECT_EQ(Queue(), (std::vector<std::string>{"Orchestra Ноябрь - Movement 2", "Orchestra Ноябрь - Movement 1"}));

    // Add appends.
    Load({kSide3}, true);
    EXPECT_EQ(Queue().size(), 3u);
}

// Walks the player through its commands in one run, checking the records sent to the client and,
// at several steps, what MPD itself reports through mpc. The steps build on each other: the skips
// assume the slider's position, and the slider assumes a playing track of 30 seconds.
TEST_F(ServerMpd, TransportVolumeAndPositions)
{
    Load({kMovement1, kMovement2, kSide3});
    CMsg m;
    // Items count from 0 on the wire and from 1 in mpc, so index 1 shows up as "#2/3".
    ASSERT_TRUE(client.Send(CMsg(MSG_PLAY_ITEM, 1, 0)));
    ASSERT_TRUE(client.WaitFor(MSG_PLAYING, m));
    // In MSG_PLAYING the second value is the track's length in seconds and the first the position
    // reached.
    EXPECT_EQ(m.m_nValue2, 30);
    EXPECT_NE(mpd.Mpc({}).find("[playing] #2/3"), std::string::npos) << mpd.Mpc({});

    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_PAUSE, 0)));
    ASSERT_TRUE(client.WaitFor(MSG_PAUSED, m));
    EXPECT_NE(mpd.Mpc({}).find("[paused]"), std::string::npos);
    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0)));
    ASSERT_TRUE(client.WaitFor(MSG_PLAYING, m));

    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_NEXT, 0)));
    // Waits for the index and not just for the next record with this code, since the start of
    // playback may have sent index records as well.
    ASSERT_TRUE(WaitUntil(client, MSG_CURRENT_INDEX, [](const CMsg& i) { return i.m_nValue1 == 2; }, m));
    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_PREVIOUS, 0)));
    ASSERT_TRUE(WaitUntil(client, MSG_CURRENT_INDEX, [](const CMsg& i) { return i.m_nValue1 == 1; }, m));

    // The position slider (0..1000) and the 5-second skips.
    ASSERT_TRUE(client.Send(CMsg(MSG_SLIDER_VALUE, 500, SLIDER_POSITION)));
    ASSERT_TRUE(WaitUntil(client, MSG_PLAYING, [](const CMsg& p) { return p.m_nValue1 >= 14 && p.m_nValue1 <= 16; }, m));
    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_FORWARD_5S, 0)));
    // From about 15 the skip leads to about 20. The way back has one second more at its upper end,
    // since the track has been playing during both steps.
    ASSERT_TRUE(WaitUntil(client, MSG_PLAYING, [](const CMsg& p) { return p.m_nValue1 >= 19 && p.m_nValue1 <= 21; }, m));
    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_BACK_5S, 0)));
    ASSERT_TRUE(WaitUntil(client, MSG_PLAYING, [](const CMsg& p) { return p.m_nValue1 >= 14 && p.m_nValue1 <= 17; }, m));

    // Volume through MPD's mixer, 0..255 on the wire, 0..100 in MPD; balance stays centred.
    ASSERT_TRUE(client.Send(CMsg(MSG_SLIDER_VALUE, 204, SLIDER_VOLUME)));
    ASSERT_TRUE(WaitUntil(client, MSG_VOLUME_BALANCE, [](const CMsg& v) { return v.m_nValue1 == 204; }, m));
    EXPECT_NE(mpd.Mpc({}).find("volume: 80%"), std::string::npos) << mpd.Mpc({});
    ASSERT_TRUE(client.Send(CMsg(MSG_SLIDER_VALUE, 60, SLIDER_BALANCE)));
    ASSERT_TRUE(client.WaitFor(MSG_VOLUME_BALANCE, m));
    // The balance of 60 is not kept: the answer says 0, the centre, which puts the client's slider
    // back.
    EXPECT_EQ(m.m_nValue2, 0);
    // No equalizer: a band goes back to the middle.
    ASSERT_TRUE(client.Send(CMsg(MSG_EQ_VALUE, 50, 3)));
    ASSERT_TRUE(client.WaitFor(MSG_EQ_VALUE, m));
    // The answer keeps the band, 3, and replaces the requested 50 by 31.
    EXPECT_EQ(m.m_nValue1, 31);
    EXPECT_EQ(m.m_nValue2, 3);

    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_REPEAT, 0)));
    // Repeat is the record's second value and shuffle its first.
    ASSERT_TRUE(WaitUntil(client, MSG_REPEAT_SHUFFLE, [](const CMsg& r) { return r.m_nValue2 == 1; }, m));
    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_SHUFFLE, 0)));
    ASSERT_TRUE(WaitUntil(client, MSG_REPEAT_SHUFFLE, [](const CMsg& r) { return r.m_nValue1 == 1; }, m));
    EXPECT_NE(mpd.Mpc({}).find("repeat: on    random: on"), std::string::npos) << mpd.Mpc({});

    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_STOP, 0)));
    ASSERT_TRUE(client.WaitFor(MSG_STOPPED, m));
}

// A client may act on a list that has since become shorter. With two items, 0 and 1 are the valid
// indexes; the cases cover one past the end, far beyond it and negative numbers, for the item and
// for the move's target, besides a stored playlist and a slider value out of range.
TEST_F(ServerMpd, PositionsThatNoLongerExistChangeNothing)
{
    Load({kMovement1, kMovement2});
    const std::vector<CMsg> stale = {CMsg(MSG_PLAY_ITEM, 7, 0),     CMsg(MSG_PLAY_ITEM, -1, 0),
                                     CMsg(MSG_REMOVE_ITEM, 2, 0),   CMsg(MSG_REMOVE_ITEM, -5, 0),
                                     CMsg(MSG_MOVE_ITEM, 1, 2),     CMsg(MSG_MOVE_ITEM, -1, 0),
                                     CMsg(MSG_LOAD_SAVED_PLAYLIST, 99, 0), CMsg(MSG_SLIDER_VALUE, 5000, SLIDER_POSITION)};
    // Sent in one go without waiting for answers; the playlist requested next shows that the
    // connection is still served and that both items are still there.
    for (const CMsg& msg : stale)
        ASSERT_TRUE(client.Send(msg));
    EXPECT_EQ(Queue().size(), 2u);
    // mpc prints its volume line only if MPD answers, so this shows that MPD came through as well.
    EXPECT_NE(mpd.Mpc({}).find("volume:"), std::string::npos);
}

// Saves a list, finds it in MPD and in the library, loads it twice and then tries titles that must
// be refused. The identifier from the save's answer links these steps: the library lists the
// playlist under it, and loading asks for it.
TEST_F(ServerMpd, StoredPlaylistsSaveLoadAndAdd)
{
    const wxString title = wxString::FromUTF8("Mine ★");
    // The third item is not in the database. The save succeeds all the same, and the stored list
    // holds the two known songs in the order given.
    const wxString xml = ToWx(zserver::WritePlaylistXml({kSide3, kMovement2, {"Gone", "Nobody", "Nothing"}}));
    ASSERT_TRUE(client.Send(CMsg(MSG_SAVE_PLAYLIST, 0, 0, xml, title)));
    CMsg saved;
    ASSERT_TRUE(client.WaitFor(MSG_PLAYLIST_SAVED, saved));
    // A first value of 0 means saved, and the second value is then the playlist's identifier. On a
    // failure the second text holds the reason.
    ASSERT_EQ(saved.m_nValue1, 0) << ToUtf8(saved.m_strText2);
    EXPECT_EQ(saved.m_strText1, title);
    EXPECT_EQ(Lines(mpd.Mpc({"lsplaylists"})), std::vector<std::string>{"Mine ★"});
    EXPECT_EQ(Lines(mpd.Mpc({"-f", "%file%", "playlist", "Mine ★"})),
              (std::vector<std::string>{"various/mixtape/03.flac", "noyabr/long-disc-1/02.flac"}));
    const pugi::xml_document lib = Library();
    const pugi::xml_node listed = lib.document_element().child("Playlists").first_child();
    EXPECT_EQ(std::string(listed.attribute("title").value()), "Mine ★");
    EXPECT_EQ(listed.attribute("id").as_int(), saved.m_nValue2);

    CMsg m;
    ASSERT_TRUE(client.Send(CMsg(MSG_LOAD_SAVED_PLAYLIST, saved.m_nValue2, 0)));
    ASSERT_TRUE(client.WaitFor(MSG_STATE_STAMPS, m));
    EXPECT_EQ(Queue().size(), 2u);
    // With 1 as second value the list is appended: the 2 items loaded before plus 2 make 4,
    // duplicates included.
    ASSERT_TRUE(client.Send(CMsg(MSG_LOAD_SAVED_PLAYLIST, saved.m_nValue2, 1)));
    ASSERT_TRUE(client.WaitFor(MSG_STATE_STAMPS, m));
    EXPECT_EQ(Queue().size(), 4u);

    // A title is data, never a path: what MPD could take for one is refused, and nothing is made.
    const std::vector<wxString> bad = {"a/b", "../../etc/x", "..", wxString("x\0y", 3), "", "tab\there"};
    for (const wxString& name : bad) {
        SCOPED_TRACE(ToUtf8(name));
        ASSERT_TRUE(client.Send(CMsg(MSG_SAVE_PLAYLIST, 0, 0, xml, name)));
        ASSERT_TRUE(client.WaitFor(MSG_PLAYLIST_SAVED, m));
        EXPECT_NE(m.m_nValue1, 0);
        EXPECT_FALSE(m.m_strText2.empty());
    }
    std::vector<std::string> files;
    // The recursive walk reports folders as well as files, so the exact comparison below also
    // fails if a title such as "a/b" made a folder.
    for (const auto& f : std::filesystem::recursive_directory_iterator(mpd.PlaylistFolder()))
        files.push_back(f.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Mine ★.m3u"});
    // The walk above sees just the playlist folder; this looks outside it for the folder that the
    // climbing title names.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mpd.Folder()).parent_path() / "etc"));
}

TEST_F(ServerMpd, OutputsAreTheZones)
{
    ASSERT_TRUE(client.Send(CMsg(MSG_REFRESH, 0, 0)));
    CMsg zones;
    ASSERT_TRUE(client.WaitFor(MSG_ZONE_LIST, zones));
    // The text is a row of name and flag pairs separated by colons. A colon inside a name would
    // break that, so the output "Null: Two" appears as "Null; Two". The list therefore reads:
    // "Null One" is 1, "Null; Two" is 1.
    EXPECT_EQ(ToUtf8(zones.m_strText1), "Null One:1:Null; Two:1:");
    EXPECT_EQ(ToUtf8(zones.m_strText2), "Null One");

    // Sends the wanted state of the zones and the chosen one. "Nowhere" is no output of MPD and is
    // missing from the answer, while "Null; Two" has to be matched to MPD's "Null: Two", which the
    // mpc check below confirms.
    ASSERT_TRUE(client.Send(CMsg(MSG_SELECT_ZONES, 0, 0, "Null One:1:Null; Two:0:Nowhere:1:", "Null; Two")));
    ASSERT_TRUE(client.WaitFor(MSG_ZONE_LIST, zones));
    EXPECT_EQ(ToUtf8(zones.m_strText1), "Null One:1:Null; Two:0:");
    EXPECT_EQ(ToUtf8(zones.m_strText2), "Null; Two");
    EXPECT_NE(mpd.Mpc({"outputs"}).find("Output 2 (Null: Two) is disabled"), std::string::npos);

    // The chosen zone is remembered for the next client.
    RecordClient again;
    Greet(again);
    ASSERT_TRUE(again.Send(CMsg(MSG_REFRESH, 0, 0)));
    ASSERT_TRUE(again.WaitFor(MSG_ZONE_LIST, zones));
    EXPECT_EQ(ToUtf8(zones.m_strText2), "Null; Two");
}

// Changes MPD from outside with mpc and expects the client to hear of it without asking. A table
// drives the test, one change and one expected record per row.
TEST_F(ServerMpd, MpdsOwnNewsReachTheClientAtOnce)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> mpc;
        int code;
        std::function<bool(const CMsg&)> expected;
    };
    // Two songs are needed so that "play 2" names an existing entry.
    Load({kMovement1, kMovement2});
    CMsg list;
    Queue(&list);
    // Copied into a string at once, because the parsed document is a temporary that is gone after
    // this statement. The queue case compares with it by reference.
    const std::string loaded = Parse(list.m_strText1).child("ZNuItems").attribute("id").value();
    // The order matters: "pause" has something to pause because "play" ran before it. mpc counts
    // from 1, so "play 2" is index 1, and a volume of 40 percent is 40 * 255 / 100 = 102.
    const std::vector<Case> cases = {
        {"volume", {"volume", "40"}, MSG_VOLUME_BALANCE, [](const CMsg& m) { return m.m_nValue1 == 102; }},
        {"play", {"play", "2"}, MSG_CURRENT_INDEX, [](const CMsg& m) { return m.m_nValue1 == 1; }},
        {"pause", {"pause"}, MSG_PAUSED, [](const CMsg&) { return true; }},
        {"random", {"random", "on"}, MSG_REPEAT_SHUFFLE, [](const CMsg& m) { return m.m_nValue1 == 1; }},
        {"queue", {"add", "echo"}, MSG_STATE_STAMPS, [&](const CMsg& m) { return ToUtf8(m.m_strText2) != loaded; }},
        {"output", {"disable", "1"}, MSG_ZONE_LIST, [](const CMsg& m) { return ToUtf8(m.m_strText1) == "Null One:0:Null; Two:1:"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1 so that an exit code that was never written is not mistaken for success.
        int rc = -1;
        mpd.Mpc(c.mpc, &rc);
        const auto done = Clock::now();
        ASSERT_EQ(rc, 0);
        CMsg m;
        // Two limits work together: a record that does not come fails here after 2 seconds, and
        // one that comes late fails the 200 ms below.
        ASSERT_TRUE(WaitUntil(client, c.code, c.expected, m, 2000));
        // Counted from mpc's return, which already waited for MPD's answer.
        EXPECT_LT(Clock::now() - done, 200ms);
    }
}

TEST(ServerMpdDatabase, AChangedDatabaseBringsANewLibraryIdentifier)
{
    // A copy of part of the test music, because the test adds a folder to it. Declared before MPD
    // and the server so that the folder outlives both.
    TempDir music;
    std::filesystem::copy(MpdRunner::TestMusic() + "/kovari", music / "kovari", std::filesystem::copy_options::recursive);
    MpdRunner mpd(music.Path());
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    MpdServerProcess server(mpd.Socket());
    ASSERT_TRUE(server.Running()) << server.Output();
    RecordClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    CMsg first;
    ASSERT_TRUE(client.NextAfterAnnouncement(first));

    std::filesystem::copy(MpdRunner::TestMusic() + "/echo", music / "echo", std::filesystem::copy_options::recursive);
    // With --wait mpc returns after the scan has ended, so the wait below measures the server's
    // reaction and not MPD's scanning.
    mpd.Mpc({"update", "--wait"});
    CMsg m;
    ASSERT_TRUE(WaitUntil(client, MSG_STATE_STAMPS, [&](const CMsg& s) { return s.m_strText1 != first.m_strText1; }, m));
    ASSERT_TRUE(client.Send(CMsg(MSG_LIBRARY, 0, 0)));
    ASSERT_TRUE(client.WaitFor(MSG_LIBRARY, m));
    EXPECT_NE(ToUtf8(m.m_strText1).find("Greatest Hits"), std::string::npos);
}

// Follows one client connection through the loss and the return of MPD. Nothing reconnects the
// client in between, so each later answer also shows that its connection survived.
TEST(ServerMpdAway, MpdGoingAwayEndsNoClientAndItIsFoundAgain)
{
    MpdRunner mpd;
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    MpdServerProcess server(mpd.Socket());
    ASSERT_TRUE(server.Running()) << server.Output();
    RecordClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    mpd.Mpc({"add", "kovari"});
    mpd.Mpc({"play"});
    CMsg m;
    ASSERT_TRUE(client.WaitFor(MSG_PLAYING, m));

    mpd.Stop();
    // The loss reaches the client as an ordinary stopped state, without its asking.
    ASSERT_TRUE(client.WaitFor(MSG_STOPPED, m, 5000));
    // Still served meanwhile.
    ASSERT_TRUE(client.Send(CMsg(MSG_GET_PLAYLIST, 0, 0)));
    ASSERT_TRUE(client.WaitFor(MSG_PLAYLIST_CONTENT, m));
    // The three songs were queued before MPD went away, so the server answers from the queue it
    // still holds.
    EXPECT_EQ(Rows(m).size(), 3u);
    // Sent while there is no MPD to carry it out. No answer is awaited; what counts is that the
    // server goes on working.
    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0)));

    ASSERT_TRUE(mpd.Start()) << mpd.Error();
    // Back: the zones come again with the state, and commands reach MPD.
    ASSERT_TRUE(client.WaitFor(MSG_ZONE_LIST, m, 15000));
    ASSERT_TRUE(client.Send(CMsg(MSG_SLIDER_VALUE, 51, SLIDER_VOLUME)));
    ASSERT_TRUE(WaitUntil(client, MSG_VOLUME_BALANCE, [](const CMsg& v) { return v.m_nValue1 == 51; }, m));
    EXPECT_NE(mpd.Mpc({}).find("volume: 20%"), std::string::npos) << mpd.Mpc({});
}

TEST(ServerMpdAway, AnMpdThatDoesNotAnswerDelaysNoClient)
{
    MpdRunner mpd;
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    MpdServerProcess server(mpd.Socket());
    ASSERT_TRUE(server.Running()) << server.Output();
    RecordClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    CMsg m;
    // The first stopped record belongs to the state sent on connecting. It has to be read before
    // MPD is ended, or the next wait would be satisfied by it and not by the loss.
    ASSERT_TRUE(client.WaitFor(MSG_STOPPED, m));
    mpd.Stop();
    ASSERT_TRUE(client.WaitFor(MSG_STOPPED, m));

    // At MPD's address now: a socket that takes connections and never says a word, as a
    // host that hangs does. Reconnecting waits for a greeting that never comes.
    ::unlink(mpd.Socket().c_str());
    const int hung = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed, and the copy below stops one byte short of the field, so the path ends in a NUL
    // whatever its length.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, mpd.Socket().c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(hung, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // There is no accept anywhere: the kernel completes connections into the backlog, so the
    // server's connect succeeds and its wait for a greeting begins.
    ASSERT_EQ(::listen(hung, 16), 0);
    Clock::duration slowest{};
    const auto until = Clock::now() + 3s;
    // A round trip every 100 ms or so for 3 seconds, so that some of them fall into an attempt to
    // reconnect. The slowest one counts, since an average would hide a single long block.
    while (Clock::now() < until) {
        const auto start = Clock::now();
        ASSERT_TRUE(client.Send(CMsg(MSG_REFRESH, 0, 0)));
        ASSERT_TRUE(client.WaitFor(MSG_REPEAT_SHUFFLE, m));
        slowest = std::max(slowest, Clock::now() - start);
        std::this_thread::sleep_for(100ms);
    }
    // Generous for a loaded machine; a reconnection on the server's own thread would block for
    // MPD's whole timeout (5 s).
    EXPECT_LT(slowest, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count() << " ms";
    ::close(hung);
}

// MPD's process stopped: a command waits for MPD's timeout on the player's thread, and the
// server's loop answers what needs no player meanwhile.
TEST(ServerMpdAway, AStoppedMpdHoldsUpOnlyTheAnswersThatNeedIt)
{
    MpdRunner mpd;
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    MpdServerProcess server(mpd.Socket());
    ASSERT_TRUE(server.Running()) << server.Output();
    // Two clients, because the point is that the waiting of one does not reach the other: `a`
    // sends the command that gets stuck, `b` measures with pings.
    RecordClient a, b;
    ASSERT_TRUE(a.Connect(server.Port()));
    ASSERT_TRUE(b.Connect(server.Port()));
    CMsg m;
    ASSERT_TRUE(a.WaitFor(MSG_STOPPED, m));
    ASSERT_TRUE(b.WaitFor(MSG_STOPPED, m));
    // SIGSTOP freezes MPD but leaves its connections open, so the server sees silence and not a
    // lost connection.
    ASSERT_EQ(::kill(mpd.Pid(), SIGSTOP), 0);
    ASSERT_TRUE(a.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0)));
    // Lets the play command reach the frozen MPD before the first ping; otherwise the pings could
    // be answered before anything was stuck.
    std::this_thread::sleep_for(100ms);
    Clock::duration slowest{};
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        ASSERT_TRUE(b.Send(CMsg(MSG_PING, 0, 0)));
        ASSERT_TRUE(b.WaitFor(MSG_PONG, m, 3000));
        slowest = std::max(slowest, Clock::now() - start);
        std::this_thread::sleep_for(100ms);
    }
    ::kill(mpd.Pid(), SIGCONT);
    EXPECT_LT(slowest, 500ms) << std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count() << " ms";
    // MPD goes on: the command that waited is answered with the state (the queue is empty, so
    // it stays stopped), and MPD was never taken for lost.
    std::vector<int> codes;
    // Gathers what arrives before the stopped record and gives up after a second of silence. `m`
    // then holds the last record read, so the check below fails if no stopped record came.
    while (a.Next(m, 1000) && m.m_nCode != MSG_STOPPED)
        codes.push_back(m.m_nCode);
    EXPECT_EQ(m.m_nCode, MSG_STOPPED);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), MSG_PLAYER_STATUS), 0);
}

// Starts the program with a socket path where nothing listens. Scripts can tell the cases apart by
// exit code: 3 for an MPD that cannot be reached, 2 for options that do not go together.
TEST(ServerMpdStart, AnUnreachableMpdIsOneLineAndExitCodeThree)
{
    TempDir dir;
    const ProcessResult r = RunProcess({ZANDREL_BIN_DIR "/zandrel-server", "--port", "0", "--mpd", dir / "no-socket"},
                                       MpdRunner::Isolated(), 20000);
    EXPECT_EQ(r.exitCode, 3);
    // Exactly one newline means that the message is one complete line, with nothing before or
    // after it.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find("cannot reach MPD at " + (dir / "no-socket")), std::string::npos) << r.output;

    const ProcessResult mixed = RunProcess({ZANDREL_BIN_DIR "/zandrel-server", "--mpd", "--library", "x.xml"},
                                           MpdRunner::Isolated(), 20000);
    EXPECT_EQ(mixed.exitCode, 2);
}

TEST(ServerMpdSmallBuffer, AListingTooLargeForMpdsOutputBufferIsReadInParts)
{
    // 500 songs in 50 folders, and 8 KiB of output buffer: a listing of every song, even
    // without tags, is more than MPD will hold for one client (it drops the connection); one
    // folder, or a part of the queue, is not.
    TempDir music;
    ASSERT_EQ(RunProcess({"python3", ZANDREL_SOURCE_DIR "/scripts/make-music.py", music / "m", "--tracks", "500",
                          "--plain", "--seconds", "1"})
                  .exitCode,
              0);
    MpdRunner mpd(music / "m", "max_output_buffer_size \"8\"\n");
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    int rc = -1;
    // The queue is filled before the server starts, so the first queue it reads is already too
    // long for one answer.
    mpd.Mpc({"add", "/"}, &rc);
    ASSERT_EQ(rc, 0);
    MpdServerProcess server(mpd.Socket());
    ASSERT_TRUE(server.Running()) << server.Output();
    RecordClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    ASSERT_TRUE(client.Send(CMsg(MSG_LIBRARY, 0, 0)));
    CMsg m;
    ASSERT_TRUE(client.WaitFor(MSG_LIBRARY, m));
    const pugi::xml_document lib = Parse(m.m_strText1);
    // Complete counts show that the parts were joined without gaps or repeats: 500 songs, 50 for
    // each of the 10 artists.
    EXPECT_EQ(lib.select_nodes("/*/Music/Artist/Album/Track").size(), 500u);
    EXPECT_EQ(lib.select_nodes("/*/Music/Artist").size(), 10u);
    ASSERT_TRUE(client.Send(CMsg(MSG_GET_PLAYLIST, 0, 0)));
    ASSERT_TRUE(client.WaitFor(MSG_PLAYLIST_CONTENT, m));
    const std::vector<std::string> rows = Rows(m);
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows[0], "Artist 0000 Ärger - Track 1 of 0/0");
}

// With --lazy the library names artists and albums but holds no tracks; a client asks for an
// artist's tracks when it needs them.
TEST(ServerMpdLazy, TheLibraryComesWithoutTracksAndArtistsAreAskedOfMpd)
{
    MpdRunner mpd;
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    MpdServerProcess server(mpd.Socket(), {"--lazy"});
    ASSERT_TRUE(server.Running()) << server.Output();
    RecordClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    ASSERT_TRUE(client.Send(CMsg(MSG_LIBRARY, 0, 0)));
    CMsg m;
    ASSERT_TRUE(client.WaitFor(MSG_LIBRARY, m));
    const pugi::xml_document lib = Parse(m.m_strText1);
    EXPECT_FALSE(lib.select_node("/*/Music/Artist/Album/Track"));
    EXPECT_TRUE(lib.select_node("/*/Music/Artist[@name='Various Artists']/Album[@title='Mixtape']"));

    // By album artist, by artist, and one that MPD does not know.
    const std::vector<std::pair<std::string, std::size_t>> artists = {
        {"Various Artists", 4}, {"Echo", 4}, {"Solo Act", 2}, {"Orchestra Ноябрь", 16}};
    for (const auto& [name, tracks] : artists) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(client.Send(CMsg(MSG_GET_ARTIST, 0, 0, wxString::FromUTF8(name))));
        ASSERT_TRUE(client.WaitFor(MSG_ARTIST_DATA, m));
        EXPECT_EQ(ToUtf8(m.m_strText1), name);
        const pugi::xml_document artist = Parse(m.m_strText2);
        EXPECT_EQ(artist.select_nodes("/Artist/Album/Track").size(), tracks);
    }
    // Amadou Diallo only appears under the album artist of his one song.
    ASSERT_TRUE(client.Send(CMsg(MSG_GET_ARTIST, 0, 0, "Amadou Diallo")));
    // That no answer comes can be shown without sitting out a timeout: the refresh is certain to
    // bring records, and the first one read must not be artist data.
    ASSERT_TRUE(client.Send(CMsg(MSG_REFRESH, 0, 0)));
    ASSERT_TRUE(client.Next(m));
    EXPECT_NE(m.m_nCode, MSG_ARTIST_DATA);
}

namespace {
// "Artist/Album" for every album of a library, in order.
std::vector<std::string> Albums(const pugi::xml_document& lib)
{
    std::vector<std::string> out;
    for (const pugi::xml_node a : lib.document_element().child("Music").children("Artist"))
        for (const pugi::xml_node b : a.children("Album"))
            out.push_back(std::string(a.attribute("name").value()) + "/" + b.attribute("title").value());
    return out;
}
} // namespace

TEST(ServerMpdLazy, TheGroupedLibraryNamesWhatTheWholeOneDoesAndItsTracksPlay)
{
    MpdRunner mpd;
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    // Both servers read the same MPD at once, so a difference between their libraries can come
    // from --lazy alone.
    MpdServerProcess whole(mpd.Socket()), lazy(mpd.Socket(), {"--lazy"});
    ASSERT_TRUE(whole.Running()) << whole.Output();
    ASSERT_TRUE(lazy.Running()) << lazy.Output();
    RecordClient w, client;
    ASSERT_TRUE(w.Connect(whole.Port()));
    ASSERT_TRUE(client.Connect(lazy.Port()));
    CMsg m;
    ASSERT_TRUE(w.Send(CMsg(MSG_LIBRARY, 0, 0)));
    ASSERT_TRUE(w.WaitFor(MSG_LIBRARY, m));
    const std::vector<std::string> expected = Albums(Parse(m.m_strText1));
    ASSERT_TRUE(client.Send(CMsg(MSG_LIBRARY, 0, 0)));
    ASSERT_TRUE(client.WaitFor(MSG_LIBRARY, m));
    const pugi::xml_document lib = Parse(m.m_strText1);
    // Vectors are compared element by element, so the order of artists and albums must agree too,
    // not just the names.
    EXPECT_EQ(Albums(lib), expected);
    EXPECT_FALSE(lib.select_node("/*/Music/Artist/Album/Track"));

    // The songs of no artist are asked of MPD as such.
    ASSERT_TRUE(client.Send(CMsg(MSG_GET_ARTIST, 0, 0, "Unknown Artist")));
    ASSERT_TRUE(client.WaitFor(MSG_ARTIST_DATA, m));
    const pugi::xml_document unknown = Parse(m.m_strText2);
    EXPECT_TRUE(unknown.select_node("/Artist/Album[@title='Orphans']/Track"));

    // Tracks of artists never opened are found in MPD when a list is played.
    const std::vector<zserver::PlaylistItem> items = {kMovement1, {"Not in the database", "Nobody", "Nothing"}, kSide3};
    ASSERT_TRUE(client.Send(CMsg(MSG_PLAY_LIST, 0, 0, ToWx(zserver::WritePlaylistXml(items)))));
    ASSERT_TRUE(client.WaitFor(MSG_STATE_STAMPS, m));
    // The item in the middle is unknown and is left out; the other two keep their order.
    EXPECT_EQ(Lines(mpd.Mpc({"-f", "%file%", "playlist"})),
              (std::vector<std::string>{"noyabr/long-disc-1/01.flac", "various/mixtape/03.flac"}));
}

// The tracks of all 20 artists have to be looked up before the list can be queued, and an unknown
// artist follows each real one. One lost lookup would shorten the queue.
TEST(ServerMpdLazy, AListOfManyArtistsNeverOpenedPlaysWhole)
{
    // 20 artists of 50 songs, none fetched before the list comes.
    TempDir music;
    ASSERT_EQ(RunProcess({"python3", ZANDREL_SOURCE_DIR "/scripts/make-music.py", music / "m", "--tracks", "1000",
                          "--plain", "--seconds", "1"})
                  .exitCode,
              0);
    MpdRunner mpd(music / "m");
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    MpdServerProcess server(mpd.Socket(), {"--lazy"});
    ASSERT_TRUE(server.Running()) << server.Output();
    RecordClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    // `stamps` is kept from the greeting so that the wait below can recognise the first stamp that
    // belongs to a changed queue.
    CMsg stamps, m;
    ASSERT_TRUE(client.NextAfterAnnouncement(stamps));
    std::vector<zserver::PlaylistItem> items;
    for (int a = 0; a < 20; ++a) {
        char artist[32];
        // The number is padded to four digits as in the generated tags, so 7 gives "Artist 0007
        // Ärger". That is 18 bytes in UTF-8, well within the buffer.
        std::snprintf(artist, sizeof artist, "Artist %04d Ärger", a);
        items.push_back({"Track 3 of " + std::to_string(a) + "/1", artist, "Album 1 of " + std::to_string(a)});
        items.push_back({"Not there", "Gone " + std::to_string(a), "Nothing"});
    }
    ASSERT_TRUE(client.Send(CMsg(MSG_PLAY_LIST, 0, 0, ToWx(zserver::WritePlaylistXml(items)))));
    // Allows 20 seconds instead of the usual 5, because the queue changes only after the lookups
    // for the 40 items.
    ASSERT_TRUE(WaitUntil(client, MSG_STATE_STAMPS, [&](const CMsg& s) { return s.m_strText2 != stamps.m_strText2; }, m,
                          20000));
    const std::vector<std::string> files = Lines(mpd.Mpc({"-f", "%file%", "playlist"}));
    // Of the 40 items the 20 real ones remain. Track 3 of album 1 is the file b1/03.flac in each
    // artist's folder, and the first and last entries show that the order was kept.
    ASSERT_EQ(files.size(), 20u);
    EXPECT_EQ(files.front(), "a0000/b1/03.flac");
    EXPECT_EQ(files.back(), "a0019/b1/03.flac");
}
