/*
 * Copies, fills and masks rectangles of colour values and converts pictures to and from wxImage.
 * The drawing methods clip to the picture, so callers may pass positions outside it. Loading runs
 * from file to bytes to wxImage to PixelBuffer, with the size limits checked before the decoder
 * sees anything; a bitmap that is refused or cannot be read comes back as an empty picture.
 */
#include "skin/PixelBuffer.h"

#include "skin/BmpDecoding.h"
#include "skin/SkinLimits.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <vector>

// Negative sizes become 0. The pixel count uses the clamped members, which works because width and
// height are declared before pixels and so are initialised first.
PixelBuffer::PixelBuffer(int w, int h, SkinColour fill)
    : width(std::max(w, 0)), height(std::max(h, 0)), pixels(size_t(width) * height, fill)
{
}

void PixelBuffer::FillRect(int x, int y, int w, int h, SkinColour c)
{
    // The right and bottom edges are exclusive: x = -2 with w = 5 gives x1 = 3 and fills columns 0
    // to 2.
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int yy = std::max(y, 0); yy < y1; ++yy)
        for (int xx = std::max(x, 0); xx < x1; ++xx)
            pixels[size_t(yy) * width + xx] = c;
}

PixelBuffer PixelBuffer::Crop(int x, int y, int w, int h, SkinColour fill) const
{
    PixelBuffer out(w, h, fill);
    out.Blit(*this, x, y, w, h, 0, 0);
    return out;
}

// Cutting one side moves the other by the same amount, so that pixels keep their partners: sx =
// -3, w = 10, dx = 0 becomes sx = 0, w = 7, dx = 3.
void PixelBuffer::Blit(const PixelBuffer& src, int sx, int sy, int w, int h, int dx, int dy)
{
    // Clip once to both buffers, then copy whole rows: paints run this for every frame.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    // A start beyond the right or bottom edge makes the difference zero or negative, and the test
    // below then copies nothing.
    w = std::min({w, src.width - sx, width - dx});
    h = std::min({h, src.height - sy, height - dy});
    if (w <= 0 || h <= 0)
        return;
    for (int j = 0; j < h; ++j) {
        const SkinColour* from = src.pixels.data() + size_t(sy + j) * src.width + sx;
        std::copy(from, from + w, pixels.data() + size_t(dy + j) * width + dx);
    }
}

void MaskComposite(PixelBuffer& target, int tx, int ty, const PixelBuffer& image, int ix, int iy,
                   const PixelBuffer& mask, int mx, int my, int w, int h)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Only the target is clipped. Outside the mask Get returns 0, which acts as black and
            // takes the image.
            if (!target.Contains(tx + i, ty + j))
                continue;
            const SkinColour m = mask.Get(mx + i, my + j);
            const SkinColour bg = target.Get(tx + i, ty + j);
            const SkinColour img = image.Get(ix + i, iy + j);
            // The mask works on each bit, so 0x0000FF keeps the target's red and takes green and
            // blue from the image. The last AND keeps the unused top byte at 0.
            target.Set(tx + i, ty + j, ((bg & m) | (img & ~m)) & 0x00FFFFFF);
        }
}

PixelBuffer PixelBufferFromImage(const wxImage& image)
{
    if (!image.IsOk())
        return {};
    PixelBuffer out(image.GetWidth(), image.GetHeight());
    const unsigned char* rgb = image.GetData();
    // wxImage stores three bytes a pixel in the order red, green, blue, with no padding between
    // rows.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = MakeColour(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    return out;
}

wxImage PixelBufferToImage(const PixelBuffer& buffer)
{
    if (buffer.IsEmpty())
        return {};
    // The false skips clearing the new image, since the loop below writes every pixel.
    wxImage image(buffer.width, buffer.height, false);
    unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < buffer.pixels.size(); ++i) {
        rgb[3 * i] = ColourRed(buffer.pixels[i]);
        rgb[3 * i + 1] = ColourGreen(buffer.pixels[i]);
        rgb[3 * i + 2] = ColourBlue(buffer.pixels[i]);
    }
    return image;
}

PixelBuffer LoadBitmapBytes(const unsigned char* bytes, size_t size)
{
    int width = 0, height = 0;
    if (!AcceptBmpHeader(bytes, size, width, height))
        return {};
    std::vector<unsigned char> padded;
    if (!PrepareBmpForDecoder(bytes, size, padded))
        return {};
    // An empty vector means the original bytes are decoded. Otherwise the stream reads from
    // padded, which must outlive it.
    if (!padded.empty()) {
        bytes = padded.data();
        size = padded.size();
    }
    wxLogNull quiet; // a broken file is the control's business, not a log window's
    wxMemoryInputStream stream(bytes, size);
    wxImage image;
    // The decoded size must match the header's, so that no picture passes with dimensions other
    // than those checked.
    if (!image.LoadFile(stream, wxBITMAP_TYPE_BMP) || image.GetWidth() != width || image.GetHeight() != height)
        return {};
    return PixelBufferFromImage(image);
}

PixelBuffer LoadBitmapFile(const wxString& path)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return {};
    wxFile file;
    {
        wxLogNull quiet;
        if (!file.Open(path))
            return {};
    }
    // The largest bitmap the limits let through, at 32 bits a pixel, with room for the headers.
    const wxFileOffset length = file.Length();
    // Checked before the vector is allocated, so an oversized file costs no memory; a failed
    // length query, which is negative, ends here too.
    if (length <= 0 || length > kMaxSkinBitmapPixels * 4 + 65536)
        return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    if (file.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return {};
    return LoadBitmapBytes(bytes.data(), bytes.size());
}
