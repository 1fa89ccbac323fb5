/*
 * Wraps the standard heap calls with Greater, which keeps the shortest text in front.
 */
#include "views/LongestRows.h"

#include <algorithm>

void LongestRows::MakeHeap() { std::make_heap(m_heap.begin(), m_heap.end(), Greater); }
void LongestRows::PopMin() { std::pop_heap(m_heap.begin(), m_heap.end(), Greater); }
void LongestRows::PushLast() { std::push_heap(m_heap.begin(), m_heap.end(), Greater); }
