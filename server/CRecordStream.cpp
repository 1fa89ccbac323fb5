/*
 * Cuts a client's byte stream into records. Append adds bytes at the end of one buffer, Measure
 * works out from the front whether a whole record is there, and Next decodes it and moves m_pos
 * past it. Nothing is decoded before it has been measured complete.
 */
#include "server/CRecordStream.h"

#include "link/codec/StringCodec.h"

namespace zserver {

namespace {
constexpr std::size_t kFixedFields = 14;
}

void CRecordStream::Append(const uint8_t* data, std::size_t size)
{
    // The read part is cut off once it makes up half the buffer, so a move never copies more bytes
    // than were consumed: at 600 read of 1000, 400 move.
    if (m_pos > 0 && m_pos >= m_buf.size() / 2) {
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_pos));
        m_pos = 0;
    }
    m_buf.insert(m_buf.end(), data, data + size);
}

bool CRecordStream::HasRecord() const
{
    std::size_t size = 0;
    return Measure(size) == Result::Record;
}

CRecordStream::Result CRecordStream::Measure(std::size_t& recordSize) const
{
    const uint8_t* data = m_buf.data() + m_pos;
    const std::size_t size = m_buf.size() - m_pos;
    std::size_t pos = kFixedFields;
    if (size < pos)
        return Result::NeedMore;
    for (int text = 0; text < 2; ++text) {
        bool unicode = false;
        uint32_t length = 0;
        std::size_t header = 0;
        if (!wire::ReadStringHeader(data + pos, size - pos, unicode, length, header))
            return Result::NeedMore;
        // A unicode length counts two-byte units. It is widened before doubling, so that a large
        // 32-bit length does not wrap to a small one where std::size_t is 64 bits.
        const std::size_t bytes = unicode ? 2 * static_cast<std::size_t>(length) : length;
        // Tested before asking whether the bytes are here, so an oversized text is refused on its
        // header alone.
        if (bytes > kMaxTextBytes)
            return Result::TooLarge;
        pos += header;
        if (bytes > size - pos)
            return Result::NeedMore;
        pos += bytes;
    }
    recordSize = pos;
    return Result::Record;
}

CRecordStream::Result CRecordStream::Next(CMsg& msg)
{
    std::size_t pos = 0;
    if (const Result r = Measure(pos); r != Result::Record)
        return r;
    const uint8_t* data = m_buf.data() + m_pos;
    CArchive ar = CArchive::Loading(data, pos);
    // Decoded into a local, so the caller's message stays as it was unless a record is returned.
    CMsg read;
    if (!read.Serialize(ar))
        return Result::NeedMore; // cannot happen: the record was measured complete
    msg = std::move(read);
    m_pos += pos;
    if (m_pos == m_buf.size()) {
        m_buf.clear();
        m_pos = 0;
    }
    return Result::Record;
}

void CRecordStream::Clear()
{
    m_buf.clear();
    m_buf.shrink_to_fit();
    m_pos = 0;
}

} // namespace zserver
