// Field placement of every outgoing record, and the bytes of a few of them.
#include "link/MsgBuilders.h"
#include "link/MsgCodes.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

namespace {
// One table row: a built record beside the values its members should have. Numbers are written out
// instead of using the named constants, so a changed constant makes the test fail.
struct Fields
{
    const char* name;
    CMsg msg;
    int end, code, value1, value2;
    const char* text1;
    const char* text2;
};
} // namespace

TEST(MsgBuilders, EveryCodePlacesItsFieldsAsTheServerReadsThem)
{
    // Presets are sent as their index plus 101, so 0 becomes 101 and 16 becomes 117. For saved
    // playlists and play lists the second value tells adding (1) from loading (0). Switching auto
    // refresh off still sends the interval.
    const Fields cases[] = {
        {"player command", BuildPlayerCommand(PLAYER_PLAY), 0, 100, 40045, 0, "", ""},
        {"slider", BuildSliderValue(-127, SLIDER_BALANCE), 0, 200, -127, 123, "", ""},
        {"eq value", BuildEqValue(1, EQ_ON), 0, 300, 1, 11, "", ""},
        {"first preset", BuildEqPreset(0), 0, 400, 101, 0, "", ""},
        {"last preset", BuildEqPreset(16), 0, 400, 117, 0, "", ""},
        {"play item", BuildPlayItem(7), 0, 500, 7, 0, "", ""},
        {"load saved", BuildLoadSavedPlaylist(42, false), 0, 700, 42, 0, "", ""},
        {"add saved", BuildLoadSavedPlaylist(42, true), 0, 700, 42, 1, "", ""},
        {"refresh", BuildRefresh(), 0, 800, 0, 0, "", ""},
        {"remove item", BuildRemoveItem(3), 0, 1005, 3, 0, "", ""},
        {"auto refresh on", BuildAutoRefresh(true, 250), 0, 1006, 1, 250, "", ""},
        {"auto refresh off", BuildAutoRefresh(false, 100), 0, 1006, 0, 100, "", ""},
        {"zones", BuildSelectZones("Kitchen:0:Patio:0:", "Kitchen"), 0, 1009, 0, 0, "Kitchen:0:Patio:0:", "Kitchen"},
        {"artist", BuildGetArtist("Nina"), 0, 1010, 0, 0, "Nina", ""},
        {"move", BuildMoveItem(4, 3), 0, 1015, 4, 3, "", ""},
        {"artist for editor", BuildGetArtistForEditor(5, "Nina"), 0, 1020, 5, 0, "Nina", ""},
        {"play list load", BuildPlayList("<Playlist/>", false), 0, 1050, 0, 0, "<Playlist/>", ""},
        {"play list add", BuildPlayList("<Playlist/>", true), 0, 1050, 0, 1, "<Playlist/>", ""},
        {"save list", BuildSavePlaylist("<Playlist/>", "Road"), 0, 1051, 0, 0, "<Playlist/>", "Road"},
        {"library", BuildGetLibrary(), 0, 1080, 0, 0, "", ""},
        {"playlist", BuildGetPlaylist(), 0, 1085, 0, 0, "", ""},
        {"end", BuildEndRecord(), 1, 0, 0, 0, "", ""},
    };
    for (const Fields& c : cases) {
        // Names the row in each failure message, since the checks themselves are the same for all
        // rows.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.msg.m_bEnd, c.end);
        EXPECT_EQ(c.msg.m_nCode, c.code);
        EXPECT_EQ(c.msg.m_nValue1, c.value1);
        EXPECT_EQ(c.msg.m_nValue2, c.value2);
        EXPECT_EQ(c.msg.m_strText1, wxString(c.text1));
        EXPECT_EQ(c.msg.m_strText2, wxString(c.text2));
    }
}

// A record starts with a two-byte end flag, a four-byte code and two four-byte values, 14 bytes in
// all, low byte first. Each text follows as FF FE FF, a length byte and two bytes per character,
// so two empty texts bring the record to 22 bytes. The length counts characters, not bytes: "Ab"
// has 02 before four bytes. Code 1020 is 0x03FC and appears as FC 03; 1051 is 0x041B and appears
// as 1B 04. The parentheses around the expected bytes keep their commas from splitting the macro's
// arguments.
TEST(MsgBuilders, BytesOnTheWire)
{
    // play: code 100, first value 40045 (0x9C6D)
    EXPECT_EQ(EncodeMsg(BuildPlayerCommand(PLAYER_PLAY)),
              (Bytes{0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x6D, 0x9C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));
    // balance fully left: -127 in two's complement, sub-code 123
    EXPECT_EQ(EncodeMsg(BuildSliderValue(-127, SLIDER_BALANCE)),
              (Bytes{0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0x81, 0xFF, 0xFF, 0xFF, 0x7B, 0x00, 0x00, 0x00,
                     0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));
    // editor asks for artist "Ab" at position 2: text in the first string, second empty
    EXPECT_EQ(EncodeMsg(BuildGetArtistForEditor(2, "Ab")),
              (Bytes{0x00, 0x00, 0xFC, 0x03, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0xFF, 0xFE, 0xFF, 0x02, 'A', 0x00, 'b', 0x00, 0xFF, 0xFE, 0xFF, 0x00}));
    // save "L" as "T": the list in the first text, the title in the second
    EXPECT_EQ(EncodeMsg(BuildSavePlaylist("L", "T")),
              (Bytes{0x00, 0x00, 0x1B, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0xFF, 0xFE, 0xFF, 0x01, 'L', 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'T', 0x00}));
    // the end record: flag 1, nothing else
    EXPECT_EQ(EncodeMsg(BuildEndRecord()),
              (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));
}
