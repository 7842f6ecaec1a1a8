#include "midi/smf_image.h"

#include <algorithm>
#include <cstring>

#include "platform/atomic_file_writer.h"
#include "platform/file_access.h"

namespace kotoriba::smf {

std::optional<std::vector<std::uint8_t>> LoadFile(const std::filesystem::path& path,
                                                  std::int32_t capacity, Reporter& reporter) {
    // A FIFO, device or folder is refused before a byte is read: it would block
    // the reader or never end.
    FileRead read = ReadRegularFile(path, static_cast<std::size_t>(std::max(capacity, 0)));
    if (!read.Ok()) {
        reporter.Error(gene::kCannotOpenFile, {path.string()});
        return std::nullopt;
    }
    return std::move(read.bytes);
}

bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
               Reporter& reporter) {
    // Written beside the target and renamed over it when complete: a full disk
    // or a crash leaves the previous file as it was.
    FileFailure failure;
    if (WriteFileAtomically(path, bytes, &failure)) return true;
    reporter.Error(gene::kCannotWriteFile, {failure.Describe()});
    return false;
}

std::optional<std::int32_t> HeaderOffset(std::span<const std::uint8_t> image) {
    auto isHeader = [&](std::size_t at) {
        return image.size() >= at + 4 && std::memcmp(image.data() + at, "MThd", 4) == 0;
    };
    if (isHeader(0)) return 0;
    if (isHeader(kMacBinaryBytes)) return kMacBinaryBytes;
    return std::nullopt;
}

std::int32_t ReadU16(std::span<const std::uint8_t> image, std::int64_t offset) {
    if (offset < 0 || offset + 2 > static_cast<std::int64_t>(image.size())) return 0;
    return (image[offset] << 8) | image[offset + 1];
}

}  // namespace kotoriba::smf
