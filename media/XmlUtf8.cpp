/*
 * Converts between wxString's UTF-32 and UTF-8, and turns a byte offset in UTF-8 text into a line
 * and column. Encoding takes two passes: XmlUtf8Size measures, then XmlEncodeUtf8 writes into a
 * buffer of that size without checking bounds, so both must judge each character alike. Malformed
 * input does not fail in either direction; it becomes U+FFFD. With SSE2, ASCII runs are handled in
 * blocks, and the plain loops take what is left and give the same result.
 */
#include "media/XmlUtf8.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The SSE2 code loads four characters per 16-byte register, and each wchar_t is taken as a whole
// code point, so a 16-bit wchar_t would break both.
static_assert(sizeof(wchar_t) == 4, "wxString holds UTF-32 here");

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Surrogates and values above 0x10FFFF have no UTF-8 form. A negative wchar_t becomes a huge value
// in the cast to char32_t and is caught here too.
inline char32_t Valid(char32_t c)
{
    return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? kReplacement : c;
}

// Expects a value that has been through Valid, and must agree with the branches of EncodeOne.
inline std::size_t Width(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

#if defined(__SSE2__)
// Texts are mostly ASCII: 16 characters are checked (and packed to bytes) at a time.
constexpr std::size_t kBlock = 16;

// Loads 16 characters into a to d and tells whether all are below 0x80. The registers are filled
// even on false, but callers use them only on true.
inline bool AsciiBlock(const wchar_t* p, __m128i& a, __m128i& b, __m128i& c, __m128i& d)
{
    const auto* v = reinterpret_cast<const __m128i*>(p);
    a = _mm_loadu_si128(v);
    b = _mm_loadu_si128(v + 1);
    c = _mm_loadu_si128(v + 2);
    d = _mm_loadu_si128(v + 3);
    __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    // One OR of all four registers is enough: a bit above the low seven in any character survives
    // it, the sign bit included.
    __m128i high = _mm_and_si128(any, _mm_set1_epi32(~0x7F));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) == 0xFFFF;
}
#endif

// Writes one to four bytes and returns the position after them. U+20AC takes the three-byte
// branch: 0xE2, 0x82, and the shared last line adds 0xAC.
inline char* EncodeOne(char32_t c, char* out)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
        return out;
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
    return out;
}
} // namespace

std::size_t XmlUtf8Size(const wchar_t* text, std::size_t n)
{
    // Starts at one byte per character, so only non-ASCII ones need adding: U+20AC adds 2, and a
    // lone surrogate also adds 2, being counted as U+FFFD.
    std::size_t size = n;
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        __m128i a, b, c, d;
        while (i + kBlock <= n && AsciiBlock(text + i, a, b, c, d))
            i += kBlock;
        // Only this one block goes through the slow loop; after it the outer loop tries whole
        // blocks again. The tail shorter than a block ends at n.
        const std::size_t stop = i + kBlock < n ? i + kBlock : n;
#else
        const std::size_t stop = n;
#endif
        for (; i < stop; ++i) {
            char32_t ch = static_cast<char32_t>(text[i]);
            if (ch >= 0x80)
                size += Width(Valid(ch)) - 1;
        }
    }
    return size;
}

// The buffer at out must hold XmlUtf8Size(text, n) bytes. No terminating zero is written; the
// return value is the number of bytes used.
std::size_t XmlEncodeUtf8(const wchar_t* text, std::size_t n, char* out)
{
    char* const start = out;
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        __m128i a, b, c, d;
        while (i + kBlock <= n && AsciiBlock(text + i, a, b, c, d)) {
            // Every value is below 0x80, so the saturating packs keep them unchanged.
            __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
            out += kBlock;
            i += kBlock;
        }
        // A block with some other character: four at a time, so the ASCII around it stays fast.
        const std::size_t stop = i + kBlock < n ? i + kBlock : n;
        for (; i + 4 <= stop; i += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            __m128i high = _mm_and_si128(v, _mm_set1_epi32(~0x7F));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) == 0xFFFF) {
                // Packing the register with itself leaves the four characters as the lowest four
                // bytes, which are all that is copied, so nothing is written past the measured
                // size.
                __m128i packed = _mm_packs_epi32(v, v);
                int four = _mm_cvtsi128_si32(_mm_packus_epi16(packed, packed));
                std::memcpy(out, &four, 4);
                out += 4;
            } else {
                for (std::size_t k = 0; k < 4; ++k)
                    out = EncodeOne(static_cast<char32_t>(text[i + k]), out);
            }
        }
