// Case folding of UTF-8 text, as the lists and the tree compare names without regard to case.
#pragma once

#include <string>
#include <string_view>

// UTF-8 text in lower case, character by character, as the lists compare titles without regard
// to case; the byte order of two folded texts is the order of their characters.
std::string FoldCase(std::string_view utf8);
// Compares two UTF-8 texts without regard to case: negative, 0 or positive.
int CompareNoCase(std::string_view a, std::string_view b);
