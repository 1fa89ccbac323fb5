// Cover art on the client: the pictures' headers and their decoding within limits, the parts
// put together, the pictures kept on disk and found again after a restart.
#include "link/ArtCache.h"
#include "link/ArtImage.h"
#include "link/CArtStore.h"
#include "link/MsgCodes.h"
#include "link/codec/ArtParts.h"
#include "tests/support/ArtPictures.h"
#include "tests/support/Pump.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A size beyond the end gives the whole string, as substr stops there.
std::string Cut(const std::string& bytes, std::size_t size) { return bytes.substr(0, size); }

// Works on its own copy and keeps the length. XOR with a value other than zero changes every byte
// it touches, so the result is sure to differ from the original.
std::string Damaged(std::string bytes)
{
    // The middle of the compressed data, well after the header.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return bytes;
}

} // namespace

// The size is reported even when no picture data follows, and no limit applies here: 10000 x 10000
// is read as it stands, and it is DecodeArt that refuses it.
TEST(ArtHeader, SizeAndFormatComeFromTheHeaderAlone)
{
    // In a PNG the width is in bytes 16 to 19 and the height in 20 to 23, so a cut at 20 leaves
    // the width without the height. The JPEG literals give their length because a zero byte would
    // otherwise end the string early.
    const struct
    {
        const char* name;
        std::string bytes;
        ArtFormat format;
        int width, height;
    } cases[] = {
        {"png", MakePng(30, 20), ArtFormat::Png, 30, 20},
        {"jpeg", MakeJpeg(40, 50), ArtFormat::Jpeg, 40, 50},
        {"huge png header", PngHeaderOnly(10000, 10000), ArtFormat::Png, 10000, 10000},
        {"huge jpeg header", JpegHeaderOnly(10000, 10000), ArtFormat::Jpeg, 10000, 10000},
        {"png cut in its header", Cut(MakePng(30, 20), 20), ArtFormat::None, 0, 0},
        {"jpeg without a frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), ArtFormat::None, 0, 0},
        {"jpeg segment longer than the bytes", std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6), ArtFormat::None, 0, 0},
        {"zero width", PngHeaderOnly(0, 10), ArtFormat::None, 0, 0},
        {"text", "GIF89a and more", ArtFormat::None, 0, 0},
        {"empty", "", ArtFormat::None, 0, 0},
    };
    for (const auto& c : cases) {
        const ArtHeader h = ReadArtHeader(c.bytes);
        EXPECT_EQ(h.format, c.format) << c.name;
        EXPECT_EQ(h.width, c.width) << c.name;
        EXPECT_EQ(h.height, c.height) << c.name;
    }
}

// The longer side is brought down to 600 and the other follows in proportion: 1200 x 800 becomes
// 600 x 400, and 300 x 900 becomes 200 x 600. Smaller pictures keep their size.
TEST(ArtDecoding, GoodPicturesDecodeAndLargeOnesAreScaledDown)
{
    const struct
    {
        const char* name;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"png", MakePng(64, 48), 64, 48},
        {"jpeg", MakeJpeg(100, 100), 100, 100},
        {"large png", MakePng(1200, 800), 600, 400},
        {"tall jpeg", MakeJpeg(300, 900), 200, 600},
    };
    for (const auto& c : cases) {
        const std::optional<ArtPixels> p = DecodeArt(c.bytes);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->width, c.width) << c.name;
        EXPECT_EQ(p->height, c.height) << c.name;
        // Three bytes a pixel with no padding between rows: 64 x 48 gives 9216. The cast comes
        // first so that the product is computed as size_t.
        EXPECT_EQ(p->rgb.size(), std::size_t(c.width) * c.height * 3) << c.name;
    }
    // The colours survive: the corner of the red picture is red.
    const std::optional<ArtPixels> red = DecodeArt(MakePng(8, 8, 200, 40, 40));
    ASSERT_TRUE(red);
    // PNG loses nothing, so the exact values can be compared: red in the first byte, green in the
    // second.
    EXPECT_EQ(red->rgb[0], 200);
    EXPECT_EQ(red->rgb[1], 40);
}

