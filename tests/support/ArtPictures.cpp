/*
 * Builds cover pictures in memory as byte strings, so tests need no picture files. The real
 * pictures share one path through Encode, which paints a wxImage and saves it to a memory stream;
 * the header-only ones are written byte by byte.
 */
#include "tests/support/ArtPictures.h"

#include "link/ArtImage.h"

#include <wx/image.h>
#include <wx/mstream.h>

namespace {
std::string Encode(int w, int h, unsigned char r, unsigned char g, unsigned char b, wxBitmapType type)
{
    EnsureArtImageHandlers();
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), r, g, b);
    image.SetRGB(wxRect(w / 4, h / 4, w / 2, h / 2), 250, 250, 250);
    wxMemoryOutputStream out;
    image.SaveFile(out, type);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// PNG stores its numbers high byte first: 640 (0x280) becomes 00 00 02 80.
std::string Be32(unsigned v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
} // namespace

std::string MakePng(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    return Encode(w, h, r, g, b, wxBITMAP_TYPE_PNG);
}

std::string MakeJpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    return Encode(w, h, r, g, b, wxBITMAP_TYPE_JPEG);
}

std::string PngHeaderOnly(int w, int h)
{
    std::string s("\x89PNG\r\n\x1a\n", 8);
    s += Be32(13) + "IHDR" + Be32(static_cast<unsigned>(w)) + Be32(static_cast<unsigned>(h));
    // The explicit length keeps the zero bytes; a plain literal would end at the first.
    s += std::string("\x08\x02\x00\x00\x00", 5) + Be32(0); // 8-bit RGB; a CRC nobody checks first
    s += Be32(0) + "IEND" + Be32(0xAE426082);
    return s;
}

std::string JpegHeaderOnly(int w, int h)
{
    std::string s("\xFF\xD8", 2);
    s += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    s += std::string("\xFF\xC0\x00\x11\x08", 5);
    // Height comes before width here, two bytes each, so only sizes up to 65535 survive.
    s += char(h >> 8);
    s += char(h);
    s += char(w >> 8);
    s += char(w);
    s += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    s += std::string("\xFF\xD9", 2);
    return s;
}
