#pragma once
// Song file images from fuzz input: the first byte picks one of the sizes the
// readers tell apart, then groups of four bytes give a region (where a block
// of the layouts begins), an offset in it (two bytes) and the byte to write
// there, so that small inputs reach the trailers and blocks of the large
// layouts.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

namespace kotoriba {

inline constexpr std::size_t kFuzzImageSizes[] = {
    32780, 81932, 90000, 90444, 92492, 93000, 94540, 121880, 121879, 0,
};

// Where the blocks of the layouts begin: chords, short cells, cells, the short
// trailers, the information block, the trailer, the text, the chord marks.
inline constexpr std::size_t kFuzzImageRegions[] = {
    0, 8192, 16384, 32768, 81920, 90112, 90432, 90444, 92492, 93516,
};

inline std::vector<std::uint8_t> PatchedSongImage(std::span<const std::uint8_t> input) {
    if (input.empty()) return {};
    const std::size_t imageSize = kFuzzImageSizes[input[0] % std::size(kFuzzImageSizes)];
    std::vector<std::uint8_t> image(imageSize, 0);
    for (std::size_t at = 1; at + 4 <= input.size() && imageSize > 0; at += 4) {
        const std::size_t base = kFuzzImageRegions[input[at] % std::size(kFuzzImageRegions)];
        const std::size_t offset =
            base + (std::size_t{input[at + 1]} | std::size_t{input[at + 2]} << 8);
        image[offset % imageSize] = input[at + 3];
    }
    return image;
}

}  // namespace kotoriba
