/*
 * Collects output as a list of segments, so that large shared buffers can sit between freshly
 * encoded bytes without being copied.
 */
#include "server/CWireBytes.h"

namespace zserver {

std::vector<uint8_t>& CWireBytes::Tail()
{
    // Shared bytes are const, so appending after them needs a new segment.
    if (m_segments.empty() || m_segments.back().shared)
        m_segments.emplace_back();
    return m_segments.back().owned;
}

void CWireBytes::AppendShared(Shared bytes)
{
    if (!bytes || bytes->empty())
        return;
    m_segments.push_back({{}, std::move(bytes)});
}

std::size_t CWireBytes::Size() const
{
    std::size_t total = 0;
    for (const WireSegment& s : m_segments)
        total += s.Size();
    return total;
}

} // namespace zserver
