/*
 * Reads the numbers and colours of a skin text without reporting errors. A text with no leading
 * number simply counts as 0. ParseColour cuts its text at commas and hands each piece to
 * ParseSkinNumber, so blanks and signs are read alike in both.
 */
#include "skin/SkinElement.h"

#include <cstdint>
#include <limits>

std::int32_t ParseSkinNumber(const wxString& text)
{
    auto it = text.begin();
    const auto end = text.end();
    while (it != end && (*it == ' ' || *it == '\t' || *it == '\n' || *it == '\r' || *it == '\v' ||
                         *it == '\f'))
        ++it;
    bool negative = false;
    if (it != end && (*it == '+' || *it == '-')) {
        negative = *it == '-';
        ++it;
    }
    // Accumulate in 64 bits and saturate, as the 32-bit conversion of the original platform did.
    std::int64_t value = 0;
    const std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; it != end && *it >= '0' && *it <= '9'; ++it) {
        value = value * 10 + (wxUniChar(*it).GetValue() - '0');
        // Capping after every digit keeps the next value * 10 far inside 64 bits, however long the
        // digits run.
        if (value > limit)
            value = limit;
    }
    if (negative)
        return value >= limit ? std::numeric_limits<std::int32_t>::min() : std::int32_t(-value);
    return value >= limit ? std::numeric_limits<std::int32_t>::max() : std::int32_t(value);
}

SkinColour ParseColour(const wxString& text)
{
    // The added comma closes the last piece, so "7,8" gives 7 and 8 and leaves blue at 0.
    const wxString t = text + ",";
    int parts[3] = {0, 0, 0};
    int taken = 0;
    size_t start = 0;
    size_t comma = t.find(',');
    while (comma != wxString::npos && taken < 3) {
        parts[taken++] = ParseSkinNumber(t.substr(start, comma - start));
        start = comma + 1;
        comma = t.find(',', start);
    }
    return MakeColour(parts[0], parts[1], parts[2]);
}