TEST(ArtDecoding, BadPicturesAreRefusedWhole)
{
    // Lowers the byte limit and leaves the others at their defaults, so the picture in that case
    // is refused for its length alone.
    ArtLimits small;
    small.maxBytes = 100;
    const std::string jpeg = MakeJpeg(200, 200);
    // The last 12 bytes of a PNG are its closing chunk. Cutting just those leaves all the pixel
    // data in place, and the picture is refused even so.
    const struct
    {
        const char* name;
        std::string bytes;
        ArtLimits limits;
    } cases[] = {
        {"10000 x 10000 png header", PngHeaderOnly(10000, 10000), {}},
        {"10000 x 10000 jpeg header", JpegHeaderOnly(10000, 10000), {}},
        {"4097 pixels wide", PngHeaderOnly(4097, 10), {}},
        {"damaged png", Damaged(MakePng(200, 200)), {}},
        {"jpeg cut in half", Cut(jpeg, jpeg.size() / 2), {}},
        {"png cut before its end", Cut(MakePng(200, 200), MakePng(200, 200).size() - 12), {}},
        {"more bytes than allowed", MakePng(200, 200), small},
        {"not a picture", std::string(5000, 'x'), {}},
        {"header of one kind, data of none", PngHeaderOnly(16, 16), {}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DecodeArt(c.bytes, c.limits)) << c.name;

    // Cut at every length: whatever is not the whole picture is refused, nothing crashes.
    const std::string png = MakePng(16, 16);
    // Stops one short of the full length; the whole picture is checked after the loop, to show
    // that the cuts were the reason.
    for (std::size_t n = 0; n < png.size(); ++n)
        EXPECT_FALSE(DecodeArt(Cut(png, n))) << "cut at " << n;
    EXPECT_TRUE(DecodeArt(png));
}

TEST(ArtParts, APictureTravelsInPartsOfAtMostTheirSize)
{
    // The first record announces 3 bytes in 1 part, and the part that follows has offset 0 and
    // index 0. The bytes 1, 2, 3 travel as the four base64 characters "AQID".
    const std::vector<CMsg> small = ArtAnswer("k", kArtTypePng, "\x01\x02\x03");
    ASSERT_EQ(small.size(), 2u);
    EXPECT_EQ(small[0].m_nCode, MSG_ART_BEGIN);
    EXPECT_EQ(small[0].m_nValue1, 3);
    EXPECT_EQ(small[0].m_nValue2, 1);
    EXPECT_EQ(small[0].m_strText1, "k");
    EXPECT_EQ(small[0].m_strText2, "image/png");
    EXPECT_EQ(small[1].m_nCode, MSG_ART_PART);
    EXPECT_EQ(small[1].m_nValue1, 0);
    EXPECT_EQ(small[1].m_nValue2, 0);
    EXPECT_EQ(small[1].m_strText2, "AQID");

    // Two full parts and one byte over make three parts, four records with the announcement. The
    // last part has offset 2 * kArtPartBytes and index 2.
    const std::vector<CMsg> large = ArtAnswer("k", kArtTypeJpeg, std::string(kArtPartBytes * 2 + 1, 'z'));
    ASSERT_EQ(large.size(), 4u);
    EXPECT_EQ(large[0].m_nValue2, 3);
    EXPECT_EQ(large[3].m_nValue1, int(kArtPartBytes * 2));
    EXPECT_EQ(large[3].m_nValue2, 2);
    // Base64 writes four characters for each started group of three bytes, hence the rounding up.
    EXPECT_LE(large[1].m_strText2.length(), (kArtPartBytes + 2) / 3 * 4);

    EXPECT_EQ(ArtAnswer("k", kArtTypePng, "").front().m_nCode, MSG_ART_MISSING);
    // One byte over the limit gives a single record and no parts.
    EXPECT_EQ(ArtAnswer("k", kArtTypePng, std::string(kMaxArtBytes + 1, 'z')).size(), 1u);
    EXPECT_EQ(ArtContentType(MakePng(2, 2)), kArtTypePng);
    EXPECT_EQ(ArtContentType(MakeJpeg(2, 2)), kArtTypeJpeg);
    EXPECT_EQ(ArtContentType("GIF89a"), "");
}

TEST(ArtCacheFolder, LeastRecentlyUsedGoFirstAndNothingIsLeftHalfWritten)
{
    TempDir dir;
    // Room for two pictures of 1000 bytes. A third would make 3000, so storing it has to push one
    // out.
    ArtCache cache(dir.Path(), 2500);
    const std::string picture(1000, 'p');
    ASSERT_TRUE(cache.Store("a", picture));
    ASSERT_TRUE(cache.Store("b", picture));
    // "a" was written first but used since: "b" is the older one now.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(2);
    // The file times carry the order of use. They are set by hand, "a" to two hours ago and "b" to
    // three, as two quick writes might not differ enough.
    fs::last_write_time(cache.PathFor("a"), past);
    fs::last_write_time(cache.PathFor("b"), past - std::chrono::hours(1));
    EXPECT_TRUE(cache.Has("a"));
    ASSERT_TRUE(cache.Store("c", picture));
    EXPECT_TRUE(cache.Has("a"));
    EXPECT_FALSE(cache.Has("b"));
    EXPECT_TRUE(cache.Has("c"));
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    // Keys that differ only where a title alone would not differ get files of their own.
    EXPECT_NE(ArtFileName("demo:Ann/Blue/One"), ArtFileName("demo:Bob/Blue/One"));
    // The name is 64 characters and ".png".
    EXPECT_EQ(ArtFileName("x").size(), 64u + 4u);
}

class ArtStoreTest : public ::testing::Test
{
protected:
    // Each store reports into the same done list and works on the same folder, so a second store
    // can stand for a restart. A picture that could not be used is noted with width 0.
    std::unique_ptr<CArtStore> MakeStore()
    {
        return std::make_unique<CArtStore>(
            [this](const wxString& key, const wxImage& image, const wxString& path) {
                done.push_back({key, image.IsOk() ? image.GetWidth() : 0, path});
            },
            dir.Path());
    }
    void Feed(CArtStore& store, const std::vector<CMsg>& records)
    {
        for (const CMsg& m : records)
            store.OnRecord(m);
    }
    // Counts from the start of the test, over all stores. The reports arrive through the event
    // loop, so it pumps until there are enough.
    bool WaitDone(std::size_t count) { return PumpUntil([&] { return done.size() >= count; }); }

    struct Done
    {
        wxString key;
        int width;
        wxString path;
    };
    TempDir dir;
    std::vector<Done> done;
};

TEST_F(ArtStoreTest, APictureIsAskedOnceKeptAndShownAgainAfterARestart)
{
    auto store = MakeStore();
    // A key goes from Ask to Wait once it is marked, so a picture on its way is not requested
    // twice.
    EXPECT_EQ(store->Lookup("song/1.flac"), CArtStore::Want::Ask);
    store->MarkAsked("song/1.flac");
    EXPECT_EQ(store->Lookup("song/1.flac"), CArtStore::Want::Wait);
    Feed(*store, ArtAnswer("song/1.flac", kArtTypeJpeg, MakeJpeg(900, 900)));
    ASSERT_TRUE(WaitDone(1));
    EXPECT_EQ(done[0].key, "song/1.flac");
    EXPECT_EQ(done[0].width, 600); // kept at most 600 a side
    EXPECT_TRUE(fs::is_regular_file(done[0].path.ToStdString()));

    // Another run of the program finds it on disk: shown without asking.
    store.reset();
    // The old store is destroyed first, so the new one can know the picture only from the folder.
    // Show is the immediate answer; the image itself still comes later through the callback.
    store = MakeStore();
    EXPECT_EQ(store->Lookup("song/1.flac"), CArtStore::Want::Show);
    ASSERT_TRUE(WaitDone(2));
    EXPECT_EQ(done[1].width, 600);
    EXPECT_EQ(done[1].path, done[0].path);
}

TEST_F(ArtStoreTest, MissingBrokenOrUnaskedPicturesShowNone)
{
    auto store = MakeStore();
    const std::string png = MakePng(40, 40);
    std::vector<CMsg> gap = ArtAnswer("gap", kArtTypePng, std::string(kArtPartBytes + 10, 'x'));
    // Index 0 is the announcement, so this drops the first of the two parts while the announcement
    // still speaks of two.
    gap.erase(gap.begin() + 1);
    std::vector<CMsg> offset = ArtAnswer("offset", kArtTypePng, png);
    // The first part has to start at offset 0.
    offset[1].m_nValue1 = 5;
    std::vector<CMsg> base64 = ArtAnswer("base64", kArtTypePng, png);
    base64[1].m_strText2 = "!!not base64!!";
    std::vector<CMsg> type = ArtAnswer("type", kArtTypePng, png);
    type[0].m_strText2 = "image/gif";
    std::vector<CMsg> size = ArtAnswer("size", kArtTypePng, png);
    size[0].m_nValue1 = int(png.size()) + 100; // announces more than the parts carry
    const struct
    {
        const char* key;
        std::vector<CMsg> records;
    } cases[] = {
        {"missing", {CMsg(MSG_ART_MISSING, 0, 0, "missing")}},
        {"gap", gap},
        {"offset", offset},
        {"base64", base64},
        {"type", type},
        {"size", size},
        {"corrupt", ArtAnswer("corrupt", kArtTypePng, Damaged(MakePng(200, 200)))},
        {"huge", ArtAnswer("huge", kArtTypePng, PngHeaderOnly(10000, 10000))},
    };
    for (const auto& c : cases) {
        store->MarkAsked(c.key);
        Feed(*store, c.records);
        // The count is taken before the wait, so each case must bring a report of its own. A
        // failure is reported too, with no image and no path, so the caller is not left waiting.
        ASSERT_TRUE(WaitDone(done.size() + 1)) << c.key;
        EXPECT_EQ(done.back().key, c.key);
        EXPECT_EQ(done.back().width, 0) << c.key;
        EXPECT_EQ(done.back().path, "") << c.key;
        // The failure is remembered, so the same key is not asked for again.
        EXPECT_EQ(store->Lookup(c.key), CArtStore::Want::None) << c.key;
    }

    // An answer nobody asked for is not taken.
    const std::size_t before = done.size();
    Feed(*store, ArtAnswer("never asked", kArtTypePng, png));
    // That nothing happens can be checked only once the store has finished its work and the loop
    // has had time to deliver a report.
    store->WaitIdle();
    PumpFor(50);
    EXPECT_EQ(done.size(), before);
    EXPECT_EQ(store->Lookup("never asked"), CArtStore::Want::Ask);
    // None of the failed cases may leave a file behind, not even "corrupt" and "huge", whose
    // headers can be read.
    EXPECT_TRUE(fs::is_empty(dir.Path()) || !fs::exists(dir.Path()));
}
