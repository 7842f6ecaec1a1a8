/*
 * Mounts a small tmpfs on a fresh directory and takes it down with the object. A failed mount is
 * kept as a reason text, so a test must ask Mounted before it relies on the size limit.
 */
#include "support/small_filesystem.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kotoriba::testing {

SmallFilesystem::SmallFilesystem() {
    static int count = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("kotoriba-small-fs-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
    std::error_code error;
    std::filesystem::create_directories(root_, error);
    if (error) {
        reason_ = error.message();
        return;
    }
    if (::mount("tmpfs", root_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0) {
        reason_ = std::strerror(errno);
        std::filesystem::remove(root_, error);
        return;
    }
    mounted_ = true;
}

SmallFilesystem::~SmallFilesystem() {
    // Unmounting comes first, so remove_all meets only the bare mount point; the lazy detach works
    // even while a file is open.
    if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
    std::error_code error;
    std::filesystem::remove_all(root_, error);
}

bool SmallFilesystem::SetReadOnly(bool readOnly) const {
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return mounted_ && ::mount("tmpfs", root_.c_str(), "tmpfs", flags, "size=1m") == 0;
}

void SmallFilesystem::Fill() const {
    std::FILE* file = std::fopen(Path("filler").c_str(), "wb");
    if (!file) return;
    const std::vector<char> block(4096, 'x');
    // Ends at the first short write. The loop after it flushes every byte, because a buffered
    // fputc would still succeed on a full disk.
    while (std::fwrite(block.data(), 1, block.size(), file) == block.size()) {
    }
    // The last partial block.
    while (std::fputc('x', file) != EOF && std::fflush(file) == 0) {
    }
    std::fclose(file);
}

}  // namespace kotoriba::testing
