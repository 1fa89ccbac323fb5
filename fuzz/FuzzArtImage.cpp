// Feeds arbitrary bytes to the decoding of cover art, as they would come from a server: the
// header is read, the picture decoded within the limits, and what decodes is encoded for the
// cache and decoded again. Nothing may crash, hang, allocate without bound, or come out larger
// than the limits.
#include "link/ArtImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        EnsureArtImageHandlers();
        return true;
    }();
    (void)ready;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ArtHeader header = ReadArtHeader(bytes);
    if (header.format == ArtFormat::None && header.width != 0)
        std::abort();
    const ArtLimits limits;
    const std::optional<ArtPixels> pixels = DecodeArt(bytes, limits);
    if (!pixels)
        return 0;
    if (pixels->width < 1 || pixels->height < 1 || pixels->width > limits.keepSide || pixels->height > limits.keepSide ||
        pixels->rgb.size() != std::size_t(pixels->width) * pixels->height * 3)
        std::abort();
    // What the cache keeps must decode again to the same size.
    const std::string png = EncodeArtPng(*pixels);
    const std::optional<ArtPixels> again = DecodeArt(png, limits);
    if (!again || again->width != pixels->width || again->height != pixels->height)
        std::abort();
    return 0;
}
