// Telling UTF-8 text from other bytes before decoding it.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF. wxString::FromUTF8 takes some of those, and the text then fails later, when it is
// encoded again.
bool IsStrictUtf8(std::string_view bytes);

// `bytes` as text: well-formed UTF-8 as it is, each ill-formed sequence (the maximal part of it
// that could have begun a character) as U+FFFD. Never yields a character beyond U+10FFFF.
wxString Utf8ToText(std::string_view bytes);

// UTF-8 of `text`, each character that is no Unicode scalar value (a lone surrogate, a value
// beyond U+10FFFF, as some decoders make them) as U+FFFD. The toolkit's own conversion fails
// on those.
std::string TextToUtf8(const wxString& text);
