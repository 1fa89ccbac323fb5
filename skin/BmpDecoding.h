// What of a .bmp file reaches the toolkit's BMP decoder, which trusts the file too far: it
// writes past its picture for run-length encoded pixels that run beyond a line, and reads past
// its palette for a pixel whose index the palette does not list.
#pragma once

#include <cstddef>
#include <vector>

// Readies a .bmp file for the decoder. Run-length encoded and other compressed pixels are
// refused (false): skins use plain pixels, and only those the decoder reads safely. A palette
// that lists fewer colours than the pixel size can index is filled up to every index, the added
// colours black; `padded` is then the file to decode, and stays empty when the file needs no
// change. False too when the palette the header announces does not fit before the pixels.
bool PrepareBmpForDecoder(const unsigned char* bytes, std::size_t size, std::vector<unsigned char>& padded);
