// CMsgReader: turns bytes as they arrive into complete records, in order.
#pragma once

#include "link/codec/CMsg.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Holds the bytes that have arrived and not yet been read. A record is decoded only once all of
// its bytes are here; a partial record waits. Memory grows only with the bytes that actually
// arrive, never with a length a record announces.
class CMsgReader
{
public:
    void Append(const uint8_t* data, std::size_t size);
    void Append(const std::vector<uint8_t>& bytes) { Append(bytes.data(), bytes.size()); }

    // For a source that can write into the buffer itself (a socket read), which saves
    // copying the bytes once more: room for up to `size` bytes at the end, valid until
    // CommitAppend(n) keeps the first n of them. Nothing else may be called in between.
    uint8_t* PrepareAppend(std::size_t size);
    void CommitAppend(std::size_t n);

    // Takes the next complete record out of the buffer; false when none is complete yet.
    bool Next(CMsg& msg);

    // The more-buffered test: unread bytes remain (a partial record or further records).
    bool HasBufferedBytes() const { return m_pos != m_buf.size(); }
    std::size_t BufferedBytes() const { return m_buf.size() - m_pos; }

    void Clear();

private:
    void Compact();

    std::vector<uint8_t> m_buf;
    std::size_t m_prepared = 0; // bytes of room handed out by PrepareAppend
    std::size_t m_pos = 0;
};

// The size of the record at data[0..size) once it is complete, or 0 while it is not.
std::size_t MeasureRecord(const uint8_t* data, std::size_t size);
