// Where the most recent parse failure of this thread was, for XmlErrorText.
#pragma once

#include "media/XmlResult.h"

void XmlNoteParseError(XmlResult code, long line, long column);
