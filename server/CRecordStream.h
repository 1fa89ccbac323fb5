// CRecordStream: the records of one client as its bytes arrive, with a bound on what a
// record may announce, so that a peer cannot make the server wait for (or hold) gigabytes.
#pragma once

#include "link/codec/CMsg.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zserver {

// No text of a record from a client may be longer than this many bytes on the wire.
inline constexpr std::size_t kMaxTextBytes = 64u << 20;

class CRecordStream
{
public:
    enum class Result { Record, NeedMore, TooLarge };

    void Append(const uint8_t* data, std::size_t size);
    // Takes the next complete record; TooLarge as soon as a text announces more than the bound
    // (the stream is then of no further use).
    Result Next(CMsg& msg);
    // A complete record waits to be taken.
    bool HasRecord() const;
    std::size_t Buffered() const { return m_buf.size() - m_pos; }
    void Clear();

private:
    // The size of the complete record at the front, or why there is none.
    Result Measure(std::size_t& recordSize) const;

    std::vector<uint8_t> m_buf;
    std::size_t m_pos = 0;
};

} // namespace zserver
