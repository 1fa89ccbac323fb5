// Feeds arbitrary bytes, in pieces of arbitrary size, to the record reader: whatever a peer
// sends, the reader must neither crash nor read past what arrived. The pieces go in either by
// Append or as the socket writes them, straight into room from PrepareAppend, of which
// CommitAppend keeps only what "arrived"; texts above a size chosen by the input are streamed
// as UTF-8 as they arrive, and a bound on a record's size may be set low. However the bytes are
// cut and whether texts are streamed or not, the same records with the same texts must come
// out as from the whole input at once, the reader must refuse a record that is too large at the
// same point, and each record must encode and decode again to itself. Streamed texts may be
// decoded on threads of their own, where a fault scanner looks through the first text as it
// grows: it must find what a look at the whole text finds.
//
// Input: two bytes choosing the piece size, whether PrepareAppend is used and how much spare
// room the socket asks for, whether and from which size texts are streamed (and decoded away),
// and whether records are bounded low; then the bytes of the peer.
#include "fuzz/FuzzCheck.h"

#include "link/codec/CMsg.h"
#include "link/codec/CMsgReader.h"
#include "media/XmlWellFormed.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kLowBound = 600; // bytes of one record, when the input asks for a low bound

bool SameRecord(const CMsg& a, const CMsg& b)
{
    return a.m_bEnd == b.m_bEnd && a.m_nCode == b.m_nCode && a.m_nValue1 == b.m_nValue1 &&
           a.m_nValue2 == b.m_nValue2 && a.m_strText1 == b.m_strText1 && a.m_strText2 == b.m_strText2;
}

struct Result
{
    std::vector<CMsg> records;
    bool tooLarge = false;
};

// The records of the whole input, handed over in one piece and decoded at once.
Result AtOnce(const uint8_t* data, size_t size, size_t bound)
{
    CMsgReader reader;
    reader.SetMaxRecordBytes(bound);
    reader.Append(data, size);
    Result result;
    CMsg msg;
    while (reader.Next(msg))
        result.records.push_back(msg);
    result.tooLarge = reader.IsTooLarge();
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every way of cutting shows within a few records; longer inputs only take longer, piece by
    // piece, and a long text's length fields reach every path without its bytes.
    if (size < 2 || size > 16384)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    const bool streams = (data[0] & 0x40) != 0;
    const size_t bound = (data[0] & 0x80) != 0 ? kLowBound : kMaxRecordBytes;
    const bool prepared = (data[1] & 1) != 0;
    const size_t spare = data[1] >> 1;
    const size_t streamFrom = 1 + ((data[1] >> 1) & 0x3F);
    const bool away = streams && (data[1] & 0x80) != 0;
    data += 2;
    size -= 2;

    const Result expected = AtOnce(data, size, bound);
    CMsgReader reader;
    reader.SetMaxRecordBytes(bound);
    if (streams)
        reader.SetStreamFrom(streamFrom);
    // The scanner of the record being read; the reader calls this when its first text starts.
    std::shared_ptr<XmlFaultScanner> scanner;
    if (away)
        reader.DecodeAway([&scanner](int, int text) -> StreamDecode::Watch {
            if (text != 0)
                return {};
            scanner = std::make_shared<XmlFaultScanner>();
            return [s = scanner](std::string_view utf8, bool complete) { s->Scan(utf8, complete); };
        });
    size_t got = 0;
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        if (prepared) {
            uint8_t* room = reader.PrepareAppend(n + spare);
            std::memcpy(room, data + at, n);
            std::memset(room + n, 0xA5, spare); // what did not arrive must not count
            reader.CommitAppend(n);
        } else {
            reader.Append(data + at, n);
        }
        ReceivedRecord record;
        while (reader.Read(record) == CMsgReader::Status::Record) {
            const bool watched = record.decoding[0] != nullptr && scanner != nullptr;
            Check(record.FinishDecoding());
            if (watched) {
                std::size_t offset = 0;
                const long fault = FindUncheckedFault(record.utf8[0].View(), offset);
                Check(scanner->Fault() == fault && (fault == 0 || scanner->Offset() == offset));
            }
            scanner.reset();
            CMsg msg = record.msg;
            msg.m_strText1 = record.Text(0);
            msg.m_strText2 = record.Text(1);
            Check(got < expected.records.size() && SameRecord(msg, expected.records[got]));
            ++got;
            CMsgReader again;
            again.Append(EncodeMsg(msg));
            CMsg copy;
            Check(again.Next(copy) && SameRecord(copy, msg) && !again.HasBufferedBytes());
            record = ReceivedRecord();
        }
    }
    Check(got == expected.records.size());
    Check(reader.IsTooLarge() == expected.tooLarge);
    return 0;
}
