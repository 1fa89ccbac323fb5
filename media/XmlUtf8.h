// Text conversions between wxString (UTF-32 wchar_t on Linux) and the UTF-8 the XML documents
// hold. Invalid input (lone surrogates, values beyond U+10FFFF, bytes that are not UTF-8)
// becomes U+FFFD, so every text converts.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <string_view>

// Bytes the UTF-8 form of `n` wide characters takes.
std::size_t XmlUtf8Size(const wchar_t* text, std::size_t n);
// Writes the UTF-8 form to `out` (room for XmlUtf8Size(text, n) bytes, at most 4 * n) and
// returns the count of bytes written.
std::size_t XmlEncodeUtf8(const wchar_t* text, std::size_t n, char* out);

std::string XmlToUtf8(const wxString& text);
wxString XmlFromUtf8(std::string_view utf8);

// 1-based line and column (in characters) of the byte at `offset` in `utf8`.
void XmlLineColumn(std::string_view utf8, std::size_t offset, long& line, long& column);
