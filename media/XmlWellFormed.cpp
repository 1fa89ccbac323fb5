#include "media/XmlWellFormed.h"

#include "media/XmlResult.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Byte classes the scanner stops at; everything else is passed over.
enum : uint8_t {
    kControl = 1, // a control byte XML does not allow
    kLess = 2,
    kAmp = 4,
    kQuote = 8,   // " or '
    kGreater = 16,
    kLead = 32,   // 0xEF, first byte of U+FFFE and U+FFFF
};

constexpr std::array<uint8_t, 256> MakeClasses()
{
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        if (c != 0x9 && c != 0xA && c != 0xD)
            t[c] = kControl;
    t['<'] = kLess;
    t['&'] = kAmp;
    t['"'] = t['\''] = kQuote;
    t['>'] = kGreater;
    t[0xEF] = kLead;
    return t;
}
constexpr std::array<uint8_t, 256> kClass = MakeClasses();

inline uint8_t ClassAt(const char* s, std::size_t i) { return kClass[static_cast<uint8_t>(s[i])]; }

// The bytes each place of the text stops at: three characters besides the control bytes and
// the lead byte of the two non-characters, which stop every place.
struct StopSet
{
    char a, b, c;
};
constexpr StopSet kStopContent{'<', '&', '<'};
constexpr StopSet kStopTag{'"', '\'', '>'};

// The position of the first byte from `i` that is in `set`, a control byte (tab, line feed and
// carriage return included: they are rare in markup and sorted out by the caller) or 0xEF; `n`
// when there is none. Sixteen bytes at a time where the processor allows.
std::size_t FindStop(const char* d, std::size_t i, std::size_t n, StopSet set)
{
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi8(set.a), b = _mm_set1_epi8(set.b), c = _mm_set1_epi8(set.c);
    const __m128i high3 = _mm_set1_epi8(static_cast<char>(0xE0)), zero = _mm_setzero_si128();
    const __m128i lead = _mm_set1_epi8(static_cast<char>(0xEF));
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, c));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_and_si128(x, high3), zero));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, lead));
        if (const int mask = _mm_movemask_epi8(hit))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < n; ++i) {
        const char x = d[i];
        if (x == set.a || x == set.b || x == set.c || (static_cast<uint8_t>(x) & 0xE0) == 0 ||
            static_cast<uint8_t>(x) == 0xEF)
            return i;
    }
    return n;
}

// U+FFFE or U+FFFF at s[i] (its lead byte is there, and the two bytes after it).
bool NonCharacterAt(std::string_view s, std::size_t i)
{
    return static_cast<uint8_t>(s[i + 1]) == 0xBF &&
           (static_cast<uint8_t>(s[i + 2]) == 0xBE || static_cast<uint8_t>(s[i + 2]) == 0xBF);
}

// The longest character reference worth reading: "&#x" and six digits and ";", with room.
constexpr std::size_t kLongestReference = 16;

enum class Reference { Fine, Bad, Incomplete };

