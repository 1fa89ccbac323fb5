// Feeds arbitrary bytes, in pieces of arbitrary size, to the record reader: whatever a peer
// sends, the reader must neither crash nor read past what arrived, and a record it yields must
// encode again without trouble.
#include "link/codec/CMsg.h"
#include "link/codec/CMsgReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the piece size, so that one input also exercises split reads.
    const size_t piece = 1 + data[0] % 64;
    ++data;
    --size;
    CMsgReader reader;
    for (size_t at = 0; at < size; at += piece) {
        reader.Append(data + at, std::min(piece, size - at));
        CMsg msg;
        while (reader.Next(msg))
            (void)EncodeMsg(msg);
    }
    return 0;
}
