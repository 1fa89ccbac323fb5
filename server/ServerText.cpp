#include "server/ServerText.h"

#include <cstdio>

namespace zserver {

namespace {
void AppendReplacement(std::string& out) { out += "\xEF\xBF\xBD"; }

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not valid.
std::size_t ValidSequence(const std::string& s, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms, surrogates, and U+FFFE/U+FFFF, which XML does not allow.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000) ||
        cp == 0xFFFE || cp == 0xFFFF)
        return 0;
    return n;
}
// A control character other than tab: C0, DEL, or C1 (U+0080..U+009F, two bytes C2 80..9F).
bool IsControl(const std::string& s, std::size_t i, std::size_t n)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (n == 1)
        return (c < 0x20 && c != '\t') || c == 0x7F;
    return n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
}
} // namespace

bool NeedsCleaning(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x20 && c < 0x7F) || c == '\t') {
            ++i;
            continue;
        }
        const std::size_t n = ValidSequence(text, i);
        if (n == 0 || IsControl(text, i, n))
            return true;
        i += n;
    }
    return false;
}

std::string CleanText(const std::string& text)
{
    // Most texts are valid and come back as they are.
    if (!NeedsCleaning(text))
        return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = ValidSequence(text, i);
        if (n == 0) {
            AppendReplacement(out);
            ++i;
            continue;
        }
        if (IsControl(text, i, n))
            out += ' ';
        else
            out.append(text, i, n);
        i += n;
    }
    return out;
}

bool HasControlChars(const std::string& utf8)
{
    for (const char ch : utf8)
        if (static_cast<unsigned char>(ch) < 0x20)
            return true;
    return false;
}

void Fingerprint::Add(const std::string& s)
{
    for (const char ch : s) {
        m_h ^= static_cast<unsigned char>(ch);
        m_h *= 1099511628211ull;
    }
    // A separator byte keeps "ab"+"c" apart from "a"+"bc".
    m_h ^= 0xFF;
    m_h *= 1099511628211ull;
}

void Fingerprint::Add(int64_t v) { Add(std::to_string(v)); }

std::string Fingerprint::Hex() const
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(m_h));
    return buf;
}

} // namespace zserver