// A character reference at s[i] ("&#...;" or "&#x...;") to a character XML does not allow.
// Entity references and malformed references are the parser's to judge.
Reference ReferenceAt(std::string_view s, std::size_t i)
{
    std::size_t p = i + 1;
    if (p >= s.size())
        return Reference::Incomplete;
    if (s[p] != '#')
        return Reference::Fine;
    ++p;
    if (p >= s.size())
        return Reference::Incomplete;
    const bool hex = s[p] == 'x';
    if (hex)
        ++p;
    unsigned long value = 0;
    std::size_t digits = 0;
    for (; p < s.size() && s[p] != ';'; ++p, ++digits) {
        const char c = s[p];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            return Reference::Fine;
        value = std::min<unsigned long>(value * (hex ? 16 : 10) + d, 0x110000);
    }
    if (p >= s.size())
        return Reference::Incomplete;
    return digits > 0 && !IsXmlChar(value) ? Reference::Bad : Reference::Fine;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bytes a name read backwards stops at: blanks, "<" and the quotes.
constexpr std::array<bool, 256> kNameStops = [] {
    std::array<bool, 256> stops{};
    for (unsigned char c : {' ', '\t', '\n', '\r', '<', '"', '\''})
        stops[c] = true;
    return stops;
}();

// The name of the attribute whose value opens with the quote at s[q]: the word before "=".
std::string_view NameBefore(std::string_view s, std::size_t q)
{
    std::size_t p = q;
    while (p > 0 && IsSpace(s[p - 1]))
        --p;
    if (p == 0 || s[p - 1] != '=')
        return s.substr(q, 0);
    --p;
    while (p > 0 && IsSpace(s[p - 1]))
        --p;
    const std::size_t end = p;
    while (p > 0 && !kNameStops[static_cast<unsigned char>(s[p - 1])])
        --p;
    return s.substr(p, end - p);
}

// One look at a byte that may be a character the scanner judges (a control byte, '&', 0xEF):
// false when it is one of those the quick look leaves to the scanner.
bool PlainCharacterAt(std::string_view s, std::size_t i)
{
    const auto c = static_cast<uint8_t>(s[i]);
    if (c == '\t' || c == '\n' || c == '\r')
        return true;
    if (c < 0x20)
        return false;
    if (c == '&')
        return i + 1 < s.size() && s[i + 1] != '#';
    // 0xEF; a text that ends in the character is left to the scanner.
    return i + 2 < s.size() && !NonCharacterAt(s, i);
}

// The places of the quick look, as the scanner's: text, a start tag, an attribute value, an
// end tag (passed over up to its ">").
enum class QuickPlace { Content, Tag, Value, EndTag };

class QuickLook
{
public:
    explicit QuickLook(std::string_view s) : m_s(s) {}

    bool Run()
    {
        const char* d = m_s.data();
        const std::size_t n = m_s.size();
        std::size_t i = 0;
#if defined(__SSE2__)
        // Sixteen bytes at a time: a mask of the markup bytes and one of the bytes to look at.
        const __m128i lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'), dq = _mm_set1_epi8('"'),
                      sq = _mm_set1_epi8('\''), amp = _mm_set1_epi8('&'),
                      lead = _mm_set1_epi8(static_cast<char>(0xEF)), high3 = _mm_set1_epi8(static_cast<char>(0xE0)),
                      zero = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(x, gt)),
                                                _mm_or_si128(_mm_cmpeq_epi8(x, dq), _mm_cmpeq_epi8(x, sq)));
            const __m128i look = _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(x, high3), zero),
                                              _mm_or_si128(_mm_cmpeq_epi8(x, amp), _mm_cmpeq_epi8(x, lead)));
            for (auto m = static_cast<unsigned>(_mm_movemask_epi8(look)); m; m &= m - 1)
                if (!PlainCharacterAt(m_s, i + static_cast<std::size_t>(__builtin_ctz(m))))
                    return false;
            for (auto m = static_cast<unsigned>(_mm_movemask_epi8(markup)); m; m &= m - 1)
                if (!Markup(i + static_cast<std::size_t>(__builtin_ctz(m))))
                    return false;
        }
#endif
        for (; i < n; ++i) {
            const auto c = static_cast<uint8_t>(d[i]);
            if ((c < 0x20 || c == '&' || c == 0xEF) && !PlainCharacterAt(m_s, i))
                return false;
            if ((c == '<' || c == '>' || c == '"' || c == '\'') && !Markup(i))
                return false;
        }
        // A text that ends anywhere is the parser's to judge.
        return true;
    }

