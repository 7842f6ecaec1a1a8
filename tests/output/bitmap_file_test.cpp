/*
 * Checks the bitmap encoder by taking its output apart byte by byte. The source picture computes
 * each pixel's colour from its coordinates, so the expected bytes come from the same PixelAt that
 * filled it and no sample file is needed. Row padding has a test of its own, and the file writer
 * is checked by comparing what it wrote with what the encoder returns.
 */
#include "output/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/song_writer.h"

namespace kotoriba {
namespace {

// Puts four little-endian bytes together: 20 2F 01 00 gives 0x12F20, which is 77600. The top byte
// is cast before its shift because 0x80 or more, shifted by 24, would not fit a signed int. at + 3
// must lie inside the file, so the size is asserted first.
std::uint32_t Read32(const std::vector<std::uint8_t>& file, std::size_t at) {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
           static_cast<std::uint32_t>(file[at + 3]) << 24;
}
std::uint32_t Read16(const std::vector<std::uint8_t>& file, std::size_t at) {
    return file[at] | file[at + 1] << 8;
}

// A picture whose every pixel tells its place: red x, green y, blue both.
struct TestPicture {
    TestPicture(int width, int height, int rowPixels) : pixels(rowPixels * height, 0xFF000000u) {
        // bitmap points into pixels, so it is valid only while this object lives, and a copy's
        // bitmap would still point at the source's buffer. Columns from width up to rowPixels keep
        // the opaque black fill.
        bitmap = {pixels.data(), width, height, static_cast<std::ptrdiff_t>(rowPixels * 4)};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) pixels[y * rowPixels + x] = PixelAt(x, y);
        }
    }
    static std::uint32_t PixelAt(int x, int y) {
        // Pixel (2, 1) is 0xFF020105 and must stand in the file as 05 01 02. Channels keep 8 bits,
        // so x 256 gives the colour of x 0 again.
        return 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + 3 * y) & 0xFF);
    }
    std::vector<std::uint32_t> pixels;
    BitmapPixels bitmap;
};

TEST(BitmapFileTest, APictureOf258By100ReadsBackByteByByte) {
    // Rows longer than the picture in memory: the writer must follow rowBytes.
    const TestPicture picture(258, 100, 260);
    const std::vector<std::uint8_t> file = EncodeBitmapFile(picture.bitmap);
    ASSERT_EQ(file.size(), 54u + 77600u);

    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Read32(file, 2), 54u + 77600u);  // file size
    EXPECT_EQ(Read16(file, 6), 0u);
    EXPECT_EQ(Read16(file, 8), 0u);
    EXPECT_EQ(Read32(file, 10), 54u);  // offset of the pixels
    EXPECT_EQ(Read32(file, 14), 40u);  // info header size
    EXPECT_EQ(Read32(file, 18), 258u);
    EXPECT_EQ(Read32(file, 22), 100u);  // positive: bottom-up
    EXPECT_EQ(Read16(file, 26), 1u);    // planes
    EXPECT_EQ(Read16(file, 28), 24u);   // bits per pixel
    EXPECT_EQ(Read32(file, 30), 0u);    // no compression
    EXPECT_EQ(Read32(file, 34), 77600u);
    for (std::size_t at : {38u, 42u, 46u, 50u}) EXPECT_EQ(Read32(file, at), 0u) << at;

    constexpr std::size_t kRowBytes = 776;  // 258 * 3 = 774, padded
    for (int row = 0; row < 100; ++row) {
        // File row 0 is the picture's bottom line, y 99; file row 1 starts at 54 + 776 = 830.
        const int y = 99 - row;
        const std::size_t start = 54 + kRowBytes * row;
        for (int x = 0; x < 258; ++x) {
            const std::uint32_t pixel = TestPicture::PixelAt(x, y);
            ASSERT_EQ(file[start + 3 * x + 0], pixel & 0xFF) << x << "," << y;
            ASSERT_EQ(file[start + 3 * x + 1], (pixel >> 8) & 0xFF) << x << "," << y;
            ASSERT_EQ(file[start + 3 * x + 2], (pixel >> 16) & 0xFF) << x << "," << y;
        }
        ASSERT_EQ(file[start + 774], 0) << row;
        ASSERT_EQ(file[start + 775], 0) << row;
    }
}

TEST(BitmapFileTest, RowsArePaddedToFourBytes) {
    struct Case {
        int width;
        std::size_t rowBytes;
    };
    for (const Case& c : {Case{1, 4}, Case{2, 8}, Case{3, 12}, Case{4, 12}, Case{5, 16},
                          Case{258, 776}, Case{0, 0}}) {
        EXPECT_EQ(BitmapRowBytes(c.width), c.rowBytes) << c.width;
    }
}

TEST(BitmapFileTest, WritesTheEncodedBytesAndRefusesAPictureWithoutPixels) {
    const TestPicture picture(7, 3, 7);
    const auto path = test::SongTestFolder() / "small.bmp";
    ASSERT_TRUE(WriteBitmapFile(picture.bitmap, path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    EXPECT_EQ(written, EncodeBitmapFile(picture.bitmap));
    // Seven pixels take 21 bytes, padded to 24, so the file has 54 + 72 = 126.
    EXPECT_EQ(written.size(), 54u + 3 * 24u);

    EXPECT_TRUE(EncodeBitmapFile({}).empty());
    EXPECT_FALSE(WriteBitmapFile({}, test::SongTestFolder() / "none.bmp"));
    EXPECT_FALSE(std::filesystem::exists(test::SongTestFolder() / "none.bmp"));
}

}  // namespace
}  // namespace kotoriba
