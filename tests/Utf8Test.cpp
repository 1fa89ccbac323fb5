// Telling UTF-8 from other bytes: the local files and the settings file decode each text as
// UTF-8 only when it is well-formed, so that no decoded text fails when it is encoded again.
#include "base/ProgramFiles.h"
#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, OnlyWellFormedTextCounts)
{
    struct Case
    {
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"", true}, {"plain", true}, {"caf\xc3\xa9", true}, {"\xe2\x82\xac", true}, {"\xf0\x9f\x8e\xb5", true},
        {"\xf4\x8f\xbf\xbf", true}, {"\xed\x9f\xbf", true}, {"\xef\xbb\xbf", true},
        {"caf\xe9", false},           // Windows-1252
        {"\xc0\x80", false},          // overlong NUL
        {"\xc1\xbf", false},          // overlong
        {"\xe0\x80\xaf", false},      // overlong
        {"\xf0\x8f\xbf\xbf", false},  // overlong
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xf4\xbe\x8a\x8b", false},  // far above
        {"\xf5\x80\x80\x80", false},
        {"\x80", false},              // continuation alone
        {"\xe2\x82", false},          // cut short
        {"\xe2\x28\xa1", false},      // bad continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStrictUtf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
}

TEST(Utf8, LocalTextThatIsNotUtf8IsWindows1252)
{
    EXPECT_EQ(DecodeLocalText("caf\xc3\xa9"), wxString::FromUTF8("caf\xc3\xa9"));
    EXPECT_EQ(DecodeLocalText("\xef\xbb\xbf" "a"), "a");
    // Bytes that the toolkit's own decoder would take as a character beyond Unicode.
    const wxString text = DecodeLocalText("<a>\xf4\xbe\x8a\x8b</a>");
    EXPECT_EQ(text, wxString::FromUTF8("<a>\xc3\xb4\xc2\xbe\xc5\xa0\xe2\x80\xb9</a>"));
    EXPECT_FALSE(text.utf8_str().length() == 0);
}

} // namespace

TEST(Utf8, IllFormedSequencesBecomeTheReplacementCharacter)
{
    const std::string r = "\xEF\xBF\xBD";
    struct Case
    {
        std::string bytes;
        std::string expected; // UTF-8 of the text
    };
    const Case cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"a\xF8\x88\x80\x80\x80z", "a" + r + r + r + r + r + "z"}, // an old five-byte form
        {"\xF4\x90\x80\x80", r + r + r + r},                         // above U+10FFFF
        {"\xE2\x82", r},                                             // cut short: one subpart
        {"\xED\xA0\x80", r + r + r},                                 // a surrogate
        {"\xC0\xAF", r + r},                                         // overlong
        {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToUtf8(Utf8ToText(c.bytes)), c.expected) << c.bytes;

    // Text holding what no UTF-8 can say converts all the same.
    wxString odd = "x";
    odd += wxUniChar(0x200000u);
    odd += wxUniChar(0xDC00u);
    EXPECT_EQ(TextToUtf8(odd), "x" + r + r);
}
