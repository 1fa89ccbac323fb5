// CWireBytes: encoded records on their way to a client, as pieces: bytes of their own and bytes
// shared with others. The library of a large collection is encoded once and is the largest thing
// sent; every client that asks for it is sent those very bytes, referenced, never copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zserver {

// One piece: `shared` when set (then `owned` is empty), else `owned`.
struct WireSegment
{
    std::vector<uint8_t> owned;
    std::shared_ptr<const std::vector<uint8_t>> shared;

    const uint8_t* Data() const { return shared ? shared->data() : owned.data(); }
    std::size_t Size() const { return shared ? shared->size() : owned.size(); }
};

class CWireBytes
{
public:
    using Shared = std::shared_ptr<const std::vector<uint8_t>>;

    // Own bytes at the end, for an encoder to append to.
    std::vector<uint8_t>& Tail();
    // Bytes that must not change while anyone holds them; referenced (null or empty: nothing).
    void AppendShared(Shared bytes);

    std::size_t Size() const;
    bool Empty() const { return Size() == 0; }
    const std::vector<WireSegment>& Segments() const { return m_segments; }
    std::vector<WireSegment>& Segments() { return m_segments; }

private:
    std::vector<WireSegment> m_segments;
};

} // namespace zserver
