// UTF-16LE and Windows-1252 text from the wire straight to UTF-8, for the XML component.
#include "link/codec/StringCodec.h"

#include "base/Cp1252.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h> // SSSE3's byte shuffle, used where the processor has it
#endif
#endif

namespace wire {

namespace {

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline char* PutUtf8(char* o, uint32_t c)
{
    if (c < 0x80) {
        *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *o++ = static_cast<char>(0xC0 | (c >> 6));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (c >> 12));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (c >> 18));
        *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return o;
}

// One unit, or a surrogate pair, at data[2 * i] (i < units) written at `o`; returns the units
// used, 0 for a high surrogate in the last unit that is to wait for its partner.
inline std::size_t PutUnit(const uint8_t* data, std::size_t i, std::size_t units, bool final, char*& o)
{
    const uint32_t c = U16At(data + 2 * i);
    if (c < 0xD800 || c >= 0xE000) {
        o = PutUtf8(o, c);
        return 1;
    }
    if (c < 0xDC00 && i + 1 < units) {
        const uint32_t d = U16At(data + 2 * i + 2);
        if (d >= 0xDC00 && d < 0xE000) {
            o = PutUtf8(o, 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00));
            return 2;
        }
    } else if (c < 0xDC00 && !final) {
        return 0; // its partner has not arrived yet
    }
    o = PutUtf8(o, 0xFFFD); // a lone surrogate
    return 1;
}

// Converts blocks of units from the start and returns how many it used; the rest is for the
// scalar loop.
using BlocksFunction = std::size_t (*)(const uint8_t*, std::size_t, bool, char*&);

#if defined(__SSE2__)
// Eight units none of which is a surrogate go to UTF-8 without a branch per unit: in real text
// the scripts change at random, and a branch on each unit's length is mispredicted at nearly
// every letter that is not ASCII. Each unit's 1-, 2- and 3-byte forms are computed together and
// the right one chosen by masks.
struct EightForms
{
    __m128i first; // the first two bytes of each unit's form, in its 16-bit lane
    __m128i third; // the third byte (three-byte forms only), else 0
    __m128i two;   // 0xFFFF where the unit needs at least two bytes
    __m128i three; // 0xFFFF where it needs three
};

inline __m128i AnyBitOf(__m128i x, short bits)
{
    const __m128i none = _mm_cmpeq_epi16(_mm_and_si128(x, _mm_set1_epi16(bits)), _mm_setzero_si128());
    return _mm_xor_si128(none, _mm_set1_epi16(-1));
}

inline EightForms FormsOf(__m128i x)
{
    const __m128i low6 = _mm_set1_epi16(0x3F), cont = _mm_set1_epi16(0x80);
    EightForms f;
    f.two = AnyBitOf(x, static_cast<short>(0xFF80));
    f.three = AnyBitOf(x, static_cast<short>(0xF800));
    const __m128i last = _mm_or_si128(cont, _mm_and_si128(x, low6));                   // 10xxxxxx
    const __m128i mid = _mm_or_si128(cont, _mm_and_si128(_mm_srli_epi16(x, 6), low6)); // 10xxxxxx
    const __m128i lead2 = _mm_or_si128(_mm_set1_epi16(0xC0), _mm_srli_epi16(x, 6));    // 110xxxxx
    const __m128i lead3 = _mm_or_si128(_mm_set1_epi16(0xE0), _mm_srli_epi16(x, 12));   // 1110xxxx
    const __m128i form2 = _mm_or_si128(lead2, _mm_slli_epi16(last, 8));
    const __m128i form3 = _mm_or_si128(lead3, _mm_slli_epi16(mid, 8));
    const __m128i oneOrTwo = _mm_or_si128(_mm_and_si128(f.two, form2), _mm_andnot_si128(f.two, x));
    f.first = _mm_or_si128(_mm_and_si128(f.three, form3), _mm_andnot_si128(f.three, oneOrTwo));
    f.third = _mm_and_si128(f.three, last);
    return f;
}

// Baseline x86-64: each unit's form stored as four bytes at its place, the next one
// overwriting what it did not need. Writes up to 3 bytes past the eight units' UTF-8.
struct PutEightByWords
{
    static std::size_t Put(__m128i x, char* o)
    {
        const EightForms f = FormsOf(x);
        // 1, 2 or 3: one, minus each mask's -1.
        const __m128i length = _mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(1), f.two), f.three);
        alignas(16) uint32_t words[8];
        alignas(16) uint16_t lengths[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(words), _mm_unpacklo_epi16(f.first, f.third));
        _mm_store_si128(reinterpret_cast<__m128i*>(words + 4), _mm_unpackhi_epi16(f.first, f.third));
        _mm_store_si128(reinterpret_cast<__m128i*>(lengths), length);
        std::size_t at = 0;
        for (int k = 0; k < 8; ++k) {
            std::memcpy(o + at, &words[k], 4);
            at += lengths[k];
        }
        return at;
    }
};

#if defined(__x86_64__) && defined(__GNUC__)
#define ZANDREL_SSSE3_UTF8 1
// Where the processor has SSSE3: four units' forms, four bytes each, squeezed together by one
// byte shuffle, chosen by which of the four need a second and a third byte.
struct SqueezeTable
{
    alignas(16) uint8_t shuffle[256][16];
    uint8_t length[256];
};

