// Telling UTF-8 text from other bytes before decoding it.
#pragma once

#include <string_view>

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF. wxString::FromUTF8 takes some of those, and the text then fails later, when it is
// encoded again.
bool IsStrictUtf8(std::string_view bytes);
