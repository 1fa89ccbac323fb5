// Large texts: converted straight from the wire to UTF-8 while they arrive, records bounded in
// size, the reader's room given back; and the converters themselves, pinned by bytes.
#include "link/codec/CMsg.h"
#include "link/codec/CMsgReader.h"
#include "link/codec/StringCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

// Converts a whole UTF-16LE buffer and returns just the bytes the converter wrote. `final` tells
// the converter whether more units may follow, and `consumed`, when given, receives the number of
// 16-bit units taken, not bytes.
std::string Utf8Of(const Bytes& utf16le, bool final = true, std::size_t* consumed = nullptr)
{
    // The converter writes through a raw pointer, so the worst case must be allocated beforehand:
    // kUtf8PerUnit bytes for each unit. Halving the size drops an odd trailing byte.
    std::string out(utf16le.size() / 2 * wire::kUtf8PerUnit, '\0');
    std::size_t used = 0;
    out.resize(wire::Utf16LEToUtf8(utf16le.data(), utf16le.size() / 2, out.data(), final, used));
    if (consumed)
        *consumed = used;
    return out;
}

struct Utf8Case
{
    const char* name;
    Bytes utf16le;
    std::string utf8;
};

class Utf16ToUtf8 : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf16ToUtf8, GivesTheseBytes)
{
    EXPECT_EQ(Utf8Of(GetParam().utf16le), GetParam().utf8);
}

