/*
 * Checks, repairs and writes UTF-8 with one decoder, ReadSequence, and one encoder, AppendUtf8.
 * The checking and repairing loops step by the length ReadSequence returns, which is at least 1
 * even for ill-formed bytes, so they end. Utf8ToText hands well-formed input straight to the
 * toolkit and builds a repaired copy only for the rest.
 */
#include "base/Utf8.h"

#include <cstdint>

namespace {
const char32_t kReplacement = 0xFFFD;

// The well-formed sequence at p: its length and character; or, when ill-formed, the length of
// its maximal subpart and 0 for the length of a character.
struct Sequence
{
    int length;
    char32_t ch;
    bool ok;
};

// Needs p < end, since the first byte is read unchecked.
Sequence ReadSequence(const uint8_t* p, const uint8_t* end)
{
    const uint8_t b = *p;
    if (b < 0x80)
        return {1, b, true};
    int more;
    uint8_t low = 0x80, high = 0xBF; // the allowed range of the next byte
    char32_t ch;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        ch = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        ch = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0; // overlong
        else if (b == 0xED)
            high = 0x9F; // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        ch = b & 0x07;
        if (b == 0xF0)
            low = 0x90; // overlong
        else if (b == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        // 0x80 to 0xC1 and 0xF5 to 0xFF begin no character; 0xC0 and 0xC1 could only start
        // overlong forms.
        return {1, 0, false};
    }
    int length = 1;
    for (int i = 0; i < more; ++i) {
        if (p + length >= end)
            return {length, 0, false};
        const uint8_t c = p[length];
        // Only the second byte has a narrowed range. The byte that fails is not counted, so the
        // next call starts on it: E2 82 41 gives length 2, and 41 is then read as "A".
        if (c < (i == 0 ? low : 0x80) || c > (i == 0 ? high : 0xBF))
            return {length, 0, false};
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        ch = ch << 6 | (c & 0x3F);
        ++length;
    }
    return {length, ch, true};
}

// Encodes without checking, so callers must first replace surrogates and values above 0x10FFFF.
void AppendUtf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xC0 | ch >> 6);
        out += char(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += char(0xE0 | ch >> 12);
        out += char(0x80 | (ch >> 6 & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xF0 | ch >> 18);
        out += char(0x80 | (ch >> 12 & 0x3F));
        out += char(0x80 | (ch >> 6 & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
}
} // namespace

bool IsStrictUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const Sequence s = ReadSequence(p, end);
        if (!s.ok)
            return false;
        p += s.length;
    }
    return true;
}

wxString Utf8ToText(std::string_view bytes)
{
    if (IsStrictUtf8(bytes))
        return wxString::FromUTF8(bytes.data(), bytes.size());
    std::string clean;
    // U+FFFD takes three bytes, so replacing a single bad byte adds two; the 8 spare bytes cover
    // four of these before the string has to grow.
    clean.reserve(bytes.size() + 8);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const Sequence s = ReadSequence(p, end);
        AppendUtf8(clean, s.ok ? s.ch : kReplacement);
        p += s.length;
    }
    return wxString::FromUTF8(clean.data(), clean.size());
}

std::string TextToUtf8(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const char32_t ch = c.GetValue();
        AppendUtf8(out, ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF) ? kReplacement : ch);
    }
    return out;
}