private:
    // A markup byte at `i`; false when the text is left to the scanner. Inlined: it runs for
    // every markup byte.
    [[gnu::always_inline]] bool Markup(std::size_t i)
    {
        const char c = m_s[i];
        switch (m_place) {
        case QuickPlace::Content:
            if (c != '<')
                return true;
            if (i + 1 < m_s.size()) {
                const char next = m_s[i + 1];
                if (next == '!' || next == '?')
                    return false;
                if (next == '/') {
                    m_place = QuickPlace::EndTag;
                    return true;
                }
            }
            m_place = QuickPlace::Tag;
            m_count = 0;
            return true;
        case QuickPlace::EndTag:
            if (c == '>')
                m_place = QuickPlace::Content;
            return true;
        case QuickPlace::Tag:
            if (c == '>') {
                m_place = QuickPlace::Content;
                return true;
            }
            if (c != '"' && c != '\'')
                return true;
            if (const std::string_view name = NameBefore(m_s, i); !name.empty()) {
                if (m_count == kFew)
                    return false;
                for (std::size_t k = 0; k < m_count; ++k)
                    if (m_names[k] == name)
                        return false;
                m_names[m_count++] = name;
            }
            m_quote = c;
            m_place = QuickPlace::Value;
            return true;
        case QuickPlace::Value:
            if (c == '<')
                return false;
            if (c == m_quote)
                m_place = QuickPlace::Tag;
            return true;
        }
        return false;
    }

    static constexpr std::size_t kFew = 16;
    std::string_view m_s;
    QuickPlace m_place = QuickPlace::Content;
    char m_quote = 0;
    std::size_t m_count = 0;
    std::string_view m_names[kFew];
};

} // namespace

bool IsPlainXml(std::string_view utf8)
{
    return QuickLook(utf8).Run();
}

bool XmlFaultScanner::AddName(std::string_view text, std::string_view name)
{
    if (m_names.size() < kFewNames) {
        for (const auto& [at, size] : m_names)
            if (text.substr(at, size) == name)
                return false;
        m_names.emplace_back(static_cast<std::size_t>(name.data() - text.data()), name.size());
        return true;
    }
    // Many attributes (no text of the program has them): a set keeps the check fast.
    if (m_manyNames.empty())
        for (const auto& [at, size] : m_names)
            m_manyNames.emplace(text.substr(at, size));
    return m_manyNames.emplace(name).second;
}

long XmlFaultScanner::Fail(long fault, std::size_t at)
{
    m_fault = fault;
    m_offset = at;
    return fault;
}

