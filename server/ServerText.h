// Text helpers of the stand-in server: UTF-8 inside, wxString at the record boundary.
#pragma once

#include "base/Utf8.h"

#include <wx/string.h>

#include <cstdint>
#include <string>

namespace zserver {

// Text taken from outside (files, the client's XML, MPD's tags): invalid UTF-8 sequences (and
// U+FFFE/U+FFFF) become U+FFFD and control characters other than tab (C0, DEL, C1) become
// blanks, so that what we write back is valid XML and shows no control glyphs.
std::string CleanText(const std::string& text);
// False when CleanText would return the text unchanged.
bool NeedsCleaning(const std::string& text);

inline wxString ToWx(const std::string& utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }
// Each character that is no Unicode scalar value (a lone surrogate) as U+FFFD: the toolkit's
// own conversion writes such a character out as bytes that are no UTF-8.
inline std::string ToUtf8(const wxString& s) { return TextToUtf8(s); }

// True when the text holds a character below U+0020 (tab included).
bool HasControlChars(const std::string& utf8);

// FNV-1a, 64 bits: a cheap content fingerprint for identifiers.
class Fingerprint
{
public:
    void Add(const std::string& s);
    void Add(int64_t v);
    std::string Hex() const;
    uint64_t Value() const { return m_h; }

private:
    uint64_t m_h = 14695981039346656037ull;
};

} // namespace zserver
