#include "media/TextFold.h"

#include <unicode/unistr.h>

std::string FoldCase(std::string_view utf8)
{
    // ASCII is folded here, the rest by ICU.
    bool ascii = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        std::string folded(utf8);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }
    // Unicode case folding, the same in every locale.
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.foldCase();
    std::string folded;
    text.toUTF8String(folded);
    return folded;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    return FoldCase(a).compare(FoldCase(b));
}
