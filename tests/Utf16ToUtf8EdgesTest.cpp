// UTF-16LE to UTF-8 at the edges a block-wise converter gets wrong: each character's bytes at
// every place in texts long enough for the eight-unit blocks, the output room filled to its
// last byte, surrogates split across pieces, and a comparison with a plain one-unit-at-a-time
// converter over random texts. Every case runs on the processor's best path and on the
// baseline one.
#include "link/codec/StringCodec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Units = std::vector<uint16_t>;
using Convert = std::size_t (*)(const uint8_t*, std::size_t, char*, bool, std::size_t&);

struct Path
{
    const char* name;
    Convert convert;
};

const Path kPaths[] = {{"Best", wire::Utf16LEToUtf8}, {"Baseline", wire::Utf16LEToUtf8Baseline}};

constexpr char kGuard = '\x5A';
constexpr std::size_t kGuardSize = 32;

struct Converted
{
    std::string utf8;
    std::size_t consumed = 0;
    bool roomKept = true; // nothing written past kUtf8PerUnit bytes per unit
};

// Converts from an unaligned buffer, as the reader's are, into exactly the room the reader
// gives, followed by guard bytes that must stay untouched.
Converted ConvertWith(Convert convert, const Units& units, bool final)
{
    std::vector<uint8_t> bytes(1 + 2 * units.size());
    for (std::size_t k = 0; k < units.size(); ++k) {
        bytes[1 + 2 * k] = static_cast<uint8_t>(units[k]);
        bytes[2 + 2 * k] = static_cast<uint8_t>(units[k] >> 8);
    }
    const std::size_t room = units.size() * wire::kUtf8PerUnit;
    std::vector<char> out(room + kGuardSize, kGuard);
    Converted c;
    const std::size_t n = convert(bytes.data() + 1, units.size(), out.data(), final, c.consumed);
    c.utf8.assign(out.data(), n);
    for (std::size_t k = room; k < out.size(); ++k)
        c.roomKept = c.roomKept && out[k] == kGuard;
    return c;
}

