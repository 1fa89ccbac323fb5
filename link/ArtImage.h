// ArtImage: cover pictures from the server, which are untrusted. The size is read from the
// picture's own header before anything is decoded, so that no picture can make the client
// allocate more than the limits allow; a corrupt, truncated or oversized picture is refused
// as a whole (never shown half decoded). Everything here but ArtToImage may run on any thread.
#pragma once

#include "link/codec/ArtParts.h"

#include <wx/image.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ArtLimits
{
    std::size_t maxBytes = kMaxArtBytes;          // of the encoded picture
    int maxSide = 4096;                           // pixels, either side
    std::int64_t maxPixels = 4096LL * 4096;       // width times height
    int keepSide = 600;                           // larger pictures are scaled down to this
};

enum class ArtFormat { None, Png, Jpeg };

struct ArtHeader
{
    ArtFormat format = ArtFormat::None;
    int width = 0;
    int height = 0;
};

// The format and size that the picture's header announces, read from at most its first bytes
// (PNG: the IHDR chunk; JPEG: the first frame header). Format None when there is none.
ArtHeader ReadArtHeader(std::string_view bytes);

// A decoded picture: RGB, row by row, no alpha (transparent parts lie on black).
struct ArtPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes a PNG or JPEG picture within `limits` and scales it down to at most keepSide pixels
// a side (smoothly, proportions kept). Nothing when it is refused.
std::optional<ArtPixels> DecodeArt(std::string_view bytes, const ArtLimits& limits = {});

// The picture as PNG, for the cache; empty on failure.
std::string EncodeArtPng(const ArtPixels& pixels);

// The picture as an image for the screen (on the user-interface thread).
wxImage ArtToImage(const ArtPixels& pixels);

// Adds the PNG and JPEG handlers the decoding needs, once; on the user-interface thread before
// any decoding starts.
void EnsureArtImageHandlers();
