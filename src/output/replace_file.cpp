/*
 * Writes bytes to a uniquely named temporary file, flushes them to disk and renames the file over
 * the target. The target's name is touched only by that last rename, so an earlier failure just
 * means removing the temporary file.
 */
#include "output/replace_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace kotoriba {
namespace {

// Atomic, so that threads asking at the same moment get different names.
std::atomic<unsigned> g_temporaryCount{0};

// Flushes the file's data to the disk, where the platform lets us.
bool SyncFile(std::FILE* file) {
#if defined(__unix__) || defined(__APPLE__)
    return fsync(fileno(file)) == 0;
#else
    (void)file;
    return true;
#endif
}

}  // namespace

std::filesystem::path TemporaryPathBeside(const std::filesystem::path& path) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
        // Extending the full path keeps the file in the target's folder, so the rename doesn't
        // have to cross file systems.
        std::filesystem::path candidate = path;
        candidate += ".tmp-" + std::to_string(static_cast<unsigned long long>(now) % 1000000007u) +
                     "-" + std::to_string(++g_temporaryCount);
        std::error_code error;
        // If the check itself fails, exists() gives false and the name is returned; the exclusive
        // open in ReplaceFileWith still refuses an existing file.
        if (!std::filesystem::exists(candidate, error)) return candidate;
    }
}

bool RenameOver(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (!error) return true;
    std::filesystem::remove(temporary, error);
    return false;
}

bool ReplaceFileWith(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path temporary = TemporaryPathBeside(path);
    // "x": never write into a file that appeared under that name meanwhile.
    std::FILE* file = std::fopen(temporary.string().c_str(), "wbx");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands before "&& written" so that it runs even after an earlier failure. This
    // matters most for fclose, which must release the file before it is removed or renamed.
    written = std::fflush(file) == 0 && written;
    written = SyncFile(file) && written;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::error_code error;
        std::filesystem::remove(temporary, error);
        return false;
    }
    return RenameOver(temporary, path);
}

}  // namespace kotoriba