long XmlFaultScanner::Scan(std::string_view s, bool complete)
{
    if (m_fault != 0 || m_done)
        return m_fault;
    const char* d = s.data();
    const std::size_t n = s.size();
    std::size_t i = m_pos;
    // Stops where a decision needs bytes that have not arrived; the next call goes on there.
    auto wait = [&](std::size_t at) -> long {
        m_pos = at;
        if (complete)
            m_done = true; // the text ends there: the parser has its say
        return 0;
    };
    while (i < n) {
        if (m_place == Place::Markup) {
            // Inside a comment, CDATA section, processing instruction, declaration or end tag:
            // only its characters count, up to its end.
            bool closed = false;
            for (; i < n && !closed; ++i) {
                const uint8_t c = ClassAt(d, i);
                if (c & kControl)
                    return Fail(XML_PARSE_BAD_CHARACTER, i);
                if (c & kLead) {
                    if (i + 2 >= n)
                        return wait(i);
                    if (NonCharacterAt(s, i))
                        return Fail(XML_PARSE_BAD_CHARACTER, i);
                }
                if (!m_terminator.empty()) {
                    if (d[i] == m_terminator[0]) {
                        if (i + m_terminator.size() > n)
                            return wait(i);
                        if (s.compare(i, m_terminator.size(), m_terminator) == 0) {
                            i += m_terminator.size() - 1;
                            closed = true;
                        }
                    }
                } else if (m_declQuote) {
                    if (d[i] == m_declQuote)
                        m_declQuote = 0;
                } else if (d[i] == '"' || d[i] == '\'') {
                    m_declQuote = d[i];
                } else if (d[i] == '[') {
                    ++m_declDepth;
                } else if (d[i] == ']') {
                    --m_declDepth;
                } else if (d[i] == '>' && m_declDepth <= 0) {
                    closed = true;
                }
            }
            if (closed)
                m_place = Place::Content;
            continue;
        }
        const StopSet set = m_place == Place::Content ? kStopContent
                            : m_place == Place::Tag   ? kStopTag
                                                      : StopSet{m_quote, '<', '&'};
        i = FindStop(d, i, n, set);
        if (i >= n)
            break;
        const char ch = d[i];
        const uint8_t c = ClassAt(d, i);
        if (c & kControl)
            return Fail(XML_PARSE_BAD_CHARACTER, i);
        if ((static_cast<uint8_t>(ch) & 0xE0) == 0) {
            ++i; // tab, line feed, carriage return
            continue;
        }
        if (c & kLead) {
            if (i + 2 >= n)
                return wait(i);
            if (NonCharacterAt(s, i))
                return Fail(XML_PARSE_BAD_CHARACTER, i);
            ++i;
            continue;
        }
        if (c & kAmp) {
            const Reference r = ReferenceAt(s.substr(0, std::min(n, i + kLongestReference)), i);
            if (r == Reference::Bad)
                return Fail(XML_PARSE_BAD_CHARACTER, i);
            if (r == Reference::Incomplete && i + kLongestReference > n)
                return wait(i);
            ++i;
            continue;
        }
        switch (m_place) {
        case Place::Content: {
            // A "<": what follows says what kind of markup this is.
            constexpr std::string_view kCdata = "<![CDATA[";
            if (i + kCdata.size() > n && !complete)
                return wait(i);
            const char next = i + 1 < n ? d[i + 1] : '\0';
            const std::string_view rest = s.substr(i);
            if (next == '!' || next == '?' || next == '/') {
                m_place = Place::Markup;
                m_declDepth = 0;
                m_declQuote = 0;
                if (rest.starts_with("<!--")) {
                    m_terminator = "-->";
                    i += 4;
                } else if (rest.starts_with(kCdata)) {
                    m_terminator = "]]>";
                    i += kCdata.size();
                } else if (next == '?') {
                    m_terminator = "?>";
                    i += 2;
                } else if (next == '!') {
                    m_terminator = {}; // a declaration, up to its ">"
                    i += 2;
                } else {
                    m_terminator = ">";
                    i += 2;
                }
            } else {
                m_place = Place::Tag;
                m_names.clear();
                m_manyNames.clear();
                ++i;
            }
            break;
        }
        case Place::Tag:
            if (c & kQuote) {
                // A value without a name is not XML either; the parser says so.
                const std::string_view name = NameBefore(s, i);
                if (!name.empty() && !AddName(s, name))
                    return Fail(XML_PARSE_DUPLICATE_ATTRIBUTE, i);
                m_quote = ch;
                m_place = Place::Value;
            } else {
                m_place = Place::Content; // ">"
            }
            ++i;
            break;
        case Place::Value:
            if (c & kLess)
                return Fail(XML_PARSE_LT_IN_ATTRIBUTE, i);
            m_place = Place::Tag; // the closing quote
            ++i;
            break;
        case Place::Markup:
            break;
        }
    }
    m_pos = i;
    if (complete)
        m_done = true;
    return 0;
}

long FindUncheckedFault(std::string_view utf8, std::size_t& offset)
{
    XmlFaultScanner scanner;
    const long fault = scanner.Scan(utf8, true);
    offset = scanner.Offset();
    return fault;
}

void ReplaceUnwritableCharacters(std::string& s)
{
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    // Quick way out for the common case: nothing to replace.
    if (s.find("&#") == std::string::npos && s.find('\xEF') == std::string::npos)
        return;
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        // The writer writes a control character as "&#" and two decimal digits.
        if (s[i] == '&' && i + 4 < s.size() && s[i + 1] == '#' && s[i + 4] == ';' && s[i + 2] >= '0' &&
            s[i + 2] <= '9' && s[i + 3] >= '0' && s[i + 3] <= '9') {
            const int code = (s[i + 2] - '0') * 10 + (s[i + 3] - '0');
            if (!IsXmlChar(static_cast<unsigned long>(code))) {
                out += kReplacement;
                i += 5;
                continue;
            }
        }
        if (static_cast<uint8_t>(s[i]) == 0xEF && NonCharacterAt(s, i)) {
            out += kReplacement;
            i += 3;
            continue;
        }
        out += s[i++];
    }
    s.swap(out);
}
