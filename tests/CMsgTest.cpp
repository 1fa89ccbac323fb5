// Byte layout of records, pinned by literal vectors, and the reader that cuts them out of a
// byte stream.
#include "link/codec/CMsg.h"
#include "link/codec/CMsgReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

using Bytes = std::vector<uint8_t>;

namespace {

// Joins the parts in order, so a record can be spelled field by field in the cases below.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// `n` UTF-16LE code units of 'a'.
Bytes Utf16As(std::size_t n)
{
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(0x61);
        out.push_back(0x00);
    }
    return out;
}

// An empty Unicode text: the mark FF FE FF followed by a one-byte length of 0.
const Bytes kEmpty = {0xFF, 0xFE, 0xFF, 0x00};
// Fixed fields of a record with end flag 0, code 0 and both values 0.
const Bytes kZeroFixed = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Reads one record from the bytes. `ok` becomes true only if the read succeeded and used up every
// byte, so a record followed by leftovers counts as failed. The message is returned even then;
// callers that care must test `ok` first.
CMsg Decode(const Bytes& bytes, bool* ok = nullptr)
{
    CArchive ar = CArchive::Loading(bytes.data(), bytes.size());
    CMsg msg;
    const bool read = msg.Serialize(ar);
    if (ok)
        *ok = read && ar.Position() == bytes.size();
    return msg;
}

// A message whose end flag is set directly on the field, with both values 0 and both texts empty.
CMsg WithEnd(int32_t end, int code = 0)
{
    CMsg msg(code, 0, 0);
    msg.m_bEnd = end;
    return msg;
}

void ExpectSameFields(const CMsg& actual, const CMsg& expected)
{
    EXPECT_EQ(actual.m_bEnd, expected.m_bEnd);
    EXPECT_EQ(actual.m_nCode, expected.m_nCode);
    EXPECT_EQ(actual.m_nValue1, expected.m_nValue1);
    EXPECT_EQ(actual.m_nValue2, expected.m_nValue2);
    EXPECT_EQ(actual.m_strText1, expected.m_strText1);
    EXPECT_EQ(actual.m_strText2, expected.m_strText2);
}

} // namespace

// Records whose bytes are the same in both directions: written exactly so and read back
// from the literal bytes into the same fields.
struct RecordCase
{
    // Becomes part of the test's name through the lambda at the instantiation, so it must be
    // unique in the table and hold only letters, digits and underscores.
    const char* name;
    CMsg msg;
    Bytes bytes;
};

class CMsgRecordLayout : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(CMsgRecordLayout, IsWrittenAsTheseBytes)
{
    EXPECT_EQ(EncodeMsg(GetParam().msg), GetParam().bytes);
}

// The read must succeed before the fields are compared; otherwise a failed read would be reported
// as a series of wrong fields.
TEST_P(CMsgRecordLayout, IsReadFromTheseBytes)
{
    bool ok = false;
    const CMsg msg = Decode(GetParam().bytes, &ok);
    ASSERT_TRUE(ok);
    ExpectSameFields(msg, GetParam().msg);
}

