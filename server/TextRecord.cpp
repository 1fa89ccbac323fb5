/*
 * Turns a UTF-8 text into the bytes of one wire record and keeps the last result for another
 * thread. EncodeTextRecord walks the text twice, first to count UTF-16 units and then to write
 * them; both walks step with AsciiRun and Next, so count and output agree. CEncodedRecord::Update
 * calls it when the id changes and swaps in the new vector under a mutex. Bytes hands out shared
 * ownership, so a replaced vector lives until its last holder drops it.
 */
#include "server/TextRecord.h"

#include "link/codec/StringCodec.h"

#include <cstring>

namespace zserver {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// The character at `i` and its length; an invalid sequence is one byte of U+FFFD.
char32_t Next(const std::string& s, std::size_t i, std::size_t& length)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    length = 1;
    if (b < 0x80)
        return b;
    std::size_t n = 0;
    char32_t c = 0, min = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        return kReplacement;
    }
    if (s.size() - i < n)
        return kReplacement;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return kReplacement;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates end here. C3 A9 gives 3 << 6 | 0x29 =
    // U+00E9, which passes its minimum of 0x80; C0 80 gives 0 and fails, and as length is still 1,
    // the 80 is then read as a second U+FFFD.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacement;
    length = n;
    return c;
}

// How many bytes from `i` on are ASCII, looked at eight at a time: most of a library's text is
// markup.
std::size_t AsciiRun(const std::string& s, std::size_t i)
{
    const std::size_t from = i;
    for (; s.size() - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        // A top bit set in one of the eight bytes ends the fast loop; the loop below then finds
        // the exact byte.
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80)
        ++i;
    return i - from;
}

void PutUnit(uint8_t*& out, char32_t unit)
{
    *out++ = static_cast<uint8_t>(unit);
    *out++ = static_cast<uint8_t>(unit >> 8);
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void AppendEmptyString(std::vector<uint8_t>& out)
{
    out.insert(out.end(), wire::kUnicodePrefix, wire::kUnicodePrefix + 3);
    wire::AppendStringLength(out, 0);
}
} // namespace

std::vector<uint8_t> EncodeTextRecord(int code, const std::string& utf8)
{
    // Counted first so that the text is written in one pass into bytes reserved once.
    std::size_t units = 0;
    for (std::size_t i = 0, n = 0; i < utf8.size(); i += n) {
        if (const std::size_t run = AsciiRun(utf8, i)) {
            n = run;
            units += run;
            continue;
        }
        units += Next(utf8, i, n) >= 0x10000 ? 2 : 1;
    }
    std::vector<uint8_t> out;
    out.reserve(32 + 2 * units);
    out.push_back(0); // not the end record
    out.push_back(0);
    AppendU32(out, static_cast<uint32_t>(code));
    AppendU32(out, 0);
    AppendU32(out, 0);
    out.insert(out.end(), wire::kUnicodePrefix, wire::kUnicodePrefix + 3);
    wire::AppendStringLength(out, static_cast<uint32_t>(units));
    const std::size_t textAt = out.size();
    out.resize(textAt + 2 * units);
    // Taken after the resize, which may move the buffer. The second walk must write exactly
    // `units` units, since PutUnit checks no bound.
    uint8_t* p = out.data() + textAt;
    for (std::size_t i = 0, n = 0; i < utf8.size(); i += n) {
        if (const std::size_t run = AsciiRun(utf8, i)) {
            n = run;
            for (std::size_t k = 0; k < run; ++k) {
                *p++ = static_cast<uint8_t>(utf8[i + k]);
                *p++ = 0;
            }
            continue;
        }
        const char32_t c = Next(utf8, i, n);
        if (c >= 0x10000) {
            // A surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives D83D here and DE00
            // below.
            PutUnit(p, 0xD800 + ((c - 0x10000) >> 10));
            PutUnit(p, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            PutUnit(p, c);
        }
    }
    AppendEmptyString(out);
    return out;
}

void CEncodedRecord::Update(int code, const std::string& id, const std::function<std::string()>& text)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The id alone decides, so text() is not run for a known one. The m_bytes test lets a
        // first call with an empty id still encode.
        if (m_bytes && id == m_id)
            return;
    }
    // Encoded outside the lock: the sending thread goes on with the old bytes meanwhile.
    auto bytes = std::make_shared<const std::vector<uint8_t>>(EncodeTextRecord(code, text()));
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_bytes = std::move(bytes);
    m_id = id;
}

std::shared_ptr<const std::vector<uint8_t>> CEncodedRecord::Bytes() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

} // namespace zserver
