/*
 * Turns a 32-bit picture in memory into a complete 24-bit bitmap file and writes it to disk. The
 * encoder builds the whole file in one buffer, and an empty buffer is its only sign of a picture
 * without pixels, which the writing function turns into a failure. Numbers are stored byte by
 * byte, low byte first, so the file does not depend on the machine's byte order.
 */
#include "output/bitmap_file.h"

#include <cerrno>

#include "platform/atomic_file_writer.h"

namespace kotoriba {
namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr std::uint16_t kBitmapType = 0x4D42;  // "BM"
constexpr int kBitsPerPixel = 24;

void Put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::size_t BitmapRowBytes(int width) {
    if (width <= 0) return 0;
    // Rounds up to whole groups of 4 bytes: width 5 needs 15 bytes and gets 16, width 4 needs 12
    // and stays at 12.
    return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

std::vector<std::uint8_t> EncodeBitmapFile(const BitmapPixels& bitmap) {
    if (!bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0) return {};
    const std::size_t rowBytes = BitmapRowBytes(bitmap.width);
    const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(bitmap.height);
    // The zero fill also supplies the padding at the end of each row, which the pixel loop never
    // writes.
    std::vector<std::uint8_t> file(kBitmapHeadersBytes + imageBytes, 0);

    std::uint8_t* header = file.data();
    Put16(header + 0, kBitmapType);
    Put32(header + 2, static_cast<std::uint32_t>(file.size()));
    Put32(header + 10, kBitmapHeadersBytes);
    std::uint8_t* info = header + kFileHeaderBytes;
    Put32(info + 0, kInfoHeaderBytes);
    Put32(info + 4, static_cast<std::uint32_t>(bitmap.width));
    Put32(info + 8, static_cast<std::uint32_t>(bitmap.height));  // positive: bottom-up
    Put16(info + 12, 1);                                         // planes
    Put16(info + 14, kBitsPerPixel);
    Put32(info + 20, static_cast<std::uint32_t>(imageBytes));
    // Compression, resolutions and colour counts stay 0.

    const auto* base = reinterpret_cast<const std::uint8_t*>(bitmap.pixels);
    for (int y = 0; y < bitmap.height; ++y) {
        // Row y of the file is picture row height - 1 - y, so with height 3 the first row written
        // is picture row 2. The step is in bytes and taken from the picture, since its rows may be
        // longer than width * 4.
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            base + bitmap.rowBytes * (bitmap.height - 1 - y));
        std::uint8_t* row =
            file.data() + kBitmapHeadersBytes + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint32_t pixel = source[x];
            // The low byte of a pixel is blue, so 0xFF102030 is written as 30 20 10 and its alpha
            // is dropped.
            row[3 * x + 0] = static_cast<std::uint8_t>(pixel);
            row[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(pixel >> 16);
        }
    }
    return file;
}

bool WriteBitmapFile(const BitmapPixels& bitmap, const std::filesystem::path& path,
                     FileFailure* failure) {
    const std::vector<std::uint8_t> file = EncodeBitmapFile(bitmap);
    if (file.empty()) {
        if (failure) *failure = {path, EINVAL, "a picture without pixels"};
        return false;
    }
    return WriteFileAtomically(path, file, failure);
}

}  // namespace kotoriba
