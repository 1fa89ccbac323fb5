// RowTexts: a list's row texts (UTF-8) by index, all in one buffer: filling a long list costs
// one growing buffer instead of an allocation per row. A text written over a longer one takes
// its place; a longer one goes to the end, and the buffer is packed again once more than half
// of it is texts written over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class RowTexts
{
public:
    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    std::string_view operator[](std::size_t row) const
    {
        const Span& s = m_rows[row];
        return std::string_view(m_bytes).substr(s.at, s.size);
    }

    void Append(std::string_view text);
    void Set(std::size_t row, std::string_view text);
    // Drops the last `count` rows (all of them when there are fewer).
    void Trim(std::size_t count);
    // Drops every row and gives the memory back.
    void Clear();

    // Bytes held for the texts, live or written over (for tests of the packing).
    std::size_t BufferBytes() const { return m_bytes.size(); }

private:
    struct Span
    {
        std::size_t at, size;
    };
    void PackIfSparse();

    std::string m_bytes;
    std::vector<Span> m_rows;
    std::size_t m_live = 0; // bytes of the rows' current texts
};
