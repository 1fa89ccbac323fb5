#include "link/codec/CMsgReader.h"

#include "link/codec/StringCodec.h"

namespace {
constexpr std::size_t kFixedFields = 14;
}

std::size_t MeasureRecord(const uint8_t* data, std::size_t size)
{
    std::size_t pos = kFixedFields;
    if (size < pos)
        return 0;
    for (int text = 0; text < 2; ++text) {
        bool unicode = false;
        uint32_t length = 0;
        std::size_t header = 0;
        if (!wire::ReadStringHeader(data + pos, size - pos, unicode, length, header))
            return 0;
        pos += header;
        const std::size_t bytes = unicode ? 2 * static_cast<std::size_t>(length) : length;
        if (bytes > size - pos)
            return 0;
        pos += bytes;
    }
    return pos;
}

void CMsgReader::Compact()
{
    // Move the unread tail to the front before the buffer grows, so that it holds at most
    // one partial record plus what has just arrived.
    if (m_pos > 0 && (m_pos == m_buf.size() || m_pos >= m_buf.size() / 2)) {
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_pos));
        m_pos = 0;
    }
}

void CMsgReader::Append(const uint8_t* data, std::size_t size)
{
    Compact();
    m_buf.insert(m_buf.end(), data, data + size);
}

uint8_t* CMsgReader::PrepareAppend(std::size_t size)
{
    Compact();
    const std::size_t end = m_buf.size();
    m_buf.resize(end + size);
    m_prepared = size;
    return m_buf.data() + end;
}

void CMsgReader::CommitAppend(std::size_t n)
{
    const std::size_t kept = n < m_prepared ? n : m_prepared;
    m_buf.resize(m_buf.size() - m_prepared + kept);
    m_prepared = 0;
}

bool CMsgReader::Next(CMsg& msg)
{
    const std::size_t size = MeasureRecord(m_buf.data() + m_pos, m_buf.size() - m_pos);
    if (size == 0)
        return false;
    // The record is complete, so reading it cannot fail; it goes straight into `msg`, since
    // copying a CMsg would copy its texts.
    CArchive ar = CArchive::Loading(m_buf.data() + m_pos, size);
    msg.Serialize(ar);
    m_pos += size;
    if (m_pos == m_buf.size()) {
        m_buf.clear();
        m_pos = 0;
    }
    return true;
}

void CMsgReader::Clear()
{
    m_buf.clear();
    m_buf.shrink_to_fit();
    m_pos = 0;
}
