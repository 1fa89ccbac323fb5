// The parts of XML's well-formedness that the parser leaves unchecked, and the characters XML
// cannot hold at all.
//
// Texts from the peer that break these rules are refused as not well-formed: a duplicate `id`
// or `name` attribute would decide silently which of two values the program shows, and a text
// that is not XML must not pass for one. Written text never carries a character XML 1.0 cannot
// hold: such characters are replaced by U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

// Whether `c` is a character XML 1.0 allows (#x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD]
// | [#x10000-#x10FFFF]).
inline bool IsXmlChar(unsigned long c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Looks through UTF-8 XML text, before it is parsed, for a start tag with two attributes of the
// same name, a "<" inside an attribute value and characters XML does not allow, written as they
// are or as character references. Returns the fault (XML_PARSE_DUPLICATE_ATTRIBUTE,
// XML_PARSE_LT_IN_ATTRIBUTE, XML_PARSE_BAD_CHARACTER) with the byte offset where it is, or 0.
// Anything else that is wrong is left to the parser.
long FindUncheckedFault(std::string_view utf8, std::size_t& offset);

// A quick look that proves most texts free of those faults: true when the text has no control
// byte other than tab, line feed and carriage return, no U+FFFE or U+FFFF, no character
// reference, no comment, processing instruction or declaration, no "<" in an attribute value and
// no start tag with two attributes of the same name (or more than a few attributes). False says
// only that FindUncheckedFault must look.
bool IsPlainXml(std::string_view utf8);

// The same look through a text that arrives in pieces: each call goes on from where the last
// one stopped, over a text that has grown since (the bytes already seen never change, though
// they may have moved). Pass `complete` with the whole text. Returns the fault found (and stays
// at it) or 0.
class XmlFaultScanner
{
public:
    long Scan(std::string_view text, bool complete);
    long Fault() const { return m_fault; }
    std::size_t Offset() const { return m_offset; }

private:
    enum class Place { Content, Tag, Value, Markup };
    bool AddName(std::string_view text, std::string_view name);
    long Fail(long fault, std::size_t at);

    static constexpr std::size_t kFewNames = 16;
    Place m_place = Place::Content;
    std::size_t m_pos = 0;
    char m_quote = 0;
    std::string_view m_terminator; // of the markup being passed over; empty for a declaration
    int m_declDepth = 0;
    char m_declQuote = 0;
    std::vector<std::pair<std::size_t, std::size_t>> m_names; // the start tag's, as offsets
    std::unordered_set<std::string> m_manyNames;
    long m_fault = 0;
    std::size_t m_offset = 0;
    bool m_done = false;
};

// Replaces, in text the writer made, what stands for a character XML cannot hold (the
// writer's "&#NN;" for control characters other than tab, line feed and carriage return;
// U+FFFE and U+FFFF) by U+FFFD.
void ReplaceUnwritableCharacters(std::string& utf8);
