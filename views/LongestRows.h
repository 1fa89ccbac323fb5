// LongestRows: the rows with the longest texts among those noted, a bounded few. The widest
// text of a list is nearly always among its longest, so a list measures these instead of every
// row.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class LongestRows
{
public:
    static constexpr std::size_t kKept = 24;

    // A row was written with a text of `length` bytes.
    void Note(int row, std::size_t length)
    {
        if (m_heap.size() < kKept) {
            m_heap.emplace_back(length, row);
            if (m_heap.size() == kKept)
                MakeHeap();
            return;
        }
        if (length <= m_heap.front().first)
            return;
        PopMin();
        m_heap.back() = {length, row};
        PushLast();
    }
    // The rows noted (each at most once per note), and forgets them.
    std::vector<int> Take()
    {
        std::vector<int> rows;
        rows.reserve(m_heap.size());
        for (const auto& entry : m_heap)
            rows.push_back(entry.second);
        m_heap.clear();
        return rows;
    }

private:
    // A min-heap on the length, so the shortest kept text is the first to go.
    static bool Greater(const std::pair<std::size_t, int>& a, const std::pair<std::size_t, int>& b)
    {
        return a.first > b.first;
    }
    void MakeHeap();
    void PopMin();
    void PushLast();

    std::vector<std::pair<std::size_t, int>> m_heap;
};
