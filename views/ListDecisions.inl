// Template part of ListDecisions.h.
#include <algorithm>
#include <numeric>

template <class Cell>
std::vector<int> SortOrderByColumn(int rows, int column, Cell cell)
{
    std::vector<int> order(static_cast<std::size_t>(std::max(rows, 0)));
    std::iota(order.begin(), order.end(), 0);
    if (column == 1) {
        std::vector<int> numbers(order.size());
        for (int r = 0; r < rows; ++r)
            numbers[static_cast<std::size_t>(r)] = ParseDecimal(cell(r, 1));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return numbers[static_cast<std::size_t>(a)] < numbers[static_cast<std::size_t>(b)];
        });
    } else {
        std::vector<std::string> keys(order.size());
        for (int r = 0; r < rows; ++r)
            keys[static_cast<std::size_t>(r)] = FoldCase(cell(r, column));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
        });
    }
    return order;
}
