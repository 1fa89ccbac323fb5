// What a memory-pressure report of the kernel says, read from /proc/pressure/memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The "some" line's total: microseconds that at least one task stalled on memory, since boot.
std::optional<std::uint64_t> SomeStallTotal(std::string_view pressureText);

// Whether a trigger's report stands for the stall it was set for: the total grew by at least
// `thresholdUs` since `before` (taken when the watch began or at the last report). Seen on
// virtual machines: the trigger fires while the total has hardly moved. A total that cannot
// be read counts as a real report.
bool StallConfirmed(std::optional<std::uint64_t> before, std::optional<std::uint64_t> now, std::uint64_t thresholdUs);
