/*
 * Opens, reads and replaces files on POSIX descriptors and reports failures as a kind or an errno
 * value. Opens use O_NONBLOCK where the path may be a FIFO, and the flag is cleared again once the
 * descriptor is in hand. Reads pass through OpenRegularFile, which checks the type of the
 * descriptor it opened, and then ReadAtMost. AtomicFileWriter runs Open, Write and Commit in that
 * order on shared stream and failure state, with Abandon as the way out at any point. It and
 * ScratchFile get their new names from CreateExclusively.
 */
#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace kotoriba {
namespace fs = std::filesystem;
namespace {

// Callers pass modes from stat or fstat, which follow links, so a link is judged by what it points
// to.
FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    return FileKind::Special;
}

// ENOTDIR counts as missing too: for "a.mid/b", where a.mid is a plain file, nothing can exist at
// that path.
FileKind KindOfError(int errorNumber) {
    return errorNumber == ENOENT || errorNumber == ENOTDIR ? FileKind::Missing
                                                           : FileKind::Unreadable;
}

// May overwrite errno, so callers that still have an earlier error to report copy it before
// calling this.
int CloseDescriptor(int descriptor) {
    const int result = ::close(descriptor);
    // Linux releases the descriptor even when close reports EINTR.
    return result == 0 || errno == EINTR ? 0 : -1;
}

// A name no other process of this machine picks at the same time: the
// exclusive creation catches what the name does not.
std::string UniqueSuffix() {
    // The atomic counter keeps two threads of this process apart; the generator is one per thread
    // and so needs no lock.
    static std::atomic<unsigned> counter{0};
    thread_local std::minstd_rand random(std::random_device{}());
    return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
           std::to_string(random() % 1000000);
}

constexpr int kCreateAttempts = 100;

// Creates a new file exclusively with a unique name built by makeName.
template <typename MakeName>
int CreateExclusively(MakeName makeName, fs::path& created, int& errorNumber) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const fs::path candidate = makeName();
        // O_EXCL makes the check and the creation one step and also refuses a link already at that
        // name. The umask narrows 0666 to the usual permissions.
        const int descriptor =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor >= 0) {
            created = candidate;
            return descriptor;
        }
        // Only a taken name is worth another try; a missing folder or a refused permission would
        // fail the same way for every name.
        if (errno != EEXIST) break;
    }
    errorNumber = errno;
    return -1;
}

}  // namespace

// An error number of 0 means no system error is recorded, and the text is then the path alone.
std::string FileFailure::Describe() const {
    std::string text = path.string();
    if (errorNumber != 0) text += std::string(" (") + std::strerror(errorNumber) + ")";
    return text;
}

// The source is left with -1, which its destructor skips; otherwise both objects would close the
// same descriptor.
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

// Uses pread with its own offset, so the descriptor's file position stays put and a second call
// starts at the beginning again. A read error drops the bytes read so far and gives nullopt.
std::optional<std::vector<std::uint8_t>> RegularFile::ReadAtMost(std::size_t limit) {
    // The buffer follows the file's size, so a small file costs no buffer of the
    // whole limit; a file that grew since it was opened is read on to the limit.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(size_, limit)));
    std::size_t done = 0;
    off_t offset = 0;
    while (done < limit) {
        // Grows a full buffer before reading on, since a request for zero bytes would return 0 and
        // look like the end of the file. With size 100 and limit 10000, the first read fills 100
        // bytes, the buffer grows to max(200, 4096) = 4096, the next read returns 0, and the
        // result is cut back to 100.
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

// On success kind becomes Regular and failure is left untouched; the returned object owns the
// descriptor. On failure both are filled in where given.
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
        // Saved first because the stat below may change errno, and the caller should learn why the
        // open failed.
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
        // The open itself succeeded here, so errno says nothing; a fitting number is chosen by
        // hand.
        return fail(what, what == FileKind::Directory ? EISDIR : EINVAL);
    }
    // Non-blocking mode was needed just for the open; later reads get ordinary blocking behaviour.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    if (kind) *kind = FileKind::Regular;
    return RegularFile(descriptor, static_cast<std::uint64_t>(info.st_size));
}

