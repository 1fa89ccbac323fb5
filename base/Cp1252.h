// The 8-bit code page of the program's older texts: records without the Unicode prefix and
// local files that are not UTF-8.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// Decodes Windows-1252 bytes; the five unassigned bytes map to the same code points.
wxString DecodeCp1252(const uint8_t* data, std::size_t size);

// The code point of one byte.
uint32_t Cp1252CodePoint(uint8_t byte);
