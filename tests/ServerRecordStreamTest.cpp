// The server's incoming record buffer: records cut anywhere, and the bound on announced texts.
#include "server/CRecordStream.h"
#include "server/ServerText.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;
using zserver::CRecordStream;

namespace {
// Code 1010, first text "Kó" (Unicode), second text "ab" in the 8-bit form.
const Bytes kRecord = {0x00, 0x00, 0xF2, 0x03, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,
                       0xFF, 0xFE, 0xFF, 0x02, 0x4B, 0x00, 0xF3, 0x00, 0x02, 0x61, 0x62};
} // namespace

TEST(ServerRecordStream, ARecordCutAtAnyByteIsReadOnceComplete)
{
    // Runs up to and including the full size: cut 0 starts from an empty buffer, and the last
    // round delivers the whole record at once.
    for (std::size_t cut = 0; cut <= kRecord.size(); ++cut) {
        SCOPED_TRACE(cut);
        CRecordStream s;
        CMsg m;
        s.Append(kRecord.data(), cut);
        if (cut < kRecord.size()) {
            // An incomplete record must leave the bytes buffered; if this call consumed some, the
            // rest appended below would no longer make a record.
            EXPECT_EQ(s.Next(m), CRecordStream::Result::NeedMore);
            s.Append(kRecord.data() + cut, kRecord.size() - cut);
        }
        ASSERT_EQ(s.Next(m), CRecordStream::Result::Record);
        // Numbers are little-endian: F2 03 00 00 is 0x03F2, or 1010, and FE FF FF FF is -2.
        EXPECT_EQ(m.m_nCode, 1010);
        EXPECT_EQ(m.m_nValue1, 7);
        EXPECT_EQ(m.m_nValue2, -2);
        EXPECT_EQ(zserver::ToUtf8(m.m_strText1), "Kó");
        EXPECT_EQ(zserver::ToUtf8(m.m_strText2), "ab");
        EXPECT_EQ(s.Buffered(), 0u);
    }
}

TEST(ServerRecordStream, TwoRecordsInOneArrivalAreBothRead)
{
    Bytes two = kRecord;
    // The second copy lacks its last three bytes, which are its whole second text.
    two.insert(two.end(), kRecord.begin(), kRecord.end() - 3);
    CRecordStream s;
    s.Append(two.data(), two.size());
    CMsg m;
    EXPECT_EQ(s.Next(m), CRecordStream::Result::Record);
    EXPECT_EQ(s.Next(m), CRecordStream::Result::NeedMore);
    // The unfinished second record stays buffered from its start: 25 - 3 = 22 bytes.
    EXPECT_EQ(s.Buffered(), kRecord.size() - 3);
}

TEST(ServerRecordStream, AnOversizedTextIsRefusedFromItsHeaderAlone)
{
    // The part before the texts: a two-byte flag and three four-byte numbers, 14 bytes.
    const Bytes fixed(kRecord.begin(), kRecord.begin() + 14);
    struct Case
    {
        const char* name;
        Bytes header;
        CRecordStream::Result expected;
    };
    // No text bytes follow the headers, so a length within the bound gives NeedMore. The bound is
    // in bytes: 0x02000000 units of two bytes and 0x04000000 single bytes are both 64 MiB.
    const std::vector<Case> cases = {
        {"64 MiB of Unicode exactly", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02}, CRecordStream::Result::NeedMore},
        {"one unit beyond", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x02}, CRecordStream::Result::TooLarge},
        {"64 MiB of 8-bit text exactly", {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x04}, CRecordStream::Result::NeedMore},
        {"one byte beyond", {0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x04}, CRecordStream::Result::TooLarge},
        {"the largest length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, CRecordStream::Result::TooLarge},
        {"second text too long", {0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, CRecordStream::Result::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordStream s;
        s.Append(fixed.data(), fixed.size());
        s.Append(c.header.data(), c.header.size());
        CMsg m;
        EXPECT_EQ(s.Next(m), c.expected);
    }
}
