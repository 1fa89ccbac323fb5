// The library record as the stand-in server sends it: written straight from UTF-8, encoded once
// per library and sent again until the library changes.
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"
#include "server/PlaylistXml.h"
#include "server/ServerText.h"
#include "server/TextRecord.h"
#include "tests/support/RecordClient.h"
#include "tests/support/ServerRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;
using zserver::EncodeTextRecord;
using zserver::ToWx;

namespace {
const Bytes kHead1080 = {0x00, 0x00, 0x38, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kEmptyText = {0xFF, 0xFE, 0xFF, 0x00};

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(TextRecord, WritesUtf16FromUtf8)
{
    const struct {
        const char* name;
        std::string utf8;
        Bytes text; // the archived first text
    } cases[] = {
        {"empty", "", {0xFF, 0xFE, 0xFF, 0x00}},
        {"ascii", "<M/>", {0xFF, 0xFE, 0xFF, 0x04, '<', 0, 'M', 0, '/', 0, '>', 0}},
        // Two, three and four bytes of UTF-8; the emoji becomes a surrogate pair.
        {"scripts", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
         {0xFF, 0xFE, 0xFF, 0x04, 0xE9, 0x00, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE}},
        // A stray continuation byte and a cut sequence; then an encoded surrogate and an overlong
        // form: each byte not part of a valid sequence is one U+FFFD.
        {"invalid", "a\x80" "b\xE4\xB8",
         {0xFF, 0xFE, 0xFF, 0x05, 'a', 0, 0xFD, 0xFF, 'b', 0, 0xFD, 0xFF, 0xFD, 0xFF}},
        {"surrogate and overlong", "\xED\xA0\x80\xC0\xAF",
         {0xFF, 0xFE, 0xFF, 0x05, 0xFD, 0xFF, 0xFD, 0xFF, 0xFD, 0xFF, 0xFD, 0xFF, 0xFD, 0xFF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeTextRecord(1080, c.utf8), Concat({kHead1080, c.text, kEmptyText})) << c.name;
}

TEST(TextRecord, LongTextsAnnounceTheirLengthAsCMsgDoes)
{
    // 300 units take the 16-bit length form, 70,000 with an emoji the 32-bit one.
    for (const std::string& text : {std::string(300, 'x'), std::string(70000, 'y') + "\xF0\x9F\x98\x80"}) {
        const Bytes ours = EncodeTextRecord(1080, text);
        EXPECT_EQ(ours, EncodeMsg(CMsg(1080, 0, 0, ToWx(text)))) << text.size();
    }
    const Bytes ours = EncodeTextRecord(1080, std::string(300, 'x'));
    EXPECT_EQ(Bytes(ours.begin() + 14, ours.begin() + 20), (Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}));
}

bool Greet(RecordClient& client, int port, CMsg& stamps)
{
    return client.Connect(port) && client.NextAfterAnnouncement(stamps, 5000) && stamps.m_nCode == MSG_STATE_STAMPS;
}

wxString IdOf(const wxString& library)
{
    const int start = library.Find("id=\"");
    if (start == wxNOT_FOUND)
        return {};
    const wxString rest = library.Mid(start + 4);
    return rest.BeforeFirst('"');
}

TEST(ServerLibraryRecord, EveryClientGetsTheSameLibraryUntilASaveChangesIt)
{
    ServerRunner server;
    ASSERT_TRUE(server.Listening());
    RecordClient a, b;
    CMsg stamps, m;
    ASSERT_TRUE(Greet(a, server.Port(), stamps));
    ASSERT_TRUE(Greet(b, server.Port(), m));

    ASSERT_TRUE(a.Send(CMsg(MSG_LIBRARY, 0, 0)));
    ASSERT_TRUE(a.WaitFor(MSG_LIBRARY, m));
    const wxString first = m.m_strText1;
    EXPECT_EQ(IdOf(first), stamps.m_strText1);
    EXPECT_NE(first.Find("<Track"), wxNOT_FOUND);
    ASSERT_TRUE(b.Send(CMsg(MSG_LIBRARY, 0, 0)));
    ASSERT_TRUE(b.WaitFor(MSG_LIBRARY, m));
    EXPECT_EQ(m.m_strText1, first);

    // A save makes a new library: the next one asked for lists the playlist under the new id.
    const wxString xml = ToWx(zserver::WritePlaylistXml({{"One", "Zoë", "Ä"}}));
    ASSERT_TRUE(a.Send(CMsg(MSG_SAVE_PLAYLIST, 0, 0, xml, "Ours")));
    ASSERT_TRUE(a.WaitFor(MSG_STATE_STAMPS, m));
    const wxString newId = m.m_strText1;
    ASSERT_NE(newId, stamps.m_strText1);
    ASSERT_TRUE(b.Send(CMsg(MSG_LIBRARY, 0, 0)));
    ASSERT_TRUE(b.WaitFor(MSG_LIBRARY, m));
    EXPECT_EQ(IdOf(m.m_strText1), newId);
    EXPECT_NE(m.m_strText1.Find("title=\"Ours\""), wxNOT_FOUND);
    EXPECT_EQ(first.Find("title=\"Ours\""), wxNOT_FOUND);
}
} // namespace