// The opened file is closed again at once, so the answer describes this moment and a later open
// can still find something else.
FileKind CheckRegularFile(const fs::path& path) {
    FileKind kind = FileKind::Missing;
    OpenRegularFile(path, &kind);
    return kind;
}

// fileSize can exceed the bytes returned: a 1000-byte file read with limit 10 gives 10 bytes and
// fileSize 1000. After a read error fileSize stays set, so callers have to test kind.
FileRead ReadRegularFile(const fs::path& path, std::size_t limit) {
    FileRead result;
    std::optional<RegularFile> file = OpenRegularFile(path, &result.kind);
    if (!file) return result;
    result.fileSize = file->Size();
    std::optional<std::vector<std::uint8_t>> bytes = file->ReadAtMost(limit);
    if (!bytes) {
        result.kind = FileKind::Unreadable;
        return result;
    }
    result.bytes = std::move(*bytes);
    return result;
}

AtomicFileWriter::AtomicFileWriter(fs::path target) : target_(std::move(target)) {
    failure_.path = target_;
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

// Returns false so that callers can return it directly. The failed_ mark stays until the next
// Open, which keeps Commit from renaming a file with a gap in it.
bool AtomicFileWriter::Fail(int errorNumber) {
    failed_ = true;
    failure_ = {target_, errorNumber};
    return false;
}

// Can be called again on the same writer: an unfinished attempt is dropped first and its failure
// forgotten.
bool AtomicFileWriter::Open() {
    Abandon();
    failed_ = false;
    failure_ = {target_, 0};
    // A path ending in a slash, such as "songs/", has no filename and is refused here.
    if (target_.empty() || !target_.has_filename()) return Fail(ENOENT);
    fs::path destination = target_;
    struct stat info {};
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return Fail(EISDIR);
    if (exists && !S_ISREG(info.st_mode)) {
        // /dev/null, a terminal, a pipe: nothing to replace, written as it is.
        // A FIFO without a reader fails at once instead of waiting for one.
        const int descriptor =
            ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0) return Fail(errno);
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
        stream_ = ::fdopen(descriptor, "wb");
        if (!stream_) {
            const int errorNumber = errno;
            CloseDescriptor(descriptor);
            return Fail(errorNumber);
        }
        // temporary_ now names the real target, so whatever removes temporary files must check
        // inPlace_ first.
        temporary_ = target_;
        inPlace_ = true;
        return true;
    }
    std::error_code error;
    // A link is kept: the file it points to is the one replaced.
    if (fs::is_symlink(target_, error)) {
        const fs::path resolved = fs::weakly_canonical(target_, error);
        if (!error) destination = resolved;
    }
    // The temporary file sits beside the destination because rename cannot cross file systems. For
    // songs/a.mid it is named songs/.a.mid.<suffix>.tmp.
    const fs::path folder = destination.parent_path();
    const std::string name = destination.filename().string();
    int errorNumber = 0;
    const int descriptor =
        CreateExclusively([&] { return folder / ("." + name + "." + UniqueSuffix() + ".tmp"); },
                          temporary_, errorNumber);
    if (descriptor < 0) return Fail(errorNumber);
    // The new file keeps the permissions of the one it replaces.
    if (exists) ::fchmod(descriptor, info.st_mode & 07777);
    // From here the stream owns the descriptor, and fclose closes both; only a failed fdopen
    // leaves it to be closed by hand.
    stream_ = ::fdopen(descriptor, "wb");
    if (!stream_) {
        errorNumber = errno;
        CloseDescriptor(descriptor);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return Fail(errorNumber);
    }
    destination_ = destination;
    return true;
}

bool AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
    // Without a stream the error of the failed Open is kept; EBADF stands for a writer that was
    // not opened or is already finished.
    if (!stream_) return Fail(failure_.errorNumber != 0 ? failure_.errorNumber : EBADF);
    if (failed_) return false;
    // fwrite may just fill the stdio buffer, so a full disk can first show up in Commit.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
        return Fail(errno != 0 ? errno : EIO);
    return true;
}

