// TextRecord: a record whose first text is a large UTF-8 text, encoded for the wire straight
// from UTF-8 (no wxString between: for a library of a million tracks that copy alone is
// several hundred megabytes).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zserver {

// The bytes EncodeMsg writes for CMsg(code, 0, 0, text) with an empty second text. Invalid
// UTF-8 sequences become U+FFFD.
std::vector<uint8_t> EncodeTextRecord(int code, const std::string& utf8);

// Such a record kept between the thread that makes it and the one that sends it: made again
// only when the name of its contents changes; those who took the old bytes keep them.
class CEncodedRecord
{
public:
    // Encodes text() when `id` is not the one last encoded.
    void Update(int code, const std::string& id, const std::function<std::string()>& text);
    // The bytes last encoded; null before any.
    std::shared_ptr<const std::vector<uint8_t>> Bytes() const;

private:
    mutable std::mutex m_mutex;
    std::string m_id;
    std::shared_ptr<const std::vector<uint8_t>> m_bytes;
};

} // namespace zserver
