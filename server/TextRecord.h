// TextRecord: a record whose first text is a large UTF-8 text, encoded for the wire straight
// from UTF-8 (no wxString between: for a library of a million tracks that copy alone is
// several hundred megabytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zserver {

// The bytes EncodeMsg writes for CMsg(code, 0, 0, text) with an empty second text. Invalid
// UTF-8 sequences become U+FFFD.
std::vector<uint8_t> EncodeTextRecord(int code, const std::string& utf8);

} // namespace zserver
