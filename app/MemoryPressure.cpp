/*
 * Reads the stall counter from the kernel's memory-pressure text and judges whether it grew enough
 * to matter.
 */
#include "app/MemoryPressure.h"

#include <charconv>

std::optional<std::uint64_t> SomeStallTotal(std::string_view text)
{
    // "some avg10=0.00 avg60=0.00 avg300=0.00 total=441768"
    if (!text.starts_with("some "))
        return std::nullopt;
    const std::string_view line = text.substr(0, text.find('\n'));
    const std::size_t at = line.find(" total=");
    if (at == std::string_view::npos)
        return std::nullopt;
    const char* first = line.data() + at + 7;
    const char* last = line.data() + line.size();
    std::uint64_t total = 0;
    const auto [end, error] = std::from_chars(first, last, total);
    // Refuses a total without digits, one too large for 64 bits, and one with other text attached,
    // such as "12x".
    if (error != std::errc() || end == first || (end != last && *end != ' '))
        return std::nullopt;
    return total;
}

bool StallConfirmed(std::optional<std::uint64_t> before, std::optional<std::uint64_t> now, std::uint64_t thresholdUs)
{
    if (!before || !now)
        return true;
    // The order is checked first because the subtraction is unsigned: 500 falling to 400 would
    // wrap to a huge growth.
    return *now >= *before && *now - *before >= thresholdUs;
}
