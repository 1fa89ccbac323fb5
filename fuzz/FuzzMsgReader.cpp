// Feeds arbitrary bytes, in pieces of arbitrary size, to the record reader: whatever a peer
// sends, the reader must neither crash nor read past what arrived. The pieces go in either by
// Append or as the socket writes them, straight into room from PrepareAppend, of which
// CommitAppend keeps only what "arrived". However the bytes are cut, the same records must come
// out as from the whole input at once, and each must encode and decode again to itself.
#include "fuzz/FuzzCheck.h"
#include "link/codec/CMsg.h"
#include "link/codec/CMsgReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool SameRecord(const CMsg& a, const CMsg& b)
{
    return a.m_bEnd == b.m_bEnd && a.m_nCode == b.m_nCode && a.m_nValue1 == b.m_nValue1 &&
           a.m_nValue2 == b.m_nValue2 && a.m_strText1 == b.m_strText1 && a.m_strText2 == b.m_strText2;
}


// The records of the whole input, handed over in one piece.
std::vector<CMsg> AtOnce(const uint8_t* data, size_t size)
{
    CMsgReader reader;
    reader.Append(data, size);
    std::vector<CMsg> records;
    CMsg msg;
    while (reader.Next(msg))
        records.push_back(msg);
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose how the input is cut: the piece size, whether the pieces go
    // through PrepareAppend, and how much spare room the socket asks for each time.
    const size_t piece = 1 + data[0] % 64;
    const bool prepared = (data[1] & 1) != 0;
    const size_t spare = data[1] >> 1;
    data += 2;
    size -= 2;

    const std::vector<CMsg> expected = AtOnce(data, size);
    CMsgReader reader;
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
        CMsg msg;
        while (reader.Next(msg)) {
            Check(got < expected.size() && SameRecord(msg, expected[got]));
            ++got;
            CMsgReader again;
            again.Append(EncodeMsg(msg));
            CMsg copy;
            Check(again.Next(copy) && SameRecord(copy, msg) && !again.HasBufferedBytes());
        }
    }
    Check(got == expected.size());
    return 0;
}
