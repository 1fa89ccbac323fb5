#include "link/codec/StringCodec.h"

#include "base/WritableText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wire {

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

namespace {

// The encoder's two passes over a text; like WidenBmp below, chosen at load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]
#endif
std::size_t CountSupplementary(const wchar_t* in, std::size_t n)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += static_cast<uint32_t>(in[i]) > 0xFFFF;
    return count;
}

// Plain BMP text, the common case: one unit per character.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]
#endif
void NarrowBmp(const wchar_t* __restrict in, std::size_t n, uint8_t* __restrict out)
{
    for (std::size_t i = 0; i < n; ++i) {
        const uint16_t c = static_cast<uint16_t>(in[i]);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out + 2 * i, &c, 2);
        } else {
            out[2 * i] = static_cast<uint8_t>(c);
            out[2 * i + 1] = static_cast<uint8_t>(c >> 8);
        }
    }
}

} // namespace

std::size_t Utf16Length(const wxString& s)
{
    return s.length() + CountSupplementary(s.wx_str(), s.length());
}

void AppendUtf16LE(std::vector<uint8_t>& out, const wxString& s)
{
    AppendUtf16LE(out, s, Utf16Length(s));
}

void AppendUtf16LE(std::vector<uint8_t>& out, const wxString& s, std::size_t units)
{
    const wchar_t* in = s.wx_str();
    const std::size_t n = s.length();
    const std::size_t start = out.size();
    out.resize(start + 2 * units);
    uint8_t* p = out.data() + start;
    if (units == n) {
        NarrowBmp(in, n, p);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t c = static_cast<uint32_t>(in[i]);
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

namespace {

// Widens UTF-16LE units one to one; returns false when a surrogate was among them, in which
// case `out` is to be rewritten by the pairing decoder. Large texts spend their time here, so
// a wider-vector version is chosen at load time where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]
#endif
bool WidenBmp(const uint8_t* __restrict data, std::size_t units, wchar_t* __restrict out)
{
    uint16_t surrogates = 0;
    for (std::size_t i = 0; i < units; ++i) {
        uint16_t c;
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(&c, data + 2 * i, 2);
        else
            c = U16At(data + 2 * i);
        out[i] = static_cast<wchar_t>(c);
        surrogates |= static_cast<uint16_t>((c & 0xF800) == 0xD800);
    }
    return surrogates == 0;
}

// Pairs the surrogates among `n` units already widened one to one, in place; a lone surrogate
// becomes U+FFFD. Returns the number of characters left. Only the part from the first surrogate
// on is looked at twice.
std::size_t PairInPlace(wchar_t* buf, std::size_t n)
{
    std::size_t k = 0;
    while (k < n && (static_cast<uint32_t>(buf[k]) & 0xF800) != 0xD800)
        ++k;
    std::size_t out = k;
    for (; k < n; ++k) {
#if defined(__SSE2__)
        // Four characters at a time while none of them is a surrogate. The store lands at or
        // before the load, never past what is still to be read.
        static_assert(sizeof(wchar_t) == 4);
        const __m128i mask = _mm_set1_epi32(0xF800), surrogate = _mm_set1_epi32(0xD800);
        while (k + 4 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + k));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, mask), surrogate)) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + out), v);
            out += 4;
            k += 4;
        }
        if (k >= n)
            break;
#endif
        const uint32_t c = static_cast<uint32_t>(buf[k]);
        if ((c & 0xF800) != 0xD800) {
            buf[out++] = static_cast<wchar_t>(c);
            continue;
        }
        if (c < 0xDC00 && k + 1 < n) {
            const uint32_t d = static_cast<uint32_t>(buf[k + 1]);
            if (d >= 0xDC00 && d < 0xE000) {
                buf[out++] = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00));
                ++k;
                continue;
            }
        }
        buf[out++] = static_cast<wchar_t>(0xFFFD);
    }
    return out;
}

} // namespace

wxString DecodeUtf16LE(const uint8_t* data, std::size_t units)
{
    wxString s;
    if (units == 0)
        return s;
    // Through a small buffer that stays in the cache: the text's own memory is then written
    // once, and need not be cleared first.
    constexpr std::size_t kChunk = 2048;
    if (units <= kChunk) {
        // Short texts: clearing them first costs nothing worth avoiding.
        wchar_t* out = WritableText(s, units);
        if (!WidenBmp(data, units, out))
            s.resize(PairInPlace(out, units));
        return s;
    }
    wchar_t chunk[kChunk];
    s.reserve(units);
    std::size_t done = 0;
    while (done < units) {
        std::size_t n = std::min(kChunk, units - done);
        if (WidenBmp(data + 2 * done, n, chunk)) {
            s.append(chunk, n);
            done += n;
            continue;
        }
        // Surrogates in this chunk only: pair them here, and keep a high surrogate at its end
        // for the next chunk, where its partner is.
        if (done + n < units) {
            const uint16_t last = U16At(data + 2 * (done + n - 1));
            if (last >= 0xD800 && last < 0xDC00)
                --n;
        }
        s.append(chunk, PairInPlace(chunk, n));
        done += n;
    }
    return s;
}

} // namespace wire
