/*
 * Opens and reads files so that only a regular file yields bytes, and creates scratch files that
 * vanish with their object. CheckRegularFile and ReadRegularFile both go through OpenRegularFile,
 * which judges the descriptor it has just opened and hands it to a RegularFile that owns and
 * closes it. Refusals come back as a FileKind, with the system's error number where the caller
 * asked for a FileFailure.
 */
#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/atomic_file_writer.h"
#include "platform/temporary_name.h"

namespace kotoriba {
namespace fs = std::filesystem;
namespace {

FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    return FileKind::Special;
}

// ENOTDIR counts as missing too: for "a.txt/b" with a.txt a plain file, nothing can exist at that
// path. Other errors, such as EACCES, give Unreadable.
FileKind KindOfError(int errorNumber) {
    return errorNumber == ENOENT || errorNumber == ENOTDIR ? FileKind::Missing
                                                           : FileKind::Unreadable;
}

int CloseDescriptor(int descriptor) {
    const int result = ::close(descriptor);
    // Linux releases the descriptor even when close reports EINTR.
    return result == 0 || errno == EINTR ? 0 : -1;
}

}  // namespace

// A reason takes precedence over the error number; with neither, the path stands alone.
std::string FileFailure::Describe() const {
    std::string text = path.string();
    if (!reason.empty()) {
        text += " (" + reason + ")";
    } else if (errorNumber != 0) {
        text += std::string(" (") + std::strerror(errorNumber) + ")";
    }
    return text;
}

// The source is left with -1, so one destructor closes the descriptor, not two.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) CloseDescriptor(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (descriptor_ >= 0) CloseDescriptor(descriptor_);
}

// Returns nullopt on a read error, dropping what was read so far; an empty file gives an empty
// vector. pread leaves the file position alone, so a repeated call starts at the beginning again.
std::optional<std::vector<std::uint8_t>> RegularFile::ReadAtMost(std::size_t limit) {
    // The buffer follows the file's size, so a small file costs no buffer of the
    // whole limit; a file that grew since it was opened is read on to the limit.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(size_, limit)));
    std::size_t done = 0;
    off_t offset = 0;
    while (done < limit) {
        // A full buffer grows even at the expected end, because only a read of 0 bytes proves the
        // end. With size 100 and limit 1000 it becomes 1000, the next read returns 0, and the
        // final resize trims it to 100.
        if (done == bytes.size())
            bytes.resize(std::min(limit, std::max<std::size_t>(done * 2, 4096)));
        const ssize_t n = ::pread(descriptor_, bytes.data() + done, bytes.size() - done, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
        offset += n;
    }
    bytes.resize(done);
    return bytes;
}

std::optional<RegularFile> OpenRegularFile(const fs::path& path, FileKind* kind,
                                           FileFailure* failure) {
    auto fail = [&](FileKind what, int errorNumber) -> std::optional<RegularFile> {
        if (kind) *kind = what;
        if (failure) *failure = {path, errorNumber};
        return std::nullopt;
    };
    if (path.empty()) return fail(FileKind::Missing, ENOENT);
    // O_NONBLOCK: opening a FIFO without a writer returns at once; the file type
    // is then checked on the open descriptor, so nothing can be swapped in between.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        // Saved first, since the stat below may overwrite errno.
        const int errorNumber = errno;
        struct stat info {};
        // A FIFO or device that refuses the open is still no file.
        if (::stat(path.c_str(), &info) == 0 && KindOfMode(info.st_mode) != FileKind::Regular)
            return fail(KindOfMode(info.st_mode), errorNumber);
        return fail(KindOfError(errorNumber), errorNumber);
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        const int errorNumber = errno;
        CloseDescriptor(descriptor);
        return fail(FileKind::Unreadable, errorNumber);
    }
    const FileKind what = KindOfMode(info.st_mode);
    if (what != FileKind::Regular) {
        CloseDescriptor(descriptor);
        // The open succeeded here, so errno holds no cause and a fitting number is supplied.
        return fail(what, what == FileKind::Directory ? EISDIR : EINVAL);
    }
    // Non-blocking mode was needed for the open alone; it is cleared for later reads through the
    // descriptor.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    if (kind) *kind = FileKind::Regular;
    return RegularFile(descriptor, static_cast<std::uint64_t>(info.st_size));
}

FileKind CheckRegularFile(const fs::path& path) {
    FileKind kind = FileKind::Missing;
    OpenRegularFile(path, &kind);
    return kind;
}

FileRead ReadRegularFile(const fs::path& path, std::size_t limit) {
    FileRead result;
    std::optional<RegularFile> file = OpenRegularFile(path, &result.kind);
    if (!file) return result;
    // Lets a caller detect a cut: a 10-byte file read with limit 4 gives 4 bytes and fileSize 10.
    result.fileSize = file->Size();
    std::optional<std::vector<std::uint8_t>> bytes = file->ReadAtMost(limit);
    if (!bytes) {
        result.kind = FileKind::Unreadable;
        return result;
    }
    result.bytes = std::move(*bytes);
    return result;
}

ScratchFile::ScratchFile(const fs::path& folder, std::string_view prefix,
                         std::string_view extension) {
    failure_.path = folder;
    // Those of a killed run would pile up in the folder otherwise.
    RemoveStaleTemporaries(folder.empty() ? fs::path(".") : folder);
    int errorNumber = 0;
    const int descriptor =
        temporary_name::CreateExclusively(folder, prefix, extension, path_, errorNumber);
    if (descriptor < 0) {
        failure_.errorNumber = errorNumber;
        // An empty path makes Ok() false and keeps the destructor from unlinking anything.
        path_.clear();
        return;
    }
    // The empty file stays on disk and holds the name; users open it again by path.
    CloseDescriptor(descriptor);
}

ScratchFile::~ScratchFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace kotoriba
