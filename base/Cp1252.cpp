/*
 * Maps each byte to one character, by table for 0x80 to 0x9F and unchanged elsewhere. No input can
 * fail, and the text has as many characters as there were bytes.
 */
#include "base/Cp1252.h"

#include "base/WritableText.h"

// Code points of bytes 0x80..0x9F; the rest of the code page equals Latin-1.
static const uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wxString DecodeCp1252(const uint8_t* data, std::size_t size)
{
    wxString s;
    if (size == 0)
        return s;
    wchar_t* __restrict out = WritableText(s, size);
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        // Byte 0x80 takes entry 0, 0x20AC; byte 0xE9 lies outside the table and stays 0xE9.
        out[i] = (b >= 0x80 && b < 0xA0) ? static_cast<wchar_t>(kCp1252High[b - 0x80]) : static_cast<wchar_t>(b);
    }
    return s;
}

uint32_t Cp1252CodePoint(uint8_t b)
{
    return (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
}
