// What of a bitmap reaches the toolkit's decoder: run-length encoded pixels never (it writes past
// its picture for runs beyond a line); a palette that lists fewer colours than the pixels name is
// filled up to every index first, so that no pixel reads past it.
#include "skin/BmpDecoding.h"
#include "skin/PixelBuffer.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t Get32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// A 4 x 1 bitmap of 8 bits a pixel, listing `colours` palette entries (red, green, blue, ...),
// with the pixel indices 0, 1, 2, 255.
Bytes EightBit(std::uint32_t colours)
{
    const std::size_t pixelsAt = 14 + 40 + 4 * colours;
    Bytes b(pixelsAt + 4, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, static_cast<std::uint32_t>(pixelsAt));
    Put32(b, 14, 40);
    Put32(b, 18, 4);
    Put32(b, 22, 1);
    b[26] = 1;
    b[28] = 8;
    Put32(b, 46, colours);
    const unsigned char bgr[3][4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    for (std::uint32_t i = 0; i < colours && i < 3; ++i)
        std::copy(bgr[i], bgr[i] + 4, b.begin() + 54 + 4 * i);
    const unsigned char indices[4] = {0, 1, 2, 255};
    std::copy(indices, indices + 4, b.begin() + static_cast<std::ptrdiff_t>(pixelsAt));
    return b;
}

TEST(BmpDecoding, AShortPaletteIsFilledWithBlack)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    const Bytes file = EightBit(2);
    Bytes padded;
    ASSERT_TRUE(PrepareBmpForDecoder(file.data(), file.size(), padded));
    ASSERT_EQ(padded.size(), file.size() + 254 * 4);
    EXPECT_EQ(Get32(padded, 2), padded.size());              // file size
    EXPECT_EQ(Get32(padded, 10), 14u + 40 + 256 * 4);         // where the pixels start
    EXPECT_EQ(Get32(padded, 46), 256u);                       // colours listed
    EXPECT_EQ(Bytes(padded.begin() + 54, padded.begin() + 62), Bytes(file.begin() + 54, file.begin() + 62));
    EXPECT_EQ(Bytes(padded.begin() + 62, padded.begin() + 62 + 254 * 4), Bytes(254 * 4, 0));
    EXPECT_EQ(Bytes(padded.end() - 4, padded.end()), (Bytes{0, 1, 2, 255}));

    const PixelBuffer picture = LoadBitmapBytes(file.data(), file.size());
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 1);
    EXPECT_EQ(picture.Get(0, 0), MakeColour(255, 0, 0));
    EXPECT_EQ(picture.Get(1, 0), MakeColour(0, 255, 0));
    EXPECT_EQ(picture.Get(2, 0), MakeColour(0, 0, 0));
    EXPECT_EQ(picture.Get(3, 0), MakeColour(0, 0, 0));
}

TEST(BmpDecoding, OtherFilesAreLeftAloneOrRefused)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool accepted;
    };
    Bytes noRoom = EightBit(3);
    Put32(noRoom, 10, 14 + 40 + 4); // the pixels would start inside the palette
    Bytes pastTheEnd = EightBit(3);
    Put32(pastTheEnd, 46, 200);
    Bytes twentyFour = EightBit(0);
    twentyFour[28] = 24;
    Put32(twentyFour, 46, 2);
    Bytes coreHeader = EightBit(0);
    Put32(coreHeader, 14, 12);
    Bytes rle8 = EightBit(0);
    Put32(rle8, 30, 1);
    Bytes rle4 = EightBit(0);
    rle4[28] = 4;
    Put32(rle4, 30, 2);
    Bytes bitFields = EightBit(0);
    bitFields[28] = 32;
    Put32(bitFields, 30, 3);
    Bytes jpeg = EightBit(0);
    jpeg[28] = 0;
    Put32(jpeg, 30, 4);
    const Case cases[] = {
        {"a whole palette (0 listed)", EightBit(0), true},
        {"a whole palette listed", EightBit(256), true},
        {"pixels without a palette", twentyFour, true},
        {"the old small header", coreHeader, true},
        {"not a bitmap", Bytes{'P', 'K', 3, 4}, true},
        {"plain pixels with colour masks", bitFields, true},
        {"run-length encoded, 8 bits", rle8, false},
        {"run-length encoded, 4 bits", rle4, false},
        {"a JPEG inside", jpeg, false},
        {"pixels inside the palette", noRoom, false},
        {"a palette beyond the file", pastTheEnd, false},
    };
    for (const Case& c : cases) {
        Bytes padded{1};
        EXPECT_EQ(PrepareBmpForDecoder(c.bytes.data(), c.bytes.size(), padded), c.accepted) << c.what;
        EXPECT_TRUE(padded.empty()) << c.what;
    }
    EXPECT_TRUE(LoadBitmapBytes(noRoom.data(), noRoom.size()).IsEmpty());
    // A run of 150 pixels in a line of 4: the decoder would write it past the picture.
    Bytes overrun = rle8;
    overrun.insert(overrun.end() - 4, {150, 1, 0, 1});
    Put32(overrun, 2, static_cast<std::uint32_t>(overrun.size()));
    EXPECT_TRUE(LoadBitmapBytes(overrun.data(), overrun.size()).IsEmpty());
}

} // namespace
