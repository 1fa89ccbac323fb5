#include "skin/BmpDecoding.h"

#include <cstdint>

namespace {

// Offsets in the file: the file header (14 bytes), then an info header of 40 bytes or more.
constexpr std::size_t kFileSizeAt = 2;
constexpr std::size_t kPixelsAt = 10;
constexpr std::size_t kInfoSizeAt = 14;
constexpr std::size_t kBitCountAt = 28;
constexpr std::size_t kCompressionAt = 30;
constexpr std::size_t kColoursUsedAt = 46;
constexpr std::uint32_t kSmallestInfo = 40;
constexpr std::size_t kEntrySize = 4; // blue, green, red, reserved
constexpr std::uint32_t kPlainPixels = 0;  // BI_RGB
constexpr std::uint32_t kBitFields = 3;    // BI_BITFIELDS: plain pixels with colour masks

std::uint32_t U32At(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void PutU32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

bool PrepareBmpForDecoder(const unsigned char* bytes, std::size_t size, std::vector<unsigned char>& padded)
{
    padded.clear();
    if (size < kColoursUsedAt + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return true; // not this function's business: the decoder refuses it
    const std::uint32_t infoSize = U32At(bytes + kInfoSizeAt);
    if (infoSize < kSmallestInfo)
        return true; // the small old header has plain pixels and a whole palette
    const std::uint32_t compression = U32At(bytes + kCompressionAt);
    if (compression != kPlainPixels && compression != kBitFields)
        return false;
    const unsigned bitCount = bytes[kBitCountAt] | bytes[kBitCountAt + 1] << 8;
    if (bitCount == 0 || bitCount > 8)
        return true; // no palette to index
    const std::uint64_t listed = U32At(bytes + kColoursUsedAt);
    const std::uint64_t indices = std::uint64_t(1) << bitCount;
    if (listed == 0 || listed >= indices)
        return true; // 0 means a whole palette
    const std::uint64_t paletteEnd = kInfoSizeAt + std::uint64_t(infoSize) + listed * kEntrySize;
    const std::uint32_t pixels = U32At(bytes + kPixelsAt);
    if (paletteEnd > size || pixels < paletteEnd)
        return false;
    const std::size_t added = static_cast<std::size_t>((indices - listed) * kEntrySize);
    padded.reserve(size + added);
    padded.assign(bytes, bytes + paletteEnd);
    padded.insert(padded.end(), added, 0);
    padded.insert(padded.end(), bytes + paletteEnd, bytes + size);
    PutU32(padded.data() + kColoursUsedAt, static_cast<std::uint32_t>(indices));
    PutU32(padded.data() + kPixelsAt, static_cast<std::uint32_t>(pixels + added));
    PutU32(padded.data() + kFileSizeAt, static_cast<std::uint32_t>(U32At(bytes + kFileSizeAt) + added));
    return true;
}
