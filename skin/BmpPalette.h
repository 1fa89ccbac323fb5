// Paletted .bmp files that list fewer colours than their pixels can name.
#pragma once

#include <cstddef>
#include <vector>

// The toolkit's BMP decoder reads past the end of its palette for a pixel whose index is not
// among the colours the file lists, so such a file gets a palette of every index its pixel size
// allows before it is decoded, the added colours black. `padded` is then the file to decode; it
// stays empty when the file needs no change. False when the palette the header announces does
// not fit before the pixels: such a file is not decoded at all.
bool FillBmpPalette(const unsigned char* bytes, std::size_t size, std::vector<unsigned char>& padded);
