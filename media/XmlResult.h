// Result codes of the XML component, as its callers distinguish them, and their texts.
#pragma once

#include <wx/string.h>

using XmlResult = long;

inline constexpr XmlResult XML_OK = 0;                  // success
inline constexpr XmlResult XML_FALSE = 1;               // not found / attribute absent
inline constexpr XmlResult XML_E_FAIL = 0x80004005L;    // generic failure
// Any other value is a failure too. The ones the component itself gives:
inline constexpr XmlResult XML_E_NOTELEMENT = 0x80004002L;   // the node is not an element
inline constexpr XmlResult XML_E_NODOCUMENT = 0x80004003L;   // no document object
inline constexpr XmlResult XML_E_OUTOFMEMORY = 0x8007000EL;
inline constexpr XmlResult XML_E_INVALIDARG = 0x80070057L;   // null node, node of the wrong place
inline constexpr XmlResult XML_E_EXPRESSION = 0xC00CE600L;   // selection expression not understood
// Parse failures: XML_E_PARSE + the kind of fault (XmlParseFault).
inline constexpr XmlResult XML_E_PARSE = 0xC00CE500L;

// What kind of fault made a text not well-formed; the parse result is XML_E_PARSE + the value.
enum XmlParseFault : long {
    XML_PARSE_INTERNAL = 4,
    XML_PARSE_UNRECOGNIZED_TAG = 5,
    XML_PARSE_BAD_PI = 6,
    XML_PARSE_BAD_COMMENT = 7,
    XML_PARSE_BAD_CDATA = 8,
    XML_PARSE_BAD_DOCTYPE = 9,
    XML_PARSE_BAD_PCDATA = 10,
    XML_PARSE_BAD_START_ELEMENT = 11,
    XML_PARSE_BAD_ATTRIBUTE = 12,
    XML_PARSE_BAD_END_ELEMENT = 13,
    XML_PARSE_END_ELEMENT_MISMATCH = 14,
    XML_PARSE_APPEND_INVALID_ROOT = 15,
    XML_PARSE_NO_DOCUMENT_ELEMENT = 16,
    XML_PARSE_MULTIPLE_ROOTS = 32, // more than one element at the top level
    XML_PARSE_DUPLICATE_ATTRIBUTE = 33,
    XML_PARSE_LT_IN_ATTRIBUTE = 34,
    XML_PARSE_BAD_CHARACTER = 35,  // a character XML does not allow, as it is or as a reference
};

inline bool XmlSucceeded(XmlResult r) { return r == XML_OK; }
inline bool XmlIsParseError(XmlResult r) { return r > XML_E_PARSE && r < XML_E_PARSE + 0x100; }

// A short text for every code (at most 200 characters). For the code of the most recent parse
// failure on this thread it says what was wrong and where (line and column).
wxString XmlErrorText(XmlResult code);
