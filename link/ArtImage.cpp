/*
 * Turns encoded pictures into plain RGB pixels and back. Decoding runs its cheap checks first: the
 * byte count, the size announced in the header and the end marker. Only then does wxImage decode,
 * and its result is flattened onto black and scaled down if needed. ArtPixels holds plain bytes,
 * from which a PNG or a screen image is made later. The image handlers must be registered before
 * any decoding or encoding, since wxImage finds its formats through them.
 */
#include "link/ArtImage.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstring>

namespace {

// PNG and JPEG both store the most significant byte first: 0x02 0x58 gives 600.
unsigned Be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }
std::uint32_t Be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

ArtHeader ReadPngHeader(const unsigned char* p, std::size_t n)
{
    // The 24 bytes required below are 8 of signature, 4 of length, 4 of type and 4 each for width
    // and height, so the reads at 16 and 20 stay inside.
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
    if (n < 24 || std::memcmp(p, kSignature, 8) != 0 || Be32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return {};
    const std::uint32_t w = Be32(p + 16), h = Be32(p + 20);
    // The upper bound keeps the casts to int in range.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff)
        return {};
    return {ArtFormat::Png, static_cast<int>(w), static_cast<int>(h)};
}

bool IsFrameMarker(unsigned m)
{
    // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

ArtHeader ReadJpegHeader(const unsigned char* p, std::size_t n)
{
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return {};
    std::size_t at = 2;
    // At the top of each pass `at` stands where a marker must begin; four bytes cover the marker
    // and its length field.
    while (at + 4 <= n) {
        if (p[at] != 0xFF)
            return {};
        const unsigned marker = p[at + 1];
        if (marker == 0xFF) { // fill byte
            // Moves one byte only, so that the second 0xFF can itself begin the marker.
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        if (marker == 0xD9 || marker == 0xDA)
            return {}; // the end, or the scan, before any frame header
        const unsigned length = Be16(p + at);
        // The length counts its own two bytes, so a value below 2 is invalid; refusing it also
        // ensures that the loop moves on.
        if (length < 2 || at + length > n)
            return {};
        if (IsFrameMarker(marker)) {
            // Counted from the length field come 2 bytes of length, 1 of precision, 2 of height
            // and 2 of width, which makes 7. Height stands before width.
            if (length < 7)
                return {};
            const int h = static_cast<int>(Be16(p + at + 3)), w = static_cast<int>(Be16(p + at + 5));
            if (w == 0 || h == 0)
                return {};
            return {ArtFormat::Jpeg, w, h};
        }
        at += length;
    }
    return {};
}

// A picture cut short would decode partly (JPEG) or not at all: its end marker must be there.
bool EndsComplete(std::string_view bytes, ArtFormat format)
{
    // Searching the last 64 bytes, not just the very end, accepts a picture with a few stray bytes
    // after its marker.
    const std::string_view tail = bytes.substr(bytes.size() > 64 ? bytes.size() - 64 : 0);
    if (format == ArtFormat::Png)
        return tail.find("IEND") != std::string_view::npos;
    return tail.find("\xFF\xD9") != std::string_view::npos;
}

} // namespace

ArtHeader ReadArtHeader(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const ArtHeader png = ReadPngHeader(p, bytes.size());
    return png.format != ArtFormat::None ? png : ReadJpegHeader(p, bytes.size());
}

std::optional<ArtPixels> DecodeArt(std::string_view bytes, const ArtLimits& limits)
{
    if (bytes.empty() || bytes.size() > limits.maxBytes)
        return std::nullopt;
    const ArtHeader header = ReadArtHeader(bytes);
    // The product is taken in 64 bits, so it cannot overflow whatever limits the caller sets.
    if (header.format == ArtFormat::None || header.width > limits.maxSide || header.height > limits.maxSide ||
        static_cast<std::int64_t>(header.width) * header.height > limits.maxPixels)
        return std::nullopt;
    if (!EndsComplete(bytes, header.format))
        return std::nullopt;

    // The decoders' complaints about a bad picture are no news for the user; this thread only.
    wxLogNull quiet;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    // The decoded size must equal the announced one, because the limits were checked against the
    // header alone.
    if (!image.LoadFile(in, header.format == ArtFormat::Png ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG) ||
        !image.IsOk() || image.GetWidth() != header.width || image.GetHeight() != header.height)
        return std::nullopt;
    if (image.HasAlpha()) {
        // Onto black, as the picture's transparent parts would show over a dark display.
        unsigned char* rgb = image.GetData();
        const unsigned char* alpha = image.GetAlpha();
        const std::size_t count = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
        // Each channel is weighted by alpha and rounded down: 200 at alpha 128 becomes 100, and at
        // alpha 0 it becomes black.
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[i * 3 + c] = static_cast<unsigned char>(rgb[i * 3 + c] * alpha[i] / 255);
        image.ClearAlpha();
    }
    const int side = std::max(image.GetWidth(), image.GetHeight());
    if (side > limits.keepSide) {
        // With keepSide 600, 1200 x 800 becomes 600 x 400. A 4000 x 2 strip would round to a
        // height of 0, so each side is held to at least 1.
        const double scale = static_cast<double>(limits.keepSide) / side;
        image.Rescale(std::max(1, static_cast<int>(image.GetWidth() * scale + 0.5)),
                      std::max(1, static_cast<int>(image.GetHeight() * scale + 0.5)), wxIMAGE_QUALITY_HIGH);
    }
    ArtPixels out;
    out.width = image.GetWidth();
    out.height = image.GetHeight();
    const unsigned char* data = image.GetData();
    out.rgb.assign(data, data + static_cast<std::size_t>(out.width) * out.height * 3);
    return out;
}

std::string EncodeArtPng(const ArtPixels& pixels)
{
    // wxImage is given no buffer length and trusts the dimensions, so a mismatch would make it
    // read past the pixels.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgb.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 3)
        return {};
    wxLogNull quiet;
    // The image borrows the pixels: nothing is copied and nothing freed by the image.
    wxImage image(pixels.width, pixels.height, const_cast<unsigned char*>(pixels.rgb.data()), true);
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, wxBITMAP_TYPE_PNG))
        return {};
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

wxImage ArtToImage(const ArtPixels& pixels)
{
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgb.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 3)
        return wxImage();
    // The image allocates its own buffer, left uncleared because the copy below fills it whole.
    wxImage image(pixels.width, pixels.height, false);
    std::memcpy(image.GetData(), pixels.rgb.data(), pixels.rgb.size());
    return image;
}

void EnsureArtImageHandlers()
{
    // Looking first makes repeated calls harmless; wxImage owns the handlers it is given.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}
