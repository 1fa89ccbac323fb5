#include "app/SettingsText.h"

#include "base/Cp1252.h"
#include "base/Utf8.h"

#include <wx/wxcrt.h>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace {

bool HasControlCharacter(std::string_view line)
{
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t')
            return true;
    }
    return false;
}

wxString DecodeLine(std::string_view line)
{
    wxString text = IsStrictUtf8(line) ? wxString::FromUTF8(line.data(), line.size())
                                       : DecodeCp1252(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    // A byte-order mark is no part of a line, wherever a tool put it; dropping it on every
    // line also keeps a save from putting one in front of the next reading.
    while (text.StartsWith(wxString(wxUniChar(0xFEFF))))
        text.erase(0, 1);
    return text;
}

size_t SkipBlanks(const wxString& line)
{
    size_t at = 0;
    while (at < line.length() && wxIsspace(line[at]))
        ++at;
    return at;
}

// Drops each backslash and keeps the character after it, as the parser reads names.
wxString Unescape(const wxString& text)
{
    wxString out;
    for (size_t i = 0; i < text.length(); ++i) {
        if (text[i] == '\\' && ++i == text.length())
            break;
        out += text[i];
    }
    return out;
}

// The name of a value line as the parser reads it: the text before the first "=" that no
// backslash escapes, trailing blanks trimmed, unescaped. Nothing for a line that is no value
// line (a group header, a comment, a line without "=").
std::optional<wxString> ValueName(const wxString& line)
{
    const size_t start = SkipBlanks(line);
    if (start == line.length() || line[start] == '[' || line[start] == ';' || line[start] == '#')
        return std::nullopt;
    size_t end = start;
    while (end < line.length() && line[end] != '=') {
        if (line[end] == '\\' && ++end == line.length())
            break;
        ++end;
    }
    if (end >= line.length())
        return std::nullopt; // the parser keeps it as it is
    wxString raw = line.substr(start, end - start);
    raw.Trim();
    return Unescape(raw);
}

// Value lines the parser cannot take as they are: an empty name stops it with an assertion; a
// name beginning with "!" makes a value it will not change, and the later lines of that name
// then drift into the next group written after them.
bool IsUnusableValueLine(const wxString& line)
{
    const auto name = ValueName(line);
    return name && (name->empty() || name->StartsWith("!"));
}

// The group a header line opens, as the parser tells groups apart: the text between "[" and the
// first "]" that no backslash escapes, unescaped, taken as an absolute path whose "." and empty
// parts are dropped and whose ".." parts go up, in lower case. Nothing for any other line (and
// for a header without its "]", which the parser skips).
std::optional<wxString> GroupOf(const wxString& line)
{
    const size_t start = SkipBlanks(line);
    if (start == line.length() || line[start] != '[')
        return std::nullopt;
    size_t end = start + 1;
    while (end < line.length() && line[end] != ']') {
        if (line[end] == '\\')
            ++end;
        ++end;
    }
    if (end >= line.length())
        return std::nullopt;
    std::vector<wxString> parts;
    const wxString path = Unescape(line.substr(start + 1, end - start - 1)) + "/";
    wxString part;
    for (const wxUniChar c : path) {
        if (c != '/') {
            part += c;
            continue;
        }
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    // The parser compares group names regardless of case.
    wxString group;
    for (const wxString& p : parts)
        group += "/" + p.Lower();
    return group;
}

} // namespace

wxString DecodeSettingsText(const std::string& bytes)
{
    // The lines of each group, in the order the groups first appear; the lines before any
    // group header come first.
    std::vector<wxString> blocks(1);
    std::map<wxString, size_t> blockOfGroup;
    size_t current = 0;

    std::string_view rest(bytes);
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("\r\n");
        const std::string_view raw = rest.substr(0, end);
        if (end == std::string_view::npos)
            rest = {};
        else
            rest.remove_prefix(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
        if (raw.empty() || HasControlCharacter(raw))
            continue;
        const wxString line = DecodeLine(raw);
        if (line.empty() || IsUnusableValueLine(line))
            continue;
        if (const auto group = GroupOf(line)) {
            const auto [at, added] = blockOfGroup.emplace(*group, blocks.size());
            current = at->second;
            if (!added)
                continue; // the group goes on where it first appeared
            blocks.emplace_back();
        }
        blocks[current] += line;
        blocks[current] += '\n';
    }
    wxString text;
    for (const wxString& block : blocks)
        text += block;
    return text;
}