Units Repeat(const Units& piece, std::size_t n)
{
    Units out;
    for (std::size_t k = 0; k < n; ++k)
        out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

std::string Repeat(const std::string& piece, std::size_t n)
{
    std::string out;
    for (std::size_t k = 0; k < n; ++k)
        out += piece;
    return out;
}

struct Character
{
    const char* name;
    Units units;
    std::string utf8;
    // A high surrogate last: what is left when it waits for its partner (not final).
    const char* utf8IfLastWaits = nullptr;
};

const Character kCharacters[] = {
    {"U+007F", {0x007F}, "\x7F"},
    {"U+0080", {0x0080}, "\xC2\x80"},
    {"U+07FF", {0x07FF}, "\xDF\xBF"},
    {"U+0800", {0x0800}, "\xE0\xA0\x80"},
    {"U+D7FF", {0xD7FF}, "\xED\x9F\xBF"},
    {"U+E000", {0xE000}, "\xEE\x80\x80"},
    {"U+FFFF", {0xFFFF}, "\xEF\xBF\xBF"},
    {"U+10000", {0xD800, 0xDC00}, "\xF0\x90\x80\x80"},
    {"U+1F3B5", {0xD83C, 0xDFB5}, "\xF0\x9F\x8E\xB5"},
    {"U+10FFFF", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
    {"LoneLow", {0xDC00}, "\xEF\xBF\xBD"},
    {"LoneLowLast", {0xDFFF}, "\xEF\xBF\xBD"},
    {"LoneHigh", {0xD800}, "\xEF\xBF\xBD", ""},
    {"LoneHighLast", {0xDBFF}, "\xEF\xBF\xBD", ""},
    {"LowThenHigh", {0xDC00, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    {"HighThenPair", {0xD800, 0xD800, 0xDC00}, "\xEF\xBF\xBD\xF0\x90\x80\x80"},
    {"TwoHighsThenPair", {0xDBFF, 0xDBFF, 0xDBFF, 0xDFFF}, "\xEF\xBF\xBD\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
};

struct Fill
{
    const char* name;
    uint16_t unit;
    std::string utf8;
};

// ASCII, a two-byte and a three-byte letter: the last fills the room to its last byte.
const Fill kFills[] = {{"a", 'a', "a"}, {"e-acute", 0x00E9, "\xC3\xA9"}, {"U+FFFF", 0xFFFF, "\xEF\xBF\xBF"}};

// Each character at every place of texts of 1 to 40 units, so at every place of a block, at a
// block's edges and at the end of the input and of the output room.
TEST(Utf16ToUtf8Edges, EveryCharacterAtEveryPlace)
{
    for (const Path& path : kPaths) {
        for (const Character& ch : kCharacters) {
            for (const Fill& fill : kFills) {
                for (std::size_t size = ch.units.size(); size <= 40; ++size) {
                    for (std::size_t at = 0; at + ch.units.size() <= size; ++at) {
                        const std::size_t after = size - at - ch.units.size();
                        Units units = Repeat(Units{fill.unit}, at);
                        units.insert(units.end(), ch.units.begin(), ch.units.end());
                        const Units tail = Repeat(Units{fill.unit}, after);
                        units.insert(units.end(), tail.begin(), tail.end());
                        const std::string before = Repeat(fill.utf8, at);
                        const std::string rest = Repeat(fill.utf8, after);
                        for (bool final : {true, false}) {
                            const Converted got = ConvertWith(path.convert, units, final);
                            const bool waits = !final && after == 0 && ch.utf8IfLastWaits;
                            const std::string expected = before + (waits ? ch.utf8IfLastWaits : ch.utf8) + rest;
                            ASSERT_EQ(got.utf8, expected) << path.name << ' ' << ch.name << " in " << fill.name
                                                          << " at " << at << " of " << size << " final " << final;
                            ASSERT_EQ(got.consumed, waits ? size - 1 : size) << path.name << ' ' << ch.name;
                            ASSERT_TRUE(got.roomKept) << path.name << ' ' << ch.name << " in " << fill.name
                                                      << " at " << at << " of " << size;
                        }
                    }
                }
            }
        }
    }
}

// A text cut anywhere into two pieces, the first not final: the second call starts at the
// first unit not consumed, and together they give the whole text's bytes, pairs included.
TEST(Utf16ToUtf8Edges, PairsSplitBetweenPieces)
{
    const Units piece = {'a', 0x0416, 0xD83C, 0xDFB5, 0x65E5, 'b', 0xD800, 0xDC00, 0x00E9};
    const std::string pieceUtf8 = "a\xD0\x96\xF0\x9F\x8E\xB5\xE6\x97\xA5" "b\xF0\x90\x80\x80\xC3\xA9";
    const Units text = Repeat(piece, 5);
    const std::string expected = Repeat(pieceUtf8, 5);
    for (const Path& path : kPaths) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const Converted first = ConvertWith(path.convert, Units(text.begin(), text.begin() + cut), false);
            const bool highLast = cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] < 0xDC00;
            ASSERT_EQ(first.consumed, highLast ? cut - 1 : cut) << path.name << " cut " << cut;
            const Converted second = ConvertWith(path.convert, Units(text.begin() + first.consumed, text.end()), true);
            ASSERT_EQ(first.utf8 + second.utf8, expected) << path.name << " cut " << cut;
            ASSERT_EQ(second.consumed, text.size() - first.consumed);
        }
    }
}

// One unit at a time, as plainly as it can be written.
Converted Reference(const Units& units, bool final)
{
    Converted c;
    auto put = [&](uint32_t v) {
        if (v < 0x80) {
            c.utf8 += static_cast<char>(v);
        } else if (v < 0x800) {
            c.utf8 += static_cast<char>(0xC0 | (v >> 6));
            c.utf8 += static_cast<char>(0x80 | (v & 0x3F));
        } else if (v < 0x10000) {
            c.utf8 += static_cast<char>(0xE0 | (v >> 12));
            c.utf8 += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
            c.utf8 += static_cast<char>(0x80 | (v & 0x3F));
        } else {
            c.utf8 += static_cast<char>(0xF0 | (v >> 18));
            c.utf8 += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
            c.utf8 += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
            c.utf8 += static_cast<char>(0x80 | (v & 0x3F));
        }
    };
    std::size_t i = 0;
    while (i < units.size()) {
        const uint32_t u = units[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && i + 1 == units.size() && !final)
            break;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            i += 2;
        } else {
            put(high || low ? 0xFFFD : u);
            ++i;
        }
    }
    c.consumed = i;
    return c;
}

// Random texts of every kind of unit, in runs as real text has them and alone.
TEST(Utf16ToUtf8Edges, SameAsOneUnitAtATimeOnRandomTexts)
{
    std::mt19937 random(20270102);
    const uint16_t ranges[][2] = {{0x00, 0x7F},     {0x80, 0x7FF},    {0x800, 0xD7FF}, {0xD800, 0xDBFF},
                                  {0xDC00, 0xDFFF}, {0xE000, 0xFFFF}, {0x7E, 0x81},    {0x7FE, 0x801}};
    for (const Path& path : kPaths) {
        for (int round = 0; round < 20000; ++round) {
            Units units(std::uniform_int_distribution<std::size_t>(0, 80)(random));
            std::size_t k = 0;
            while (k < units.size()) {
                const auto& range = ranges[std::uniform_int_distribution<int>(0, 7)(random)];
                const std::size_t run = std::uniform_int_distribution<std::size_t>(1, 12)(random);
                for (std::size_t r = 0; r < run && k < units.size(); ++r, ++k)
                    units[k] = static_cast<uint16_t>(std::uniform_int_distribution<int>(range[0], range[1])(random));
                // Now and then a proper pair.
                if (k + 2 <= units.size() && random() % 4 == 0) {
                    units[k++] = static_cast<uint16_t>(0xD800 + random() % 0x400);
                    units[k++] = static_cast<uint16_t>(0xDC00 + random() % 0x400);
                }
            }
            const bool final = random() % 2 == 0;
            const Converted expected = Reference(units, final);
            const Converted got = ConvertWith(path.convert, units, final);
            ASSERT_EQ(got.utf8, expected.utf8) << path.name << " round " << round;
            ASSERT_EQ(got.consumed, expected.consumed) << path.name << " round " << round;
            ASSERT_TRUE(got.roomKept) << path.name << " round " << round;
        }
    }
}

} // namespace
