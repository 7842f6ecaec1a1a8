/*
 * Reads one small block at a fixed offset of a song file and cuts the title and the composer out
 * of it.
 */
#include "library/song_summary.h"

#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace kotoriba {
namespace {

constexpr std::streamoff kSummaryOffset = 90112;
constexpr std::size_t kSummaryBytes = 320;
constexpr std::size_t kComposerAt = 0;
constexpr std::size_t kTitleAt = 256;

// The search for the zero stops at the end of the block, so a title without one gives at most 64
// bytes (320 - 256).
std::string TextAt(const char* block, std::size_t at) {
    return std::string(block + at, strnlen(block + at, kSummaryBytes - at));
}

}  // namespace

std::optional<SongSummary> ReadSongSummary(const std::filesystem::path& path) {
    std::error_code error;
    // Only a plain file: opening a folder fails late, and a pipe would block.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    // The zero fill matters: after a failed seek or a short read, the bytes not read count as
    // terminators.
    char block[kSummaryBytes] = {};
    if (in.seekg(kSummaryOffset)) in.read(block, kSummaryBytes);
    return SongSummary{TextAt(block, kTitleAt), TextAt(block, kComposerAt)};
}

}  // namespace kotoriba
