/*
 * Checks one sequence at a time: the lead byte sets how many bytes follow and the range of the
 * first of them. Empty text passes.
 */
#include "base/Utf8.h"

#include <cstdint>

bool IsStrictUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const uint8_t b = *p++;
        if (b < 0x80)
            continue;
        int more;
        uint8_t low = 0x80, high = 0xBF; // the allowed range of the next byte
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                low = 0xA0; // overlong
            else if (b == 0xED)
                high = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0)
                low = 0x90; // overlong
            else if (b == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        // Must come before *p is read: a sequence cut off at the end fails here.
        if (end - p < more)
            return false;
        // Only the first following byte has a narrowed range: E0 80 80 fails because 80 is below
        // A0.
        if (*p < low || *p > high)
            return false;
        for (int i = 1; i < more; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += more;
    }
    return true;
}
