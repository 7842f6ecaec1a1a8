#pragma once
// Helpers of the Standard MIDI File reader and writer: file images and the
// header chunk. Internal to the MIDI engine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "report/reporter.h"

namespace kotoriba::smf {

// Bytes of the MacBinary header that some files carry in front of "MThd".
inline constexpr std::int32_t kMacBinaryBytes = 128;
// Offset of the first track chunk after the header chunk.
inline constexpr std::int32_t kFirstChunk = 14;

// Reads at most capacity bytes of the file. A file that cannot be opened, or
// is no regular file, is reported (GENE 0x01000007 with the path) and gives
// nothing.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> LoadFile(const std::filesystem::path& path,
                                                                std::int32_t capacity,
                                                                Reporter& reporter);
// Writes bytes as the whole file, atomically; GENE 0x01000008 naming the file
// and the reason when it cannot be written (the previous file stays).
[[nodiscard]] bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                             Reporter& reporter);

// Where the header chunk starts: 0, 128 after a MacBinary header, or nullopt without "MThd".
[[nodiscard]] std::optional<std::int32_t> HeaderOffset(std::span<const std::uint8_t> image);
// The big-endian 16-bit number at offset; bytes past the end read as 0.
[[nodiscard]] std::int32_t ReadU16(std::span<const std::uint8_t> image, std::int64_t offset);

}  // namespace kotoriba::smf
