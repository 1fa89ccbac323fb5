// ArtPictures: cover pictures made on the spot for the tests of cover art: real PNG and JPEG
// files of a given size and colour, a cut one, and headers that announce more than they hold.
#pragma once

#include <string>

// A w x h picture in one colour with a lighter square in its middle, encoded as PNG or JPEG.
std::string MakePng(int w, int h, unsigned char r = 200, unsigned char g = 40, unsigned char b = 40);
std::string MakeJpeg(int w, int h, unsigned char r = 40, unsigned char g = 40, unsigned char b = 200);
// The first bytes of a PNG whose header announces w x h pixels, and nothing decodable after.
std::string PngHeaderOnly(int w, int h);
// A JPEG start whose frame header announces w x h pixels.
std::string JpegHeaderOnly(int w, int h);
