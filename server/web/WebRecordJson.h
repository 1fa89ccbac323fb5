// The records as the page sends and receives them: one small JSON object each,
// {"code": n, "v1": n, "v2": n, "t1": "text", "t2": "text"} (absent fields are 0 or empty).
#pragma once

#include "link/codec/CMsg.h"

#include <string>

namespace zserver {

std::string RecordToJson(const CMsg& msg);

// False with `error` for text that is not such an object, or whose numbers are not 32-bit
// integers or whose texts are not strings. The end flag is never taken from a page.
bool RecordFromJson(const std::string& json, CMsg& msg, std::string& error);

} // namespace zserver