// Integers are stored low byte first and in two's complement: 800 is 0x0320 and becomes 20 03 00
// 00, -127 becomes 81 FF FF FF. The flag takes two bytes, the code and the two values four each,
// so a record with two empty texts is 14 + 4 + 4 = 22 bytes.
INSTANTIATE_TEST_SUITE_P(
    Records, CMsgRecordLayout,
    ::testing::Values(
        RecordCase{"RefreshRequest", CMsg(800, 0, 0),
                   {0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00}},
        RecordCase{"AllDefaults", CMsg(), Cat({kZeroFixed, kEmpty, kEmpty})},
        RecordCase{"EndRecord", WithEnd(1), Cat({{0x01, 0x00}, Bytes(12, 0x00), kEmpty, kEmpty})},
        RecordCase{"FirstTextAbc", CMsg(0, 0, 0, "abc"),
                   Cat({kZeroFixed, {0xFF, 0xFE, 0xFF, 0x03, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}, kEmpty})},
        RecordCase{"SecondTextOnly", CMsg(1051, 0, 0, "", "T"),
                   Cat({{0x00, 0x00, 0x1B, 0x04, 0x00, 0x00}, Bytes(8, 0x00), kEmpty,
                        {0xFF, 0xFE, 0xFF, 0x01, 0x54, 0x00}})},
        RecordCase{"NegativeValues", CMsg(200, -1, -127),
                   Cat({{0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0xFF, 0xFF, 0xFF},
                        kEmpty, kEmpty})},
        RecordCase{"ExtremeValues", CMsg(INT32_MIN, INT32_MAX, -2),
                   Cat({{0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xFE, 0xFF, 0xFF, 0xFF},
                        kEmpty, kEmpty})},
        RecordCase{"NonAsciiBmpText", CMsg(0, 0, 0, wxString::FromUTF8("\xC3\xA9\xE2\x82\xAC")),
                   Cat({kZeroFixed, {0xFF, 0xFE, 0xFF, 0x02, 0xE9, 0x00, 0xAC, 0x20}, kEmpty})},
        // U+1F3B5 travels as the surrogate pair D83C DFB5 and counts two units.
        RecordCase{"SupplementaryCharacter", CMsg(0, 0, 0, wxString(wchar_t(0x1F3B5))),
                   Cat({kZeroFixed, {0xFF, 0xFE, 0xFF, 0x02, 0x3C, 0xD8, 0xB5, 0xDF}, kEmpty})}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// Kept out of the table above because it does not survive the round trip: 0x00010100 is written as
// 00 01, which reads back as 0x0100.
TEST(CMsgLayout, EndFlagIsWrittenAsItsLowSixteenBits)
{
    const Bytes bytes = EncodeMsg(WithEnd(0x00010100));
    // Stops here if the size is wrong, since the lines below index into the bytes.
    ASSERT_EQ(bytes.size(), kMinRecordSize);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x01);
}

// The three length forms of an archived string, at their boundaries.
struct LengthCase
{
    // Counts UTF-16 code units, as the length on the wire does, not bytes.
    std::size_t units;
    Bytes header; // prefix and length, as they follow the fixed fields
};

class CMsgStringLength : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(CMsgStringLength, HeaderAndTextAreWrittenAndRead)
{
    const LengthCase& c = GetParam();
    // Built by hand and not with the encoder, so that writer and reader are each held against the
    // same independent bytes.
    const Bytes bytes = Cat({kZeroFixed, c.header, Utf16As(c.units), kEmpty});
    const CMsg msg(0, 0, 0, wxString('a', c.units));
    EXPECT_EQ(EncodeMsg(msg), bytes);
    bool ok = false;
    const CMsg read = Decode(bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(read.m_strText1.length(), c.units);
    EXPECT_EQ(read.m_strText1, msg.m_strText1);
}

// A one-byte length goes up to 254, because FF announces a 16-bit one. That in turn stops at
// 65533: FF followed by FFFE is the Unicode mark itself and FFFF announces a 32-bit length. So
// 65534 is written as FF, FF FF, then FE FF 00 00, and 70000, which is 0x11170, ends in 70 11 01
// 00.
INSTANTIATE_TEST_SUITE_P(Lengths, CMsgStringLength,
                         ::testing::Values(LengthCase{1, {0xFF, 0xFE, 0xFF, 0x01}},
                                           LengthCase{254, {0xFF, 0xFE, 0xFF, 0xFE}},
                                           LengthCase{255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
                                           LengthCase{65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
                                           LengthCase{65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                                           LengthCase{70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}));

// What the client accepts beyond what it writes, and how damaged text is read.
struct ReadCase
{
    const char* name;
    Bytes bytes;
    int32_t end;
    wxString text1;
    wxString text2;
};

// These cases are checked in the reading direction only; encoding the resulting message would not
// have to give the same bytes back.
class CMsgReadOnly : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(CMsgReadOnly, IsReadAs)
{
    const ReadCase& c = GetParam();
    bool ok = false;
    const CMsg msg = Decode(c.bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(msg.m_bEnd, c.end);
    EXPECT_EQ(msg.m_strText1, c.text1);
    EXPECT_EQ(msg.m_strText2, c.text2);
}

namespace {
// Takes code points, not UTF-16 units: 0x1F3B5 is passed as one value, without spelling out its
// surrogates.
wxString Units(std::initializer_list<unsigned> codePoints)
{
    wxString s;
    for (unsigned c : codePoints)
        s += wxUniChar(c);
    return s;
}
} // namespace

// Without the mark FF FE FF a text has one byte per character, and its length uses the same three
// forms: 05, FF 00 01 for 256, or FF FF FF 03 00 00 00 for 3. The two texts of a record choose
// their form independently. A replaced surrogate does not swallow its neighbour: D83C before 0041
// gives U+FFFD and then the letter.
INSTANTIATE_TEST_SUITE_P(
    Reads, CMsgReadOnly,
    ::testing::Values(
        // Any non-zero 16-bit flag means "end"; it widens without sign.
        ReadCase{"EndFlag0100", Cat({{0x00, 0x01}, Bytes(12, 0), kEmpty, kEmpty}), 0x0100, "", ""},
        ReadCase{"EndFlagFFFF", Cat({{0xFF, 0xFF}, Bytes(12, 0), kEmpty, kEmpty}), 0xFFFF, "", ""},
        // 8-bit texts are Windows-1252: 80 is the euro sign, 9F is Y with diaeresis.
        ReadCase{"EightBitText", Cat({kZeroFixed, {0x05, 0x41, 0x80, 0x9F, 0xE9, 0x81}, kEmpty}), 0,
                 Units({0x41, 0x20AC, 0x0178, 0xE9, 0x81}), ""},
        ReadCase{"EightBitSixteenBitLength",
                 Cat({kZeroFixed, {0xFF, 0x00, 0x01}, Bytes(256, 0xE9), kEmpty}), 0, wxString(wxUniChar(0xE9), 256),
                 ""},
        ReadCase{"EightBitThirtyTwoBitLength",
                 Cat({kZeroFixed, {0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0xE9}, kEmpty}), 0,
                 Units({0x61, 0x62, 0xE9}), ""},
        ReadCase{"EightBitEmptyBesideUnicode",
                 Cat({kZeroFixed, {0x00}, {0xFF, 0xFE, 0xFF, 0x01, 0x7A, 0x00}}), 0, "", "z"},
        // A surrogate without its partner cannot stand in a text; it becomes U+FFFD.
        ReadCase{"LoneHighSurrogateAtEnd", Cat({kZeroFixed, {0xFF, 0xFE, 0xFF, 0x02, 0x41, 0x00, 0x3C, 0xD8}, kEmpty}),
                 0, Units({0x41, 0xFFFD}), ""},
        ReadCase{"HighSurrogateBeforeLetter",
                 Cat({kZeroFixed, {0xFF, 0xFE, 0xFF, 0x02, 0x3C, 0xD8, 0x41, 0x00}, kEmpty}), 0, Units({0xFFFD, 0x41}),
                 ""},
        ReadCase{"LoneLowSurrogate", Cat({kZeroFixed, {0xFF, 0xFE, 0xFF, 0x01, 0xB5, 0xDF}, kEmpty}), 0,
                 Units({0xFFFD}), ""},
        ReadCase{"PairThenLoneLow",
                 Cat({kZeroFixed, {0xFF, 0xFE, 0xFF, 0x03, 0x3C, 0xD8, 0xB5, 0xDF, 0xB5, 0xDF}, kEmpty}), 0,
                 Units({0x1F3B5, 0xFFFD}), ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(CMsgLayout, TruncatedRecordIsNotRead)
{
    const Bytes whole = Cat({kZeroFixed, {0xFF, 0xFE, 0xFF, 0x03, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}, kEmpty});
    // Every proper prefix of the 28 bytes is tried, from none to 27. A cut at 24 leaves the first
    // text whole but still has to fail, because the second text is part of the record even when
    // empty.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        // A separate copy of exactly `cut` bytes, so that the archive's data really ends there.
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        CArchive ar = CArchive::Loading(part.data(), part.size());
        CMsg msg;
        EXPECT_FALSE(msg.Serialize(ar)) << "cut at " << cut;
    }
}

// --- The reader: bytes as they arrive, complete records out. ---

namespace {
// A record whose cuts fall inside every kind of field: the fixed fields, a Unicode text with
// a 16-bit length and an 8-bit text with a 32-bit length.
Bytes AwkwardRecord()
{
    // The size is 14 + 6 + 510 + 10 = 540 bytes, which the piece and cut arithmetic in the tests
    // below builds on. The code 3C 04 is 1084, and FE FF FF FF is -2.
    return Cat({{0x00, 0x00, 0x3C, 0x04, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF},
                {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00},
                Utf16As(255),
                {0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0xE9}});
}

// The values that AwkwardRecord spells in bytes; the two must be changed together.
void ExpectAwkward(const CMsg& msg)
{
    EXPECT_EQ(msg.m_bEnd, 0);
    EXPECT_EQ(msg.m_nCode, 1084);
    EXPECT_EQ(msg.m_nValue1, 7);
    EXPECT_EQ(msg.m_nValue2, -2);
    EXPECT_EQ(msg.m_strText1, wxString('a', 255));
    EXPECT_EQ(msg.m_strText2, Units({0x61, 0x62, 0xE9}));
}
} // namespace

TEST(CMsgReader, TwoRecordsInOneAppendComeOutInOrder)
{
    const Bytes first = {0x00, 0x00, 0xEB, 0x03, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00};
    const Bytes second = Cat({{0x00, 0x00, 0x49, 0x04, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xB4, 0x00, 0x00, 0x00},
                              {0xFF, 0xFE, 0xFF, 0x01, 0x78, 0x00},
                              kEmpty});
    CMsgReader reader;
    reader.Append(Cat({first, second}));
    CMsg msg;
    ASSERT_TRUE(reader.Next(msg));
    EXPECT_EQ(msg.m_nCode, 1003);
    EXPECT_EQ(msg.m_nValue1, 5);
    // Taking the first record must leave the bytes of the second in place.
    EXPECT_TRUE(reader.HasBufferedBytes());
    ASSERT_TRUE(reader.Next(msg));
    EXPECT_EQ(msg.m_nCode, 1097);
    EXPECT_EQ(msg.m_nValue1, 10);
    EXPECT_EQ(msg.m_nValue2, 180);
    EXPECT_EQ(msg.m_strText1, "x");
    EXPECT_FALSE(reader.HasBufferedBytes());
    // An empty reader answers false, the same as for an unfinished record.
    EXPECT_FALSE(reader.Next(msg));
}

TEST(CMsgReader, RecordCutAtEveryLengthIsReadOnceComplete)
{
    const Bytes bytes = AwkwardRecord();
    // Starts at 1 and stops one byte short of the whole, so both appends bring something. A new
    // reader for each cut keeps one case from affecting the next.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        CMsgReader reader;
        CMsg msg;
        reader.Append(bytes.data(), cut);
        ASSERT_FALSE(reader.Next(msg)) << "cut at " << cut;
        // An unsuccessful Next must not use up anything, or the second append could not complete
        // the record.
        EXPECT_EQ(reader.BufferedBytes(), cut);
        reader.Append(bytes.data() + cut, bytes.size() - cut);
        ASSERT_TRUE(reader.Next(msg)) << "cut at " << cut;
        ExpectAwkward(msg);
        EXPECT_FALSE(reader.HasBufferedBytes());
    }
}

TEST(CMsgReader, RecordInPiecesOfEverySizeIsReadOnceComplete)
{
    // Three records back to back so that pieces also straddle record boundaries.
    const Bytes one = AwkwardRecord();
    const Bytes bytes = Cat({one, one, one});
    // Pieces go up to one whole record, 540 bytes, where each append ends exactly on a record
    // boundary.
    for (std::size_t piece = 1; piece <= one.size(); ++piece) {
        CMsgReader reader;
        CMsg msg;
        int records = 0;
        for (std::size_t pos = 0; pos < bytes.size(); pos += piece) {
            reader.Append(bytes.data() + pos, std::min(piece, bytes.size() - pos));
            // Bytes handed over so far, capped at the total since the last piece may be short.
            // With pieces of 300, 600 bytes have arrived after the second append, and 600 / 540
            // gives one record.
            const std::size_t arrived = std::min(pos + piece, bytes.size());
            while (reader.Next(msg)) {
                ++records;
                ExpectAwkward(msg);
            }
            // A record comes out exactly when its last byte has arrived.
            ASSERT_EQ(static_cast<std::size_t>(records), arrived / one.size()) << "piece " << piece;
        }
        EXPECT_EQ(records, 3);
        EXPECT_FALSE(reader.HasBufferedBytes());
    }
}

TEST(CMsgReader, PartialRecordAfterACompleteOneWaits)
{
    const Bytes one = AwkwardRecord();
    Bytes bytes = Cat({one, one});
    // Leaves 17 bytes of the second record: its 14 fixed bytes and the mark FF FE FF, cut just
    // before the length.
    bytes.resize(one.size() + 17);
    CMsgReader reader;
    reader.Append(bytes);
    CMsg msg;
    ASSERT_TRUE(reader.Next(msg));
    EXPECT_TRUE(reader.HasBufferedBytes());
    EXPECT_EQ(reader.BufferedBytes(), 17u);
    EXPECT_FALSE(reader.Next(msg));
    // Continues at the byte where the resize cut the second record off.
    reader.Append(one.data() + 17, one.size() - 17);
    ASSERT_TRUE(reader.Next(msg));
    ExpectAwkward(msg);
}

TEST(CMsgReader, BytesWrittenInPlaceCountOnlyAsFarAsCommitted)
{
    // As a socket read fills it: room for more than arrives, and a read that brings nothing.
    const Bytes bytes = Cat({AwkwardRecord(), AwkwardRecord()});
    CMsgReader reader;
    CMsg msg;
    int records = 0;
    std::size_t pos = 0;
    // The two zeros stand for reads that bring nothing, one before any data and one in the middle
    // of a record. The last piece asks for 1000 but is cut to the 375 bytes left, which brings the
    // sum to 1080, two whole records.
    for (std::size_t piece : {0u, 5u, 300u, 0u, 400u, 1000u}) {
        // Room is requested anew in each round and the pointer is not kept past CommitAppend. n is
        // held to at most the 512 bytes requested, so the copy stays inside that room.
        uint8_t* room = reader.PrepareAppend(512);
        const std::size_t n = std::min({piece, std::size_t{512}, bytes.size() - pos});
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(pos + n), room);
        reader.CommitAppend(n);
        pos += n;
        while (reader.Next(msg)) {
            ExpectAwkward(msg);
            ++records;
        }
        // What remains is the unfinished part of the current record: after 705 bytes one record is
        // out and 165 wait. Uncommitted room must not be counted.
        ASSERT_EQ(reader.BufferedBytes(), pos % AwkwardRecord().size());
    }
    EXPECT_EQ(pos, bytes.size());
    EXPECT_EQ(records, 2);
}

TEST(CMsgReader, HugeAnnouncedLengthHoldsOnlyTheBytesThatArrived)
{
    // Both lengths use the 32-bit form: 0x7FFFFFFF units in the first text here, and 0xFFFFFFFF
    // bytes in the second text below, each with only two bytes of text behind it.
    const Bytes unicode = Cat({kZeroFixed, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x61, 0x00}});
    const Bytes eightBit = Cat({kZeroFixed, kEmpty, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0x42}});
    for (const Bytes& bytes : {unicode, eightBit}) {
        CMsgReader reader;
        CMsg msg;
        std::size_t appended = 0;
        // The first record never completes, so in later rounds the repeated head bytes are just
        // more of its text and not the start of a new record. After 100 rounds of the 26-byte
        // Unicode case, 2600 bytes are held.
        for (int round = 0; round < 100; ++round) {
            reader.Append(bytes);
            appended += bytes.size();
            ASSERT_FALSE(reader.Next(msg));
            ASSERT_EQ(reader.BufferedBytes(), appended);
        }
        // Discards the unfinished record with all its bytes; no complete record is needed for
        // that.
        reader.Clear();
        EXPECT_FALSE(reader.HasBufferedBytes());
    }
}
