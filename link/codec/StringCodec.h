// Text conversions and the archived-string length rules shared by the record reader and writer.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wire {

inline constexpr uint8_t kUnicodePrefix[3] = {0xFF, 0xFE, 0xFF};

// How the length of an archived string is announced, in the framework's three forms.
void AppendStringLength(std::vector<uint8_t>& out, uint32_t units);

// Reads an archived string's header at data[0..size): whether it is Unicode, the length in
// characters (UTF-16 units or bytes) and the header's size. Returns false when the header is
// not complete yet. Never allocates.
bool ReadStringHeader(const uint8_t* data, std::size_t size, bool& unicode, uint32_t& length, std::size_t& headerSize);

// UTF-16 code units of a text (supplementary characters become surrogate pairs).
std::size_t Utf16Length(const wxString& s);
void AppendUtf16LE(std::vector<uint8_t>& out, const wxString& s);
// The same when the caller has counted the units already (`units` == Utf16Length(s)).
void AppendUtf16LE(std::vector<uint8_t>& out, const wxString& s, std::size_t units);

// Decodes `units` UTF-16LE code units; a lone surrogate becomes U+FFFD.
wxString DecodeUtf16LE(const uint8_t* data, std::size_t units);

// The most UTF-8 bytes one UTF-16 unit or one 8-bit byte can become.
inline constexpr std::size_t kUtf8PerUnit = 3;

// Converts `units` UTF-16LE code units straight to UTF-8 at `out` (room for kUtf8PerUnit bytes
// per unit) and returns the bytes written; a lone surrogate becomes U+FFFD. A high surrogate in
// the last unit waits for its partner unless `final`: `consumed` says how many units were used.
std::size_t Utf16LEToUtf8(const uint8_t* data, std::size_t units, char* out, bool final, std::size_t& consumed);
// The same with the baseline processor's instructions only, whatever this one has: the path an
// older processor takes, for the tests to reach.
std::size_t Utf16LEToUtf8Baseline(const uint8_t* data, std::size_t units, char* out, bool final, std::size_t& consumed);
// The same for Windows-1252 bytes; every byte is used.
std::size_t Cp1252ToUtf8(const uint8_t* data, std::size_t size, char* out);

} // namespace wire
