// What the benchmarks share: resident size, the pugixml allocation counter, UTF-8 to wire bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double Seconds(BenchClock::time_point from, BenchClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The process's resident size in bytes, and the highest it has been since ResetPeakResident.
long long ResidentBytes();
long long PeakResidentBytes();
void ResetPeakResident();

// Bytes pugixml holds right now (every document's pages, strings and owned buffers).
long long PugiHeldBytes();

// A 1080 record carrying `utf8` as its first text, as the server writes it (UTF-16LE).
std::vector<uint8_t> LibraryRecordBytes(const std::string& utf8);
