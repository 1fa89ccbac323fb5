#include "link/codec/StringCodec.h"

#include <string>

namespace wire {

namespace {

// Fills a text of exactly `n` characters through `fill(wchar_t* out)`. With wxString kept as
// a std::wstring the characters are written in place; otherwise through one temporary copy.
template <typename Fill>
wxString MakeText(std::size_t n, Fill fill)
{
#if wxUSE_UNICODE_WCHAR && wxUSE_STL_BASED_WXSTRING
    wxString s;
    s.resize(n);
    fill(const_cast<wchar_t*>(s.wx_str()));
    return s;
#else
    std::wstring w(n, L'\0');
    fill(w.data());
    return wxString(w);
#endif
}

} // namespace

void AppendStringLength(std::vector<uint8_t>& out, uint32_t units)
{
    if (units < 0xFF) {
        out.push_back(static_cast<uint8_t>(units));
    } else if (units < 0xFFFE) {
        out.push_back(0xFF);
        out.push_back(static_cast<uint8_t>(units));
        out.push_back(static_cast<uint8_t>(units >> 8));
    } else {
        const uint8_t head[3] = {0xFF, 0xFF, 0xFF};
        out.insert(out.end(), head, head + 3);
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(units >> shift));
    }
}

static uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The framework's reader: a byte below FF is the length; otherwise 16 bits follow, where FFFE
// is the Unicode prefix (the length is then read once more from the start), FFFF announces 32
// bits and any other value is the length itself.
bool ReadStringHeader(const uint8_t* data, std::size_t size, bool& unicode, uint32_t& length, std::size_t& headerSize)
{
    std::size_t pos = 0;
    unicode = false;
    auto readLength = [&](bool allowPrefix) -> int {
        if (pos + 1 > size)
            return 0;
        const uint8_t b = data[pos++];
        if (b < 0xFF) {
            length = b;
            return 1;
        }
        if (pos + 2 > size)
            return 0;
        const uint16_t w = U16At(data + pos);
        pos += 2;
        if (w == 0xFFFE && allowPrefix)
            return 2;
        if (w < 0xFFFF) {
            length = w;
            return 1;
        }
        if (pos + 4 > size)
            return 0;
        length = static_cast<uint32_t>(data[pos]) | (static_cast<uint32_t>(data[pos + 1]) << 8) |
                 (static_cast<uint32_t>(data[pos + 2]) << 16) | (static_cast<uint32_t>(data[pos + 3]) << 24);
        pos += 4;
        return 1;
    };
    int r = readLength(true);
    if (r == 0)
        return false;
    if (r == 2) {
        unicode = true;
        if (readLength(false) != 1)
            return false;
    }
    headerSize = pos;
    return true;
}

std::size_t Utf16Length(const wxString& s)
{
    std::size_t n = 0;
    for (wxString::const_iterator it = s.begin(); it != s.end(); ++it)
        n += (static_cast<uint32_t>((*it).GetValue()) > 0xFFFF) ? 2 : 1;
    return n;
}

void AppendUtf16LE(std::vector<uint8_t>& out, const wxString& s)
{
    const std::size_t start = out.size();
    out.resize(start + 2 * Utf16Length(s));
    uint8_t* p = out.data() + start;
    for (wxString::const_iterator it = s.begin(); it != s.end(); ++it) {
        uint32_t c = static_cast<uint32_t>((*it).GetValue());
        if (c > 0xFFFF) {
            c -= 0x10000;
            const uint16_t hi = static_cast<uint16_t>(0xD800 + (c >> 10));
            const uint16_t lo = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
            *p++ = static_cast<uint8_t>(hi);
            *p++ = static_cast<uint8_t>(hi >> 8);
            *p++ = static_cast<uint8_t>(lo);
            *p++ = static_cast<uint8_t>(lo >> 8);
        } else {
            *p++ = static_cast<uint8_t>(c);
            *p++ = static_cast<uint8_t>(c >> 8);
        }
    }
}

static bool HasSurrogates(const uint8_t* data, std::size_t units)
{
    // Branch-free so that the compiler can vectorise the common case of plain BMP text.
    unsigned found = 0;
    for (std::size_t i = 0; i < units; ++i)
        found |= ((data[2 * i + 1] & 0xF8) == 0xD8);
    return found != 0;
}

wxString DecodeUtf16LE(const uint8_t* data, std::size_t units)
{
    wxString s;
    if (units == 0)
        return s;
    if (!HasSurrogates(data, units)) {
        return MakeText(units, [&](wchar_t* out) {
            for (std::size_t i = 0; i < units; ++i)
                out[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));
        });
    }
    std::wstring w;
    w.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const uint32_t c = U16At(data + 2 * i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            const uint32_t d = U16At(data + 2 * i + 2);
            if (d >= 0xDC00 && d < 0xE000) {
                w.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00)));
                ++i;
                continue;
            }
        }
        w.push_back((c >= 0xD800 && c < 0xE000) ? static_cast<wchar_t>(0xFFFD) : static_cast<wchar_t>(c));
    }
    return wxString(w);
}

// Code points of bytes 0x80..0x9F; the rest of the code page equals Latin-1.
static const uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wxString DecodeCp1252(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return wxString();
    return MakeText(size, [&](wchar_t* out) {
        for (std::size_t i = 0; i < size; ++i) {
            const uint8_t b = data[i];
            out[i] = (b >= 0x80 && b < 0xA0) ? static_cast<wchar_t>(kCp1252High[b - 0x80]) : static_cast<wchar_t>(b);
        }
    });
}

} // namespace wire
