#pragma once
// The 24-bit bitmap file of a picture: a 14-byte file header, a 40-byte info
// header and the rows bottom-up, blue-green-red, each padded to 4 bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/file_access.h"

namespace kotoriba {

inline constexpr int kBitmapHeadersBytes = 54;  // file header and info header

// A picture in memory: 32-bit pixels 0xAARRGGBB (alpha ignored), rows top-down.
struct BitmapPixels {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowBytes = 0;  // distance from one row to the next
};

// The bytes of a row in the file: 3 a pixel, padded to a multiple of 4.
std::size_t BitmapRowBytes(int width);

// The whole file of bitmap, headers first; empty for a picture without pixels.
std::vector<std::uint8_t> EncodeBitmapFile(const BitmapPixels& bitmap);

// Writes the file of bitmap to path through the atomic write path: an
// existing file is replaced only by a complete one. False, with failure (when
// given) saying why, when it cannot be written.
bool WriteBitmapFile(const BitmapPixels& bitmap, const std::filesystem::path& path,
                     FileFailure* failure = nullptr);

}  // namespace kotoriba
