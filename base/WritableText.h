// Direct writing into a wxString's characters, for decoders of large texts.
#pragma once

#include <wx/string.h>

#include <cstddef>

// Gives `s` exactly `n` characters and returns where to write them. With wxString kept as a
// std::wstring (this build) they are written in place: wxString has no move operations, so
// every other route would copy a large text once more.
#if wxUSE_UNICODE_WCHAR && wxUSE_STL_BASED_WXSTRING
inline wchar_t* WritableText(wxString& s, std::size_t n)
{
    s.resize(n);
    return const_cast<wchar_t*>(s.wx_str());
}
#else
#error "the text decoders expect wxString to store wchar_t in a std::wstring"
#endif
