// The stand-in server over loopback, against a plain socket client that speaks records.
#include "link/MsgCodes.h"
#include "server/ServerText.h"
#include "tests/support/RecordClient.h"
#include "tests/support/ServerRunner.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <thread>

using Bytes = std::vector<uint8_t>;
using zserver::ToUtf8;
using zserver::ToWx;

namespace {
// An ASCII text as the archived Unicode string: FF FE FF, a one-byte length, UTF-16LE units.
Bytes Text(const std::string& ascii)
{
    // The length counts UTF-16 units, not bytes: "Patio" gives 05 and then ten bytes. One length
    // byte is enough for the short names used here; the malformed records below show the longer
    // form that a length byte of FF introduces.
    Bytes b = {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(ascii.size())};
    for (const char c : ascii) {
        // Low byte first, then a zero high byte. This is right for ASCII only, so accented names
        // are spelled out as bytes in the tests.
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(0x00);
    }
    return b;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Connects and reads the greeting up to its last record (equalizer index 12).
void Greet(RecordClient& client, int port, CMsg* stamps = nullptr)
{
    // The ASSERT macros need a function returning void, which is why the stamps are handed out
    // through a pointer.
    ASSERT_TRUE(client.Connect(port));
    CMsg first;
    ASSERT_TRUE(client.NextAfterAnnouncement(first));
    ASSERT_EQ(first.m_nCode, MSG_STATE_STAMPS);
    if (stamps)
        *stamps = first;
    CMsg m;
    // The greeting is read to its end so that a later Next() returns the answer to the test's own
    // request and not a leftover of the greeting.
    do {
        ASSERT_TRUE(client.WaitFor(MSG_EQ_VALUE, m));
    } while (m.m_nValue2 != EQ_AUTO);
}

pugi::xml_document Parse(const wxString& text)
{
    pugi::xml_document doc;
    // load_buffer copies what it is given, so the document stays valid after this local string has
    // gone.
    const std::string utf8 = ToUtf8(text);
    EXPECT_TRUE(doc.load_buffer(utf8.data(), utf8.size()));
    return doc;
}
} // namespace

TEST(ServerOverLoopback, AClientIsToldTheStampsAndGetsWhatItAsksFor)
{
    ServerRunner server;
    ASSERT_TRUE(server.Listening());
    RecordClient client;
    CMsg stamps;
    Greet(client, server.Port(), &stamps);
    // rfind with position 0 can match only at the start, so this tests for the prefix "t.".
    EXPECT_EQ(ToUtf8(stamps.m_strText2).rfind("t.", 0), 0u);

    ASSERT_TRUE(client.Send(CMsg(MSG_GET_PLAYLIST, 0, 0)));
    CMsg list;
    ASSERT_TRUE(client.WaitFor(MSG_PLAYLIST_CONTENT, list));
    const pugi::xml_document items = Parse(list.m_strText1);
    // The ids tie content to the greeting: the playlist carries the second text of the stamps
    // record as its id, and the library further down carries the first.
    EXPECT_EQ(wxString::FromUTF8(items.child("ZNuItems").attribute("id").value()), stamps.m_strText2);
    EXPECT_EQ(std::distance(items.child("ZNuItems").begin(), items.child("ZNuItems").end()), 6);
    CMsg index;
    // Next, not WaitFor: the current index has to follow the list directly, with nothing between
    // them.
    ASSERT_TRUE(client.Next(index));
    EXPECT_EQ(index.m_nCode, MSG_CURRENT_INDEX);

    ASSERT_TRUE(client.Send(CMsg(MSG_LIBRARY, 0, 0)));
    CMsg library;
    ASSERT_TRUE(client.WaitFor(MSG_LIBRARY, library));
    const pugi::xml_document doc = Parse(library.m_strText1);
    EXPECT_EQ(wxString::FromUTF8(doc.document_element().attribute("id").value()), stamps.m_strText1);
    // The root element is matched by a star, so the test fixes the path below the root but not the
    // name of the root itself.
    EXPECT_TRUE(doc.select_node("/*/Music/Artist/Album/Track"));
}

TEST(ServerOverLoopback, RecordBytesBothWays)
{
    // The records are written out as bytes so that the wire form is tested without the encoder. A
    // record is a two-byte end flag, a four-byte code and two four-byte values, little-endian,
    // followed by two texts. With both texts empty that makes 22 bytes.
    ServerRunner server;
    RecordClient client;
    Greet(client, server.Port());

    // Volume 255: code 200, value 255, sub-code 122, two empty texts.
    ASSERT_TRUE(client.SendRaw({0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x7A,
                                0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));
    RecordClient::Received r;
    ASSERT_TRUE(client.Next(r));
    // The answer has code 0x03EF, 1007, with the volume as its first value and the balance, still
    // 0, as its second.
    EXPECT_EQ(r.bytes, (Bytes{0x00, 0x00, 0xEF, 0x03, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));

    // Balance -1 travels as two's complement.
    ASSERT_TRUE(client.SendRaw({0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x7B,
                                0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));
    ASSERT_TRUE(client.Next(r));
    // The first value is still 255 from the step before, so a change of balance reports the volume
    // with it. The order of these two requests therefore matters to the expected bytes.
    EXPECT_EQ(r.bytes, (Bytes{0x00, 0x00, 0xEF, 0x03, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));

    // Zones: 1009 with two texts, answered by 1008 with the server's list.
    const Bytes fixed1009 = {0x00, 0x00, 0xF1, 0x03, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    // The code F1 03 is 1009 in little-endian order. The values are zero, and the zone list and
    // the selected zone travel in the two texts.
    ASSERT_TRUE(client.SendRaw(Concat({fixed1009, Text("Kitchen:0:Patio:1:"), Text("Patio")})));
    ASSERT_TRUE(client.Next(r));
    const Bytes fixed1008 = {0x00, 0x00, 0xF0, 0x03, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(r.bytes, Concat({fixed1008, Text("Kitchen:0:Patio:1:"), Text("Patio")}));

    // An 8-bit text (no Unicode prefix) is read as Windows-1252: "K\xF3lga" is "Kólga". The
    // answer carries the name back as Unicode.
    ASSERT_TRUE(client.SendRaw({0x00, 0x00, 0xF2, 0x03, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,
                                0x05, 0x4B, 0xF3, 0x6C, 0x67, 0x61, 0xFF, 0xFE, 0xFF, 0x00}));
    ASSERT_TRUE(client.Next(r));
    const Bytes head = {0x00, 0x00, 0x06, 0x04, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,
                        0xFF, 0xFE, 0xFF, 0x05, 0x4B, 0x00, 0xF3, 0x00, 0x6C, 0x00, 0x67, 0x00, 0x61, 0x00};
    // Checked first because the next line builds an iterator that far into the record. Only the
    // fixed part and the first text are compared as bytes; the second text is XML and is checked
    // by parsing it.
    ASSERT_GT(r.bytes.size(), head.size());
    EXPECT_EQ(Bytes(r.bytes.begin(), r.bytes.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    EXPECT_EQ(Parse(r.msg.m_strText2).document_element().attribute("name").value(), std::string("Kólga"));
}

TEST(ServerOverLoopback, ARecordArrivingByteByByteIsAnswered)
{
    ServerRunner server;
    RecordClient client;
    Greet(client, server.Port());
    const Bytes refresh = {0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00};
    // One byte per write, with a pause, makes it likely that the server's reads end in the middle
    // of the code, a value or a text prefix. It has to keep the part it has and answer once the
    // record is complete.
    for (const uint8_t b : refresh) {
        ASSERT_TRUE(client.SendRaw({b}));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    CMsg m;
    ASSERT_TRUE(client.Next(m));
    EXPECT_EQ(m.m_nCode, MSG_REPEAT_SHUFFLE);
}

TEST(ServerOverLoopback, ASavedPlaylistComesBackAsTheCurrentOne)
{
    ServerRunner server;
    RecordClient client;
    Greet(client, server.Port());
    // The text mixes an escaped ampersand with letters outside ASCII, so escaping and character
    // conversion are both tested on the way in and on the way back.
    const wxString xml = wxString::FromUTF8("<Playlist><Item title=\"Wake &amp; Go\" artist=\"Zoë\" album=\"Ä\"/>"
                                            "<Item title=\"Two\" artist=\"Zoë\" album=\"Ä\"/></Playlist>");
    ASSERT_TRUE(client.Send(CMsg(MSG_SAVE_PLAYLIST, 0, 0, xml, wxString::FromUTF8("Märchen"))));
    CMsg saved;
    ASSERT_TRUE(client.WaitFor(MSG_PLAYLIST_SAVED, saved));
    EXPECT_EQ(saved.m_nValue1, 0);
    // The second value is the number of the new playlist, which the load request below sends back.
    EXPECT_GT(saved.m_nValue2, 0);
    EXPECT_EQ(ToUtf8(saved.m_strText1), "Märchen");
    CMsg stamps;
    // Saving brings a stamps record of its own. It is taken here so that the wait after the load
    // cannot be satisfied by it.
    ASSERT_TRUE(client.WaitFor(MSG_STATE_STAMPS, stamps));

    ASSERT_TRUE(client.Send(CMsg(MSG_LOAD_SAVED_PLAYLIST, saved.m_nValue2, 0)));
    ASSERT_TRUE(client.WaitFor(MSG_STATE_STAMPS, stamps));
    ASSERT_TRUE(client.Send(CMsg(MSG_GET_PLAYLIST, 0, 0)));
    CMsg list;
    ASSERT_TRUE(client.WaitFor(MSG_PLAYLIST_CONTENT, list));
    const pugi::xml_document doc = Parse(list.m_strText1);
    const pugi::xml_node root = doc.child("ZNuItems");
    // The stamps now hold the record that followed the load, so the list must carry the id
    // announced for the loaded playlist.
    EXPECT_EQ(wxString::FromUTF8(root.attribute("id").value()), stamps.m_strText2);
    ASSERT_EQ(std::distance(root.begin(), root.end()), 2);
    // The item comes back with artist and title joined, "Zoë" and "Wake & Go" becoming one title
    // attribute.
    EXPECT_EQ(std::string(root.first_child().attribute("title").value()), "Zoë - Wake & Go");
}

TEST(ServerOverLoopback, PlayThenSeek)
{
    ServerRunner server;
    RecordClient client;
    Greet(client, server.Port());
    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0)));
    CMsg playing;
    ASSERT_TRUE(client.WaitFor(MSG_PLAYING, playing));
    const int length = playing.m_nValue2;
    ASSERT_GT(length, 0);
    // The position may already have moved on by one when the report is sent.
    EXPECT_LE(playing.m_nValue1, 1);

    ASSERT_TRUE(client.Send(CMsg(MSG_SLIDER_VALUE, 500, SLIDER_POSITION)));
    ASSERT_TRUE(client.WaitFor(MSG_PLAYING, playing));
    // A slider value of 500 lands on half the length, rounded down by the integer division: a
    // length of 181 would give 90.
    EXPECT_EQ(playing.m_nValue1, length / 2);
    EXPECT_EQ(playing.m_nValue2, length);

    ASSERT_TRUE(client.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_PAUSE, 0)));
    CMsg paused;
    ASSERT_TRUE(client.WaitFor(MSG_PAUSED, paused));
    // Playback goes on between the seek and the pause, so the position can only be bounded from
    // below.
    EXPECT_GE(paused.m_nValue1, length / 2);
}

TEST(ServerOverLoopback, AMalformedRecordClosesThatClientOnly)
{
    // The 14 bytes before the texts: no end flag, code 0x0320 (800), both values zero. They are
    // valid, so only the text lengths that follow can be the cause of the closing.
    const Bytes fixed = {0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    // A length byte of FF leads to a two-byte length, and FF FF there to a four-byte one. The last
    // case announces 0x02000001 units, which is 67108866 bytes and two more than 64 MiB. No text
    // follows the lengths, so the server has to refuse on the announcement alone and not wait for
    // the data.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"first text announces 2^31 units", Concat({fixed, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}})},
        {"second text of 8-bit form announces 4 GiB",
         Concat({fixed, {0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}})},
        {"just beyond 64 MiB of Unicode", Concat({fixed, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x02}})},
    };
    // One server takes all the cases in turn, so each new greeting also shows that the client
    // refused before it did no harm to the others.
    ServerRunner server;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        RecordClient bad;
        Greet(bad, server.Port());
        ASSERT_TRUE(bad.SendRaw(bytes));
        EXPECT_TRUE(bad.WaitClosed());
    }
    RecordClient good;
    Greet(good, server.Port());
    ASSERT_TRUE(good.Send(CMsg(MSG_REFRESH, 0, 0)));
    CMsg m;
    EXPECT_TRUE(good.WaitFor(MSG_REPEAT_SHUFFLE, m));
}

TEST(ServerOverLoopback, UnknownCodesAreIgnored)
{
    ServerRunner server;
    RecordClient client;
    Greet(client, server.Port());
    // Neither this record nor the next may draw an answer or close the connection.
    ASSERT_TRUE(client.Send(CMsg(4242, 1, 2, "what", "ever")));
    ASSERT_TRUE(client.Send(CMsg(MSG_STOPPED, 0, 0))); // a code only servers send
    ASSERT_TRUE(client.Send(CMsg(MSG_REFRESH, 0, 0)));
    CMsg m;
    // Next returns the first record to arrive. If it is the answer to the refresh, the two records
    // before it were passed over in silence.
    ASSERT_TRUE(client.Next(m));
    EXPECT_EQ(m.m_nCode, MSG_REPEAT_SHUFFLE);
}

TEST(ServerOverLoopback, TheEndRecordClosesWithoutAReply)
{
    ServerRunner server;
    RecordClient client;
    Greet(client, server.Port());
    // Drops the count of the greeting's bytes, so that the second call covers only what came after
    // the end record.
    client.TakeByteCount();
    // End flag 1; the code of an end record is not looked at.
    ASSERT_TRUE(client.SendRaw({0x01, 0x00, 0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.TakeByteCount(), 0u);
}

TEST(ServerOverLoopback, AWaitingClientIsServedOnceTheFirstLeaves)
{
    ServerRunner server;
    RecordClient first;
    Greet(first, server.Port());
    RecordClient second;
    ASSERT_TRUE(second.Connect(server.Port())); // accepted by the backlog
    first.Close();
    CMsg m;
    // The connection was open at the socket level before, but the greeting is expected only after
    // the first client has closed.
    ASSERT_TRUE(second.NextAfterAnnouncement(m));
    EXPECT_EQ(m.m_nCode, MSG_STATE_STAMPS);
    EXPECT_EQ(server.Server().ClientsServed(), 2);
}

TEST(ServerOverLoopback, StoppingSendsTheEndRecord)
{
    ServerRunner server;
    RecordClient client;
    Greet(client, server.Port());
    server.Stop();
    RecordClient::Received r;
    ASSERT_TRUE(client.Next(r));
    // An end record is an ordinary one with flag 1, here with the code and both values zero and
    // two empty Unicode texts. It has to arrive before the connection closes, so that the client
    // can tell a planned end from a lost link.
    EXPECT_EQ(r.bytes, (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));
    EXPECT_TRUE(client.WaitClosed());
}