constexpr SqueezeTable MakeSqueezeTable()
{
    SqueezeTable t{};
    for (int index = 0; index < 256; ++index) {
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            t.shuffle[index][n++] = static_cast<uint8_t>(4 * k);
            if (index & (1 << k))
                t.shuffle[index][n++] = static_cast<uint8_t>(4 * k + 1);
            if (index & (1 << (k + 4)))
                t.shuffle[index][n++] = static_cast<uint8_t>(4 * k + 2);
        }
        t.length[index] = static_cast<uint8_t>(n);
        for (; n < 16; ++n)
            t.shuffle[index][n] = 0x80;
    }
    return t;
}

constexpr SqueezeTable kSqueeze = MakeSqueezeTable();

// Writes up to 16 bytes from where the first four units' UTF-8 ends.
struct PutEightBySqueeze
{
    [[gnu::target("ssse3")]] static std::size_t Put(__m128i x, char* o)
    {
        const EightForms f = FormsOf(x);
        // Bits 0-7: a second byte for units 0-7; bits 8-15: a third.
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(f.two, f.three)));
        const unsigned low = (m & 0x0F) | ((m >> 4) & 0xF0), high = ((m >> 4) & 0x0F) | ((m >> 8) & 0xF0);
        const __m128i a = _mm_shuffle_epi8(_mm_unpacklo_epi16(f.first, f.third),
                                           _mm_load_si128(reinterpret_cast<const __m128i*>(kSqueeze.shuffle[low])));
        const __m128i b = _mm_shuffle_epi8(_mm_unpackhi_epi16(f.first, f.third),
                                           _mm_load_si128(reinterpret_cast<const __m128i*>(kSqueeze.shuffle[high])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), a);
        const std::size_t at = kSqueeze.length[low];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + at), b);
        return at + kSqueeze.length[high];
    }
};
#endif

// Blocks of eight units while at least 16 are left: the blocks' wide stores then stay inside
// the room the caller gave (kUtf8PerUnit per unit), and a high surrogate in a block always has
// its next unit to look at. Returns the units used; the rest is for the scalar loop.
template <typename PutEight>
std::size_t BlocksToUtf8(const uint8_t* data, std::size_t units, bool final, char*& o)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i surrogateBits = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    std::size_t i = 0;
    while (units - i >= 16) {
        // Long runs of ASCII (markup, or all of a plain text) 32 units at a time. Shorter ones
        // go through the block converter below like any other letters: in mixed text, a branch
        // on each block being ASCII or not is mispredicted as often as one on each letter.
        if (units - i >= 32) {
            const __m128i* p = reinterpret_cast<const __m128i*>(data + 2 * i);
            const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
            const __m128i c = _mm_loadu_si128(p + 2), d = _mm_loadu_si128(p + 3);
            const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, high), zero)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_packus_epi16(c, d));
                o += 32;
                i += 32;
                continue;
            }
        }
        // Otherwise the next eight blocks, whatever they hold: fewer cost mixed text more
        // mispredicted tests, more cost a mostly ASCII text its fast path.
        for (int block = 0; block < 8 && units - i >= 16; ++block) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 2 * i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(x, surrogateBits), surrogate)) == 0) {
                o += PutEight::Put(x, o);
                i += 8;
            } else {
                // Surrogates, rare (emoji): one by one to the block's end; a pair may take the
                // next block's first unit.
                const std::size_t end = i + 8;
                while (i < end)
                    i += PutUnit(data, i, units, final, o);
            }
        }
    }
    return i;
}

// Flattened, so that the block converter is inlined into the loop, with its instructions.
[[gnu::flatten]] std::size_t BlocksByWords(const uint8_t* data, std::size_t units, bool final, char*& o)
{
    return BlocksToUtf8<PutEightByWords>(data, units, final, o);
}

#if defined(ZANDREL_SSSE3_UTF8)
[[gnu::target("ssse3"), gnu::flatten]] std::size_t BlocksBySqueeze(const uint8_t* data, std::size_t units, bool final,
                                                                   char*& o)
{
    return BlocksToUtf8<PutEightBySqueeze>(data, units, final, o);
}
#endif

BlocksFunction BestBlocks()
{
#if defined(ZANDREL_SSSE3_UTF8)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3"))
        return BlocksBySqueeze;
#endif
    return BlocksByWords;
}

BlocksFunction BaselineBlocks() { return BlocksByWords; }

#else
// Without SSE2 every unit goes through the scalar loop.
std::size_t NoBlocks(const uint8_t*, std::size_t, bool, char*&) { return 0; }
BlocksFunction BestBlocks() { return NoBlocks; }
BlocksFunction BaselineBlocks() { return NoBlocks; }
#endif

std::size_t ToUtf8(BlocksFunction blocks, const uint8_t* data, std::size_t units, char* out, bool final,
                   std::size_t& consumed)
{
    char* o = out;
    std::size_t i = blocks(data, units, final, o);
    while (i < units) {
        const std::size_t used = PutUnit(data, i, units, final, o);
        if (used == 0)
            break;
        i += used;
    }
    consumed = i;
    return static_cast<std::size_t>(o - out);
}

} // namespace

std::size_t Utf16LEToUtf8(const uint8_t* data, std::size_t units, char* out, bool final, std::size_t& consumed)
{
    static const BlocksFunction blocks = BestBlocks();
    return ToUtf8(blocks, data, units, out, final, consumed);
}

std::size_t Utf16LEToUtf8Baseline(const uint8_t* data, std::size_t units, char* out, bool final, std::size_t& consumed)
{
    return ToUtf8(BaselineBlocks(), data, units, out, final, consumed);
}

std::size_t Cp1252ToUtf8(const uint8_t* data, std::size_t size, char* out)
{
    char* o = out;
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        o = PutUtf8(o, Cp1252CodePoint(b));
    }
    return static_cast<std::size_t>(o - out);
}

} // namespace wire
