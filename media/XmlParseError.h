// Where the most recent parse failure of this thread was, for XmlErrorText.
#pragma once

#include "media/XmlResult.h"

void XmlNoteParseError(XmlResult code, long line, long column);
// The place noted for `code` on this thread; false when the last failure noted was another.
bool XmlLastParseErrorPlace(XmlResult code, long& line, long& column);
