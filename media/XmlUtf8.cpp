#include "media/XmlUtf8.h"

static_assert(sizeof(wchar_t) == 4, "wxString holds UTF-32 here");

namespace {
constexpr char32_t kReplacement = 0xFFFD;

inline char32_t Valid(char32_t c)
{
    return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? kReplacement : c;
}

inline std::size_t Width(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}
} // namespace

std::size_t XmlUtf8Size(const wchar_t* text, std::size_t n)
{
    std::size_t size = n;
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if (c >= 0x80)
            size += Width(Valid(c)) - 1;
    }
    return size;
}

void XmlEncodeUtf8(const wchar_t* text, std::size_t n, char* out)
{
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        c = Valid(c);
        if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string XmlToUtf8(const wxString& text)
{
    const wchar_t* w = text.wc_str();
    std::size_t n = text.length();
    std::string out(XmlUtf8Size(w, n), '\0');
    XmlEncodeUtf8(w, n, out.data());
    return out;
}

wxString XmlFromUtf8(std::string_view utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        unsigned char b = *p;
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++p;
            continue;
        }
        // Lead byte: the count of continuation bytes and the smallest value that needs them.
        int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
        char32_t c = more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : b & 0x1F;
        char32_t least = more == 3 ? 0x10000 : more == 2 ? 0x800 : 0x80;
        ++p;
        int got = 0;
        while (got < more && p < end && (*p & 0xC0) == 0x80) {
            c = (c << 6) | (*p & 0x3F);
            ++p;
            ++got;
        }
        if (more < 0 || got < more || c < least)
            c = kReplacement;
        out.push_back(static_cast<wchar_t>(Valid(c)));
    }
    return wxString(out);
}

void XmlLineColumn(std::string_view utf8, std::size_t offset, long& line, long& column)
{
    if (offset > utf8.size())
        offset = utf8.size();
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b == '\n' || (b == '\r' && (i + 1 >= utf8.size() || utf8[i + 1] != '\n'))) {
            ++line;
            column = 1;
        } else if ((b & 0xC0) != 0x80 && b != '\r') {
            ++column;
        }
    }
}
