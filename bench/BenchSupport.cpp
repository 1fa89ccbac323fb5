/*
 * Measures the process's memory and builds library records for the benchmarks. A static
 * initializer routes pugixml's allocations through counting functions and message boxes to stderr;
 * the resident figures come from /proc instead.
 */
#include "BenchSupport.h"

#include "base/MessageBox.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

std::atomic<long long> g_heldBytes{0};
constexpr size_t kHeader = 16; // keeps the alignment malloc gives

// Stores the requested size in front of the block, so that freeing can subtract the same amount.
// The header itself is not counted.
void* CountingAllocate(size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    *reinterpret_cast<size_t*>(block) = size;
    g_heldBytes += static_cast<long long>(size);
    return block + kHeader;
}

void CountingDeallocate(void* ptr)
{
    if (!ptr)
        return;
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    g_heldBytes -= static_cast<long long>(*reinterpret_cast<size_t*>(block));
    std::free(block);
}

// Installed before any document exists: a document must be freed by the allocator it came from.
const bool g_counting = [] {
    pugi::set_memory_management_functions(CountingAllocate, CountingDeallocate);
    SetMessageBoxHandler([](const wxString& text, long) {
        std::fprintf(stderr, "XML failure: %s\n", static_cast<const char*>(text.utf8_str()));
        // Returning without a window keeps a failure from halting a run.
        return 0;
    });
    return true;
}();

long long StatusField(const char* name)
{
    long long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t len = std::strlen(name);
        // The name includes its colon, and atoll skips the blanks before the number. A file that
        // cannot be opened or a missing field gives 0.
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, name, len) == 0)
                kb = std::atoll(line + len);
        std::fclose(f);
    }
    return kb * 1024;
}

} // namespace

long long ResidentBytes()
{
    return StatusField("VmRSS:");
}

long long PeakResidentBytes()
{
    return StatusField("VmHWM:");
}

void ResetPeakResident()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        // Writing 5 makes the kernel set VmHWM back to the current resident size; if the file
        // cannot be opened, the old peak stays.
        std::fputs("5", f);
        std::fclose(f);
    }
}

long long PugiHeldBytes()
{
    return g_heldBytes;
}

std::vector<uint8_t> LibraryRecordBytes(const std::string& utf8)
{
    std::vector<uint16_t> units;
    // Enough for any text: a sequence of up to three bytes gives one unit, and four bytes give
    // two.
    units.reserve(utf8.size());
    // Needs well-formed UTF-8: the lead byte alone sets the length, and the bytes after it are
    // read unchecked.
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if (c < 0xE0) {
            cp = c & 0x1F;
            n = 2;
        } else if (c < 0xF0) {
            cp = c & 0x0F;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp > 0xFFFF) {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and lower bits 0x200 give
            // 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(cp));
        }
    }
    std::vector<uint8_t> out = {0, 0, 0x38, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF};
    // The count is in UTF-16 units, not bytes or characters, and goes out low byte first: 258
    // units become 02 01 00 00.
    const uint32_t n = static_cast<uint32_t>(units.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(n >> shift));
    const size_t at = out.size();
    out.resize(at + 2 * units.size());
    for (size_t k = 0; k < units.size(); ++k) {
        // Shifts give the low byte first whatever the host's byte order.
        out[at + 2 * k] = static_cast<uint8_t>(units[k]);
        out[at + 2 * k + 1] = static_cast<uint8_t>(units[k] >> 8);
    }
    const uint8_t empty[4] = {0xFF, 0xFE, 0xFF, 0x00};
    out.insert(out.end(), empty, empty + 4);
    return out;
}
