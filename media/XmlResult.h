// Result codes of the XML component, as its callers distinguish them.
#pragma once

using XmlResult = long;

inline constexpr XmlResult XML_OK = 0;                  // success
inline constexpr XmlResult XML_FALSE = 1;               // not found / attribute absent
inline constexpr XmlResult XML_E_FAIL = 0x80004005L;    // generic failure
// Any other value is a failure too.

inline bool XmlSucceeded(XmlResult r) { return r == XML_OK; }