#else
        const std::size_t stop = n;
#endif
        for (; i < stop; ++i)
            out = EncodeOne(static_cast<char32_t>(text[i]), out);
    }
    return static_cast<std::size_t>(out - start);
}

std::string XmlToUtf8(const wxString& text)
{
    const wchar_t* w = text.wc_str();
    std::size_t n = text.length();
    std::string out(XmlUtf8Size(w, n), '\0');
    XmlEncodeUtf8(w, n, out.data());
    return out;
}

// Each malformed sequence becomes one U+FFFD, and decoding resumes at the first byte that did not
// belong to it.
wxString XmlFromUtf8(std::string_view utf8)
{
    // Written straight into the string's own buffer (one wide character per byte at most), so
    // a long text is neither grown step by step nor copied once more.
    wxString text;
    {
        // The inner block matters: the buffer must be destroyed, handing its contents back to
        // text, before text is returned.
        wxStringBufferLength buffer(text, utf8.size());
        wchar_t* const start = buffer;
        wchar_t* out = start;
        const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
        const auto* end = p + utf8.size();
        while (p < end) {
#if defined(__SSE2__)
            // Sixteen ASCII bytes at a time, widened to UTF-32.
            const __m128i zero = _mm_setzero_si128();
            // Output never runs ahead of input, one character per byte at most, so with 16 bytes
            // left there is also room for 16 characters.
            while (end - p >= 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                // A set top bit marks a non-ASCII byte. The code below then decodes one character
                // before blocks are tried again.
                if (_mm_movemask_epi8(x) != 0)
                    break;
                const __m128i lo = _mm_unpacklo_epi8(x, zero), hi = _mm_unpackhi_epi8(x, zero);
                auto* o = reinterpret_cast<__m128i*>(out);
                _mm_storeu_si128(o, _mm_unpacklo_epi16(lo, zero));
                _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(lo, zero));
                _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(hi, zero));
                _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(hi, zero));
                out += 16;
                p += 16;
            }
            if (p >= end)
                break;
#endif
            unsigned char b = *p;
            if (b < 0x80) {
                *out++ = static_cast<wchar_t>(b);
                ++p;
                continue;
            }
            // Lead byte: the count of continuation bytes and the smallest value that needs them.
            int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
            char32_t c = more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : b & 0x1F;
            char32_t least = more == 3 ? 0x10000 : more == 2 ? 0x800 : 0x80;
            ++p;
            int got = 0;
            // Stops at a byte that is not a continuation without consuming it: 0xE2 0x82 0x41
            // gives U+FFFD and then "A". With more at -1 the loop does not run, so a bad lead byte
            // is replaced alone.
            while (got < more && p < end && (*p & 0xC0) == 0x80) {
                c = (c << 6) | (*p & 0x3F);
                ++p;
                ++got;
            }
            // The comparison with least rejects overlong forms: 0xE0 0x80 0x80 decodes to 0, below
            // 0x800. Surrogates and values past 0x10FFFF pass here and are replaced by Valid
            // below.
            if (more < 0 || got < more || c < least)
                c = kReplacement;
            *out++ = static_cast<wchar_t>(Valid(c));
        }
        // The buffer was sized for the worst case, so the real length has to be set before it is
        // destroyed.
        buffer.SetLength(static_cast<std::size_t>(out - start));
    }
    return text;
}

void XmlLineColumn(std::string_view utf8, std::size_t offset, long& line, long& column)
{
    if (offset > utf8.size())
        offset = utf8.size();
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        // A carriage return followed by a line feed is left to the line feed, so the pair counts
        // as one break. The look ahead goes by the whole text, not by offset, so an offset between
        // the two is still on the old line.
        if (b == '\n' || (b == '\r' && (i + 1 >= utf8.size() || utf8[i + 1] != '\n'))) {
            ++line;
            column = 1;
        } else if ((b & 0xC0) != 0x80 && b != '\r') {
            ++column;
        }
    }
}