// The pair D83C DFB5 gives 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5. In PairAfterSevenAscii its
// halves are units 7 and 8, on either side of a boundary between groups of eight. The expected
// text of the lone surrogates is split into two literals because "\xBDa" would be read as one
// longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Units, Utf16ToUtf8,
    ::testing::Values(
        Utf8Case{"Ascii", {'a', 0, 'b', 0}, "ab"},
        Utf8Case{"EightAsciiAndMore", {'1', 0, '2', 0, '3', 0, '4', 0, '5', 0, '6', 0, '7', 0, '8', 0, '9', 0}, "123456789"},
        Utf8Case{"TwoByte", {0xE9, 0x00, 0x14, 0x04}, "\xC3\xA9\xD0\x94"},                 // é Д
        Utf8Case{"ThreeByte", {0xE5, 0x65, 0x2C, 0x06}, "\xE6\x97\xA5\xD8\xAC"},           // 日 ج
        Utf8Case{"Pair", {0x3C, 0xD8, 0xB5, 0xDF, 'x', 0}, "\xF0\x9F\x8E\xB5x"},          // U+1F3B5
        Utf8Case{"PairAfterSevenAscii",
                 {'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 0x3C, 0xD8, 0xB5, 0xDF},
                 "aaaaaaa\xF0\x9F\x8E\xB5"},
        Utf8Case{"LoneLow", {0x00, 0xDC, 'a', 0}, "\xEF\xBF\xBD" "a"},
        Utf8Case{"HighThenNoLow", {0x00, 0xD8, 'a', 0}, "\xEF\xBF\xBD" "a"},
        Utf8Case{"HighLastWhenFinal", {'a', 0, 0x00, 0xD8}, "a\xEF\xBF\xBD"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(Utf16ToUtf8Stream, HighSurrogateAtTheEndWaitsForItsPartner)
{
    std::size_t consumed = 0;
    // With `final` false the trailing D83C is neither written nor replaced: one of two units is
    // consumed, and the caller has to offer the other again with what follows. With `final` true
    // the same ending gives U+FFFD, as in HighLastWhenFinal.
    EXPECT_EQ(Utf8Of({'a', 0, 0x3C, 0xD8}, false, &consumed), "a");
    EXPECT_EQ(consumed, 1u);
}

TEST(Cp1252ToUtf8Test, EveryKindOfByte)
{
    // The bytes cover each output length from one to three: 80 is U+20AC and takes three bytes, E9
    // and 9F take two. 81 has no character in Windows-1252 and passes through as the control code
    // of the same value.
    const Bytes in = {'A', 0x80, 0xE9, 0x9F, 0x81};
    std::string out(in.size() * wire::kUtf8PerUnit, '\0');
    out.resize(wire::Cp1252ToUtf8(in.data(), in.size(), out.data()));
    EXPECT_EQ(out, "A\xE2\x82\xAC\xC3\xA9\xC5\xB8\xC2\x81"); // A € é Ÿ U+0081
}

// The wide decoder keeps supplementary characters on its fast path, also where a pair
// straddles the decoder's chunks.
TEST(DecodeUtf16LETest, SupplementaryCharactersAnywhereInALongText)
{
    // The character takes two units on the wire, so at 2047 its halves are units 2047 and 2048,
    // while at 2048 both lie beyond that boundary.
    for (std::size_t at : {0u, 2047u, 2048u, 5000u}) {
        std::wstring expected(6000, L'x');
        // Needs a wchar_t wider than 16 bits; the branch on 0xFFFF below depends on it too.
        expected[at] = L'\U0001F3B5';
        Bytes bytes;
        for (wchar_t c : expected) {
            if (c > 0xFFFF) {
                // For U+1F3B5 v is 0xF3B5; its upper bits 0x3C give D83C and its lower ten bits
                // 0x3B5 give DFB5. Each half is then stored low byte first.
                const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
                const uint16_t hi = static_cast<uint16_t>(0xD800 + (v >> 10)), lo = static_cast<uint16_t>(0xDC00 + (v & 0x3FF));
                bytes.insert(bytes.end(), {static_cast<uint8_t>(hi), static_cast<uint8_t>(hi >> 8),
                                           static_cast<uint8_t>(lo), static_cast<uint8_t>(lo >> 8)});
            } else {
                bytes.insert(bytes.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
            }
        }
        EXPECT_EQ(wire::DecodeUtf16LE(bytes.data(), bytes.size() / 2).ToStdWstring(), expected) << at;
    }
}

// Repeats four pieces until at least `chars` characters are reached, so the result can overshoot
// by part of a piece. Together they hold characters of one, two, three and four UTF-8 bytes, so
// that cuts at many offsets fall inside differing characters.
wxString LargeText(std::size_t chars)
{
    wxString text;
    const wxString pieces[] = {L"<Track title=\"R\u00f6cksoppa\"/>", L"\u65e5\u672c", L"\U0001F3B5", L"plain "};
    for (std::size_t i = 0; text.length() < chars; ++i)
        text += pieces[i % 4];
    return text;
}

// A record streamed in pieces of any size comes out as the whole: the large text as UTF-8,
// the small text and the fields as they were, and the record after it untouched; decoded where
// it is read or on a thread of its own, whose watch sees the text grow and end once.
TEST(CMsgReaderStream, LargeTextArrivesAsUtf8InAnyPieces)
{
    struct Case
    {
        const char* name;
        CMsg msg;
        int large;
    };
    const Case cases[] = {
        {"FirstText", CMsg(1080, 1, -2, LargeText(40000), "id-7"), 0},
        {"SecondText", CMsg(1040, 3, 0, "Artist", LargeText(40000)), 1},
    };
    for (const Case& c : cases) {
        Bytes bytes = EncodeMsg(c.msg);
        const std::size_t first = bytes.size();
        EncodeMsg(CMsg(1003, 9, 0), bytes);
        const std::string expected = (c.large == 0 ? c.msg.m_strText1 : c.msg.m_strText2).utf8_string();
        for (std::size_t piece : {1u, 7u, 4096u, 65536u, 1u << 20})
        for (bool away : {false, true}) {
            CMsgReader reader;
            reader.SetStreamFrom(1024);
            // The watch runs on the decoding thread; it is read once the record is finished.
            struct Seen
            {
                std::size_t calls = 0, completes = 0, shrank = 0, last = 0;
                std::string text;
            };
            auto seen = std::make_shared<Seen>();
            if (away)
                reader.DecodeAway([&, seen](int code, int text) -> StreamDecode::Watch {
                    EXPECT_EQ(code, c.msg.m_nCode);
                    EXPECT_EQ(text, c.large);
                    return [seen](std::string_view utf8, bool complete) {
                        ++seen->calls;
                        seen->completes += complete;
                        seen->shrank += utf8.size() < seen->last;
                        seen->last = utf8.size();
                        if (complete)
                            seen->text.assign(utf8);
                    };
                });
            std::vector<ReceivedRecord> got(2);
            std::size_t n = 0, maxBuffered = 0;
            bool progressed = false;
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                reader.Append(bytes.data() + at, std::min(piece, bytes.size() - at));
                while (n < 2 && reader.Read(got[n]) == CMsgReader::Status::Record)
                    ++n;
                std::size_t done = 0, total = 0;
                if (reader.StreamProgress(done, total)) {
                    progressed = true;
                    EXPECT_LE(done, total);
                    EXPECT_LE(total, first);
                }
                maxBuffered = std::max(maxBuffered, reader.BufferedBytes());
            }
            ASSERT_EQ(n, 2u) << c.name << " " << piece;
            ReceivedRecord& r = got[0];
            EXPECT_TRUE(r.FinishDecoding());
            if (away) {
                EXPECT_EQ(seen->completes, 1u) << c.name << " " << piece;
                EXPECT_EQ(seen->shrank, 0u);
                EXPECT_EQ(seen->text, expected) << c.name << " " << piece;
            }
            EXPECT_TRUE(r.streamed[c.large]) << c.name;
            EXPECT_FALSE(r.streamed[1 - c.large]) << c.name;
            EXPECT_EQ(std::string(r.utf8[c.large].View()), expected) << c.name << " " << piece;
            EXPECT_EQ(r.Text(1 - c.large), c.large == 0 ? c.msg.m_strText2 : c.msg.m_strText1) << c.name;
            EXPECT_EQ(r.msg.m_nCode, c.msg.m_nCode);
            EXPECT_EQ(r.msg.m_nValue1, c.msg.m_nValue1);
            EXPECT_EQ(r.msg.m_nValue2, c.msg.m_nValue2);
            EXPECT_EQ(got[1].msg.m_nCode, 1003);
            EXPECT_EQ(got[1].msg.m_nValue1, 9);
            if (piece < 65536) {
                EXPECT_TRUE(progressed) << c.name << " " << piece;
                EXPECT_LT(maxBuffered, 2 * piece + 64) << "the wire bytes did not wait in the buffer";
            }
        }
    }
}

TEST(CMsgReaderStream, EightBitLargeTextBecomesUtf8)
{
    // Fourteen bytes of fixed fields, then FF, which announces a 16-bit length, and 00 10 for
    // 0x1000.
    Bytes bytes = {0, 0, 0x38, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x00, 0x10}; // 1080, 4096 bytes
    for (int i = 0; i < 4096; ++i)
        bytes.push_back(i % 2 ? 0xE9 : 'a');
    bytes.insert(bytes.end(), {0xFF, 0xFE, 0xFF, 0x00});
    CMsgReader reader;
    reader.SetStreamFrom(1024);
    reader.Append(bytes);
    ReceivedRecord r;
    ASSERT_EQ(reader.Read(r), CMsgReader::Status::Record);
    ASSERT_TRUE(r.streamed[0]);
    std::string expected;
    // 4096 wire bytes are 2048 times "a" and E9; as E9 grows to two bytes, 6144 bytes come out.
    for (int i = 0; i < 2048; ++i)
        expected += "a\xC3\xA9";
    EXPECT_EQ(std::string(r.utf8[0].View()), expected);
    EXPECT_EQ(r.msg.m_nCode, 1080);
}

// What a record announces is checked against the bound as soon as the length arrives: the
// record is refused, nothing is allocated for it, and nothing after it is read.
TEST(CMsgReaderBound, RecordAnnouncingMoreThanTheBoundIsRefused)
{
    struct Case
    {
        const char* name;
        Bytes head;
    };
    const Bytes fields = {0, 0, 0x38, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto with = [&](Bytes tail) {
        Bytes b = fields;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // Each head ends right after the length, with no text behind it. The last one passes an empty
    // first text before announcing 2^27 units, 256 MiB, in the second.
    const Case cases[] = {
        {"UnicodeFirstText", with({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10})}, // 2^28 units
        {"EightBitFirstText", with({0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x20})},                  // 512 MiB
        {"SecondText", with({0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x08})},
    };
    for (const Case& c : cases) {
        for (std::size_t streamFrom : {0u, 1024u}) {
            CMsgReader reader;
            reader.SetStreamFrom(streamFrom);
            reader.SetMaxRecordBytes(64u * 1024 * 1024);
            reader.Append(c.head);
            ReceivedRecord r;
            EXPECT_EQ(reader.Read(r), CMsgReader::Status::TooLarge) << c.name;
            EXPECT_TRUE(reader.IsTooLarge());
            // A valid record appended afterwards must not revive the reader: the refusal stays.
            reader.Append(EncodeMsg(CMsg(1003, 1, 0)));
            EXPECT_EQ(reader.Read(r), CMsgReader::Status::TooLarge) << c.name;
            EXPECT_LT(reader.BufferCapacity(), 4096u) << c.name;
        }
    }
    // Just under the bound is no fault.
    CMsgReader reader;
    reader.SetMaxRecordBytes(1000);
    // 14 fixed bytes, a 6-byte header, 960 bytes of text and 4 for the empty second text make 984,
    // below 1000.
    reader.Append(EncodeMsg(CMsg(1080, 0, 0, wxString('x', 480))));
    ReceivedRecord r;
    EXPECT_EQ(reader.Read(r), CMsgReader::Status::Record);
}

TEST(CMsgReaderRoom, IsGivenBackAfterALargeRecord)
{
    CMsgReader reader; // no streaming: the large record waits whole in the buffer
    // Three Mi characters take two bytes each on the wire, hence more than 6 MiB of capacity
    // before the record is taken out.
    reader.Append(EncodeMsg(CMsg(1060, 0, 0, wxString('x', 3 * 1024 * 1024))));
    EXPECT_GT(reader.BufferCapacity(), 6u * 1024 * 1024);
    CMsg msg;
    ASSERT_TRUE(reader.Next(msg));
    EXPECT_EQ(msg.m_strText1.length(), 3u * 1024 * 1024);
    EXPECT_LE(reader.BufferCapacity(), 1024u * 1024);
}

} // namespace

// Decoded on a thread of its own: pieces cut anywhere (inside a unit, between a surrogate pair's
// halves) give the bytes the whole gives; a high surrogate that ends the text is U+FFFD; the
// 8-bit code page is decoded too; a decode dropped before its end stops at once.
TEST(StreamDecodeTest, PiecesCutAnywhereGiveTheBytesOfTheWhole)
{
    struct Case
    {
        const char* name;
        bool unicode;
        Bytes wire;
        std::string utf8;
    };
    const Case cases[] = {
        {"Mixed", true, {'a', 0, 0xE9, 0x00, 0xE5, 0x65, 0x3C, 0xD8, 0xB5, 0xDF, 'z', 0},
         "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB5z"},
        {"LoneLowInside", true, {'a', 0, 0x00, 0xDC, 'b', 0}, "a\xEF\xBF\xBD" "b"},
        {"HighAtTheEnd", true, {'a', 0, 0x3C, 0xD8}, "a\xEF\xBF\xBD"},
        {"OddByteAtTheEnd", true, {'a', 0, 'b'}, "a"},
        {"EightBit", false, {'A', 0x80, 0xE9}, "A\xE2\x82\xAC\xC3\xA9"},
        {"Empty", true, {}, ""},
    };
    for (const Case& c : cases) {
        for (std::size_t cut = 0; cut <= c.wire.size(); ++cut)
        for (bool watched : {false, true}) {
            // With a watch, it reads the text beside the decoding and sees it whole at the end.
            std::string whole;
            int completes = 0;
            StreamDecode::Watch watch;
            if (watched)
                watch = [&](std::string_view text, bool complete) {
                    if (complete) {
                        whole.assign(text);
                        ++completes;
                    }
                };
            StreamDecode decode(c.unicode, c.wire.size(), watch);
            decode.Push(c.wire.data(), cut);
            decode.Push(c.wire.data() + cut, c.wire.size() - cut);
            decode.Close();
            Utf8Buffer text;
            ASSERT_TRUE(decode.Finish(text)) << c.name;
            EXPECT_EQ(std::string(text.View()), c.utf8) << c.name << " cut at " << cut;
            if (watched) {
                EXPECT_EQ(completes, 1) << c.name;
                EXPECT_EQ(whole, c.utf8) << c.name << " cut at " << cut;
            }
        }
    }
    // Dropped with its bytes not all in (the connection went): it ends without waiting.
    auto dropped = std::make_unique<StreamDecode>(true, 4u << 20, [](std::string_view, bool) {});
    const Bytes part(1 << 20, 'x');
    dropped->Push(part.data(), part.size());
    dropped.reset();
}
