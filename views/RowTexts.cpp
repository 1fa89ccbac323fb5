/*
 * Keeps row texts in one byte buffer, each row a span of offset and size. m_live counts the bytes
 * still in use, and Set and Trim repack once dead bytes outweigh them.
 */
#include "views/RowTexts.h"

void RowTexts::Append(std::string_view text)
{
    m_rows.push_back({m_bytes.size(), text.size()});
    m_bytes.append(text);
    m_live += text.size();
}

void RowTexts::Set(std::size_t row, std::string_view text)
{
    Span& s = m_rows[row];
    m_live = m_live - s.size + text.size();
    // A text that fits overwrites the old one; a longer one goes to the end, leaving dead bytes.
    if (text.size() <= s.size) {
        m_bytes.replace(s.at, text.size(), text);
        s.size = text.size();
    } else {
        s = {m_bytes.size(), text.size()};
        m_bytes.append(text);
    }
    PackIfSparse();
}

void RowTexts::Trim(std::size_t count)
{
    const std::size_t keep = count >= m_rows.size() ? 0 : m_rows.size() - count;
    for (std::size_t i = keep; i < m_rows.size(); ++i)
        m_live -= m_rows[i].size;
    m_rows.resize(keep);
    if (m_rows.empty())
        Clear();
    else
        PackIfSparse();
}

void RowTexts::Clear()
{
    // Swapping with an empty string releases the memory, which clear() may keep.
    std::string().swap(m_bytes);
    std::vector<Span>().swap(m_rows);
    m_live = 0;
}

void RowTexts::PackIfSparse()
{
    // Small buffers are left as they are; the packing copies each live text once.
    if (m_bytes.size() < 4096 || m_bytes.size() <= 2 * m_live)
        return;
    std::string packed;
    packed.reserve(m_live);
    for (Span& s : m_rows) {
        const std::size_t at = packed.size();
        packed.append(m_bytes, s.at, s.size);
        s.at = at;
    }
    m_bytes.swap(packed);
}
