// PixelBuffer: an RGB picture in memory on which the skinned controls compose their frames.
#pragma once

#include "skin/SkinElement.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class wxImage;

// Pixels are SkinColour values (0x00BBGGRR), row by row from the top. Reads and writes outside
// the picture are ignored (reads give 0), so callers may clip by simply drawing.
struct PixelBuffer
{
    int width = 0;
    int height = 0;
    std::vector<SkinColour> pixels;

    PixelBuffer() = default;
    PixelBuffer(int w, int h, SkinColour fill = 0);

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    SkinColour Get(int x, int y) const { return Contains(x, y) ? pixels[size_t(y) * width + x] : 0; }
    void Set(int x, int y, SkinColour c)
    {
        if (Contains(x, y))
            pixels[size_t(y) * width + x] = c;
    }
    void FillRect(int x, int y, int w, int h, SkinColour c);

    // The w x h piece whose top-left corner is x, y; parts outside this picture read as `fill`.
    PixelBuffer Crop(int x, int y, int w, int h, SkinColour fill = 0) const;
    // Copies the w x h piece at sx, sy of `src` to dx, dy of this picture.
    void Blit(const PixelBuffer& src, int sx, int sy, int w, int h, int dx, int dy);
    void Blit(const PixelBuffer& src, int dx, int dy) { Blit(src, 0, 0, src.width, src.height, dx, dy); }
};

// Combines a w x h piece of `image` (at ix, iy) under the matching piece of `mask` (at mx, my)
// onto `target` at tx, ty, bit by bit: target = (target AND mask) OR (image AND NOT mask). So
// white mask pixels keep the target and black ones take the image.
void MaskComposite(PixelBuffer& target, int tx, int ty, const PixelBuffer& image, int ix, int iy,
                   const PixelBuffer& mask, int mx, int my, int w, int h);

// Loads a .bmp file; an empty picture when it is missing, unreadable, or beyond the bitmap
// limits of a skin (SkinLimits.h).
PixelBuffer LoadBitmapFile(const wxString& path);
// The same for the bytes of a .bmp file in memory.
PixelBuffer LoadBitmapBytes(const unsigned char* bytes, size_t size);

PixelBuffer PixelBufferFromImage(const wxImage& image);
wxImage PixelBufferToImage(const PixelBuffer& buffer);
