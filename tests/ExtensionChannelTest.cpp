// The extension channel: the announcement's bytes, how the client reads it, and that a client
// whose server never announces anything sends exactly what it sent before the channel existed.
#include "link/CServerExtensions.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/PeerRecords.h"
#include "tests/support/Pump.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const CMsg& msg)
{
    std::vector<uint8_t> out;
    EncodeMsg(msg, out);
    return out;
}

// Sends the records to the document's peer and waits until `done` holds.
void Deliver(TestPeer& peer, const std::vector<CMsg>& msgs, const std::function<bool()>& done)
{
    std::vector<uint8_t> bytes;
    for (const CMsg& m : msgs)
        EncodeMsg(m, bytes);
    ASSERT_TRUE(peer.Send(bytes));
    ASSERT_TRUE(PumpUntil(done));
}

} // namespace

TEST(ExtensionRecord, AnnouncementBytesAreFixed)
{
    const std::vector<uint8_t> expected = {
        0x00, 0x00,                                     // not the end
        0xD0, 0x07, 0x00, 0x00,                         // 2000
        0x01, 0x00, 0x00, 0x00,                         // version 1
        0x00, 0x00, 0x00, 0x00,                         // unused
        0xFF, 0xFE, 0xFF, 0x08,                         // "meta art", 8 UTF-16 units
        'm', 0, 'e', 0, 't', 0, 'a', 0, ' ', 0, 'a', 0, 'r', 0, 't', 0,
        0xFF, 0xFE, 0xFF, 0x00,                         // empty second text
    };
    EXPECT_EQ(Bytes(CMsg(MSG_EXTENSIONS, 1, 0, "meta art")), expected);
}

TEST(ExtensionNames, AnnouncementTextIsSplitAtSpacesAndCheckedNameByName)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> names;
    };
    const std::string longName(CServerExtensions::kMaxNameLength + 1, 'a');
    const Case cases[] = {
        {"", {}},
        {"meta", {"meta"}},
        {"meta art status", {"meta", "art", "status"}},
        {"art  meta ", {"art", "meta"}},        // empty names between spaces are dropped
        {"art art meta", {"art", "meta"}},      // each once
        {"Art me\tta x_y ok-2", {"ok-2"}},      // only lower case, digits and '-'
        {"ümlaut art", {"art"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseExtensionNames(wxString::FromUTF8(c.text)), c.names) << c.text;
    EXPECT_EQ(ParseExtensionNames(wxString(longName) + " art"), std::vector<std::string>{"art"});

    wxString many;
    for (int i = 0; i < 100; ++i)
        many += wxString::Format("n%d ", i);
    EXPECT_EQ(ParseExtensionNames(many).size(), CServerExtensions::kMaxNames);
}

TEST(ExtensionNames, AnnouncementReplacesTheLastAndVersionZeroAnnouncesNothing)
{
    CServerExtensions extensions;
    extensions.Announce(1, "meta art");
    EXPECT_TRUE(extensions.Has("art"));
    extensions.Announce(2, "meta");   // a later version still names what it offers
    EXPECT_FALSE(extensions.Has("art"));
    EXPECT_TRUE(extensions.Has("meta"));
    extensions.Announce(0, "meta");
    EXPECT_TRUE(extensions.Empty());
}

class ExtensionChannel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.app.m_strServer = "127.0.0.1";
        rig.app.m_nPort = peer.Port();
        ASSERT_TRUE(rig.Build());
        rig.doc->OnConnect();
        ASSERT_TRUE(rig.doc->IsConnected());
        ASSERT_TRUE(peer.WaitForClient());
    }

    TestPeer peer;
    MainFrameRig rig;
};

TEST_F(ExtensionChannel, CapabilitiesHoldForTheirConnectionOnly)
{
    CZandrelDoc& doc = *rig.doc;
    EXPECT_FALSE(doc.HasExtension(ext::kArt));
    Deliver(peer, {CMsg(MSG_EXTENSIONS, kExtensionVersion, 0, "meta art")}, [&] { return doc.HasExtension(ext::kArt); });
    EXPECT_TRUE(doc.HasExtension(ext::kMeta));
    EXPECT_FALSE(doc.HasExtension(ext::kStatus));

    doc.OnDisconnect();
    EXPECT_FALSE(doc.HasExtension(ext::kArt));
    EXPECT_TRUE(doc.Extensions().Empty());

    // A lost connection forgets them too, and the next one starts with none.
    peer.Close();
    doc.OnConnect();
    ASSERT_TRUE(doc.IsConnected());
    ASSERT_TRUE(peer.WaitForClient());
    EXPECT_TRUE(doc.Extensions().Empty());
    Deliver(peer, {CMsg(MSG_EXTENSIONS, kExtensionVersion, 0, "art")}, [&] { return doc.HasExtension(ext::kArt); });
    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsConnected(); }));
    EXPECT_TRUE(doc.Extensions().Empty());
}

TEST_F(ExtensionChannel, AServerThatNeverAnnouncesGetsNoExtensionRecord)
{
    CZandrelDoc& doc = *rig.doc;
    // A greeting as the original server sends it, with a playlist whose entries carry every
    // extra attribute a newer server adds: the client must not take them as an announcement.
    const wxString list = "<ZNuItems id=\"S1\">"
                          "<Item title=\"Echo - Echo Two\" artist=\"Echo\" album=\"Echo\" duration=\"200\" key=\"echo/2.flac\"/>"
                          "<Item title=\"Echo - Echo One\" artist=\"Echo\" album=\"Echo\" duration=\"180\" key=\"echo/1.flac\"/>"
                          "</ZNuItems>";
    std::vector<uint8_t> bytes;
    for (const CMsg& m : {CMsg(MSG_STATE_STAMPS, 0, 0, "L1", "S1"), CMsg(MSG_PLAYLIST_CONTENT, 0, 0, list),
                          CMsg(MSG_CURRENT_INDEX, 0, 0), CMsg(MSG_PLAYING, 10, 200), CMsg(MSG_CURRENT_INDEX, 1, 0),
                          CMsg(MSG_STOPPED, 0, 0), CMsg(MSG_CURRENT_INDEX, 0, 0), CMsg(MSG_PLAYING, 0, 200)})
        EncodeMsg(m, bytes);
    ASSERT_TRUE(peer.Send(bytes));
    // The answer to the stamps shows that the greeting has been read; the rest gets its time.
    ASSERT_TRUE(PumpUntil([&] { return !PeerRecords(peer).empty(); }));
    PumpFor(300);
    EXPECT_TRUE(doc.Extensions().Empty());
    for (const CMsg& m : PeerRecords(peer))
        EXPECT_LT(m.m_nCode, MSG_EXTENSIONS) << "record " << m.m_nCode;
}