bool AtomicFileWriter::Write(std::string_view text) {
    return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The order matters: flush to the kernel, sync to the disk, close, then rename. Renaming earlier
// could put an incomplete file in the target's place after a crash. The stream is gone afterwards
// whatever the result, so a retry starts with Open.
bool AtomicFileWriter::Commit() {
    if (!stream_) return Fail(failure_.errorNumber != 0 ? failure_.errorNumber : EBADF);
    int errorNumber = 0;
    // ferror also catches a failed write of a caller that wrote to Stream().
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) errorNumber = errno != 0 ? errno : EIO;
    // Terminals and pipes do not support fsync, so targets written in place skip it.
    if (errorNumber == 0 && !inPlace_ && ::fsync(::fileno(stream_)) != 0) errorNumber = errno;
    // The stream is closed even after an error, but the first error is the one reported.
    if (std::fclose(stream_) != 0 && errorNumber == 0) errorNumber = errno != 0 ? errno : EIO;
    stream_ = nullptr;
    // An earlier failed Write counts even when the flush and the close went well.
    if (failed_ && errorNumber == 0)
        errorNumber = failure_.errorNumber != 0 ? failure_.errorNumber : EIO;
    if (inPlace_) {
        inPlace_ = false;
        temporary_.clear();
        return errorNumber == 0 ? true : Fail(errorNumber);
    }
    if (errorNumber == 0 && ::rename(temporary_.c_str(), destination_.c_str()) != 0)
        errorNumber = errno;
    if (errorNumber != 0) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return Fail(errorNumber);
    }
    temporary_.clear();
    // The rename itself reaches the disk with the folder.
    const fs::path folder =
        destination_.parent_path().empty() ? fs::path(".") : destination_.parent_path();
    // The new file is already in place, so a folder that cannot be opened or synced does not turn
    // the result into a failure.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        CloseDescriptor(folderDescriptor);
    }
    return true;
}

// Does nothing to the disk after a Commit, since stream_ is then null. The recorded failure is
// kept and can still be read.
void AtomicFileWriter::Abandon() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
        if (!inPlace_) ::unlink(temporary_.c_str());
    }
    inPlace_ = false;
    temporary_.clear();
}

// The first failing step stops the chain, and the writer's destructor then removes what is left of
// the temporary file.
bool WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes,
                         FileFailure* failure) {
    AtomicFileWriter writer(path);
    const bool ok = writer.Open() && writer.Write(bytes) && writer.Commit();
    if (!ok && failure) *failure = writer.Failure();
    return ok;
}

// O_TRUNC empties an existing file at the open, so its old content is lost even if nothing is
// written. The caller owns the stream and has to close it.
std::FILE* OpenLiveFile(const fs::path& path, FileFailure* failure) {
    auto fail = [&](int errorNumber) -> std::FILE* {
        if (failure) *failure = {path, errorNumber};
        return nullptr;
    };
    if (path.empty()) return fail(ENOENT);
    const int descriptor = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) return fail(errno);
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
        CloseDescriptor(descriptor);
        return fail(EISDIR);
    }
    // Back to blocking writes: on a full pipe they wait for the reader instead of failing with
    // EAGAIN.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(descriptor, "w");
    if (!stream) {
        const int errorNumber = errno;
        CloseDescriptor(descriptor);
        return fail(errorNumber);
    }
    return stream;
}

// Leaves an empty, closed file that holds the name; users open it again through Path(). A failure
// names the folder, as no file name was settled.
ScratchFile::ScratchFile(const fs::path& folder, std::string_view prefix,
                         std::string_view extension) {
    failure_.path = folder;
    int errorNumber = 0;
    const int descriptor = CreateExclusively(
        [&] {
            return folder / (std::string(prefix) + "-" + UniqueSuffix() + std::string(extension));
        },
        path_, errorNumber);
    if (descriptor < 0) {
        failure_.errorNumber = errorNumber;
        path_.clear();
        return;
    }
    CloseDescriptor(descriptor);
}

ScratchFile::~ScratchFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace kotoriba
