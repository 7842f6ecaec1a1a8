#include "midi/smf_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/error_box.h"
#include "report/error_codes.h"

namespace kotoriba::smf {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::optional<std::vector<std::uint8_t>> LoadFile(const std::filesystem::path& path,
                                                  std::int32_t capacity) {
    std::error_code error;
    File file;
    if (!std::filesystem::is_directory(path, error)) file.reset(std::fopen(path.c_str(), "rb"));
    if (!file) {
        ShowErrorBox(path.string());
        ReportGeneError(gene::kCannotOpenFile, path.string());
        return std::nullopt;
    }
    // The buffer takes the file's size (at most capacity bytes), so that a small file
    // does not cost a buffer of the whole capacity; a file that turns out longer than
    // its size said (it grew, or it is no regular file) is read on up to the capacity.
    const auto limit = static_cast<std::size_t>(std::max(capacity, 0));
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::vector<std::uint8_t> bytes(
        error ? limit : static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)));
    std::size_t n = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (n == bytes.size() && n < limit) {
        const int next = std::fgetc(file.get());
        if (next != EOF) {
            bytes.resize(limit);
            bytes[n++] = static_cast<std::uint8_t>(next);
            n += std::fread(bytes.data() + n, 1, limit - n, file.get());
        }
    }
    bytes.resize(n);
    return bytes;
}

bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    File file(std::fopen(path.c_str(), "wb"));
    bool ok = file != nullptr;
    if (ok && !bytes.empty())
        ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    if (ok) ok = std::fclose(file.release()) == 0;
    if (!ok) ReportGeneError(gene::kCannotOpenFile, path.string());
    return ok;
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
