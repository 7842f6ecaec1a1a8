/*
 * Writes files beside their target and puts them in place under the final name only once their
 * bytes are flushed and synced. AtomicFileWriter goes through Open, Write and Commit with a
 * temporary file of its own; RecordingFile uses one fixed name per target and a file lock to keep
 * other recorders out. In both, a non-null stream_ means a file is open and failure_ holds the
 * reason of the last failure. Both follow links with DestinationOf, sweep the folder for leftovers
 * on Open, and sync the folder after the rename.
 */
#include "platform/atomic_file_writer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/temporary_name.h"

namespace kotoriba {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTemporaryExtension = ".tmp";
// Used both to name recordings and to recognise them in RemoveStaleTemporaries; the two must agree
// or leftovers stay behind.
constexpr std::string_view kRecordingSuffix = ".kotoriba-record";
// A recording found replaced by another under its name is opened again.
constexpr int kRecordingAttempts = 8;

int CloseDescriptor(int descriptor) {
    // Never tried again: after EINTR the number may already belong to a file that another thread
    // has opened.
    const int result = ::close(descriptor);
    // Linux releases the descriptor even when close reports EINTR.
    return result == 0 || errno == EINTR ? 0 : -1;
}

// Why a target that exists and is no regular file is refused.
const char* RefusalOf(unsigned mode) {
    if (S_ISFIFO(mode)) return "a FIFO, not a file: nothing was written";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file: nothing was written";
    if (S_ISSOCK(mode)) return "a socket, not a file: nothing was written";
    return "not a file: nothing was written";
}

// The file that is replaced when target is written: a link's final target,
// else target itself.
fs::path DestinationOf(const fs::path& target) {
    std::error_code error;
    // A target that is no link, does not exist or cannot be examined is used as it stands.
    if (!fs::is_symlink(target, error)) return target;
    // Follows a whole chain: with a -> b -> song.mid, all existing, song.mid is replaced and both
    // links stay.
    const fs::path resolved = fs::weakly_canonical(target, error);
    return error ? target : resolved;
}

fs::path FolderOf(const fs::path& file) {
    // A bare name such as "song.mid" has an empty parent, which could not be opened as a folder.
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// The rename itself reaches the disk with the folder.
void SyncFolder(const fs::path& file) {
    const int folder = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file already has its name by now, so a folder that cannot be opened or synced is not
    // reported as a failure.
    if (folder < 0) return;
    ::fsync(folder);
    CloseDescriptor(folder);
}

// Puts temporary in place as destination without replacing a file that is
// there: the exclusive rename where the filesystem has one, else a hard link.
int MoveIntoFreeName(const fs::path& temporary, const fs::path& destination) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) ==
        0)
        return 0;
    // These two mean that the filesystem or the kernel lacks the exclusive rename. Any other
    // error, EEXIST among them, is final.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // link also fails with EEXIST when the name is taken, so the rule holds here too. Afterwards
    // the file has two names until the temporary one is removed.
    if (::link(temporary.c_str(), destination.c_str()) != 0) return errno;
    ::unlink(temporary.c_str());
    return 0;
}

// Flushes and closes stream, with the sync between; the first error number.
int FinishStream(std::FILE* stream, bool sync) {
    int errorNumber = 0;
    // ferror also catches a failed write of a caller that wrote to the stream.
    if (std::fflush(stream) != 0 || std::ferror(stream)) errorNumber = errno != 0 ? errno : EIO;
    // Comes after the flush, since fsync covers only what has left the stdio buffer. It is skipped
    // after an error, so the first error number is kept.
    if (errorNumber == 0 && sync && ::fsync(::fileno(stream)) != 0) errorNumber = errno;
    // The stream is still open here. Commit and Finish close it themselves, and Finish needs the
    // lock that closing would release.
    return errorNumber;
}

// Compares device and inode. lstat does not follow links, so a link put under the name does not
// match, nor does a name that is gone.
bool SameFile(int descriptor, const fs::path& path) {
    struct stat open {
    }, named{};
    return ::fstat(descriptor, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Removes a recording that no recorder holds; true when it did.
bool RemoveUnheldRecording(const fs::path& path) {
    // O_NONBLOCK keeps a FIFO of that name from blocking the sweep, and O_NOFOLLOW makes a link
    // fail to open.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat info {};
    bool removed = false;
    // The lock attempt fails while a recorder holds the file. The name is checked only once the
    // lock is held, because a recorder may have renamed its file, and another begun a new one,
    // since the open.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
        ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && SameFile(descriptor, path)) {
        removed = ::unlink(path.c_str()) == 0;
    }
    CloseDescriptor(descriptor);
    return removed;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(fs::path target, ExistingTarget existing)
    : target_(std::move(target)), existing_(existing) {
    failure_.path = target_;
}

// After a commit stream_ is null, so this removes nothing.
AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

// Returns false so that callers can return it directly. It replaces the whole failure, which is
// why Refuse sets its reason only afterwards.
bool AtomicFileWriter::Fail(int errorNumber) {
    failed_ = true;
    failure_ = {target_, errorNumber};
    return false;
}

bool AtomicFileWriter::Refuse(FileKind kind, unsigned mode) {
    if (kind == FileKind::Directory) return Fail(EISDIR);
    Fail(EINVAL);
    failure_.reason = RefusalOf(mode);
    return false;
}

bool AtomicFileWriter::Open() {
    // A writer may be opened again: an unfinished attempt is dropped and its failure forgotten.
    Abandon();
    failed_ = false;
    failure_ = {target_, 0};
    // A path that ends in a slash, such as "songs/", names no file.
    if (target_.empty() || !target_.has_filename()) return Fail(ENOENT);
    struct stat info {};
    // Follows a link: what it points to decides.
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
        return Refuse(S_ISDIR(info.st_mode) ? FileKind::Directory : FileKind::Special,
                      info.st_mode);
    const fs::path destination = DestinationOf(target_);
    const fs::path folder = destination.parent_path();
    RemoveStaleTemporaries(FolderOf(destination));
    int errorNumber = 0;
    // The temporary file has to be in the destination's own folder, because a rename cannot cross
    // filesystems.
    const int descriptor =
        temporary_name::CreateExclusively(folder, "." + destination.filename().string(),
                                          kTemporaryExtension, temporary_, errorNumber);
    if (descriptor < 0) return Fail(errorNumber);
    // The new file keeps the permissions of the one it replaces.
    if (exists) ::fchmod(descriptor, info.st_mode & 07777);
    stream_ = ::fdopen(descriptor, "wb");
    // Without a stream, Abandon would neither close nor remove anything, so both are done here.
    // errno is saved first, as the clean-up calls may change it.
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
    // After a failed Open the number of that failure is kept; EBADF stands for a writer that was
    // never opened or is already finished.
    if (!stream_) return Fail(failure_.errorNumber != 0 ? failure_.errorNumber : EBADF);
    // After one failure nothing more is written, and the first failure stays as the reason.
    if (failed_) return false;
    // An empty span may have a null data pointer, so it never reaches fwrite.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
        return Fail(errno != 0 ? errno : EIO);
    return true;
}

bool AtomicFileWriter::Write(std::string_view text) {
    return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool AtomicFileWriter::Commit() {
    if (!stream_) return Fail(failure_.errorNumber != 0 ? failure_.errorNumber : EBADF);
    int errorNumber = FinishStream(stream_, true);
    // The close runs whatever happened before, but its error counts only when it is the first.
    if (std::fclose(stream_) != 0 && errorNumber == 0) errorNumber = errno != 0 ? errno : EIO;
    stream_ = nullptr;
    // An earlier failed write stops the rename even when the flush, sync and close went well.
    if (failed_ && errorNumber == 0)
        errorNumber = failure_.errorNumber != 0 ? failure_.errorNumber : EIO;
    if (errorNumber == 0) {
        if (existing_ == ExistingTarget::Keep) {
            errorNumber = MoveIntoFreeName(temporary_, destination_);
        } else if (::rename(temporary_.c_str(), destination_.c_str()) != 0) {
            errorNumber = errno;
        }
    }
    // The target has not been touched on this path; only the temporary file goes.
    if (errorNumber != 0) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return Fail(errorNumber);
    }
    temporary_.clear();
    SyncFolder(destination_);
    return true;
}

void AtomicFileWriter::Abandon() {
    // A null stream_ means there is no file to remove: Open and Commit clean up after their own
    // failures.
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
        ::unlink(temporary_.c_str());
    }
    temporary_.clear();
}

bool WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes,
                         FileFailure* failure) {
    // The lambda holds only a view of the bytes, which is enough because it is called before this
    // function returns.
    return WriteFileAtomically(
        path, [bytes](AtomicFileWriter& out) { return out.Write(bytes); }, failure);
}

bool WriteFileAtomically(const fs::path& path, const FileContentWriter& write,
                         FileFailure* failure) {
    AtomicFileWriter writer(path);
    bool ok = writer.Open();
    // A false return with a failed write behind it keeps that write's error. A true return after a
    // failed write is still refused by Commit.
    if (ok && !write(writer)) {
        // A writer that gave up without a failed write: nothing to say but EIO.
        if (writer.Failure().errorNumber == 0) {
            writer.Abandon();
            if (failure) *failure = {path, EIO};
            return false;
        }
        // The temporary file is removed by the writer's destructor on return.
        ok = false;
    }
    ok = ok && writer.Commit();
    if (!ok && failure) *failure = writer.Failure();
    return ok;
}

// The name carries no process number, so readers can work it out and all recorders of one target
// meet at the same lock.
fs::path RecordingPathOf(const fs::path& target) {
    const fs::path destination = DestinationOf(target);
    return destination.parent_path() /
           ("." + destination.filename().string() + std::string(kRecordingSuffix));
}

RecordingFile::RecordingFile(fs::path target) : target_(std::move(target)) {
    failure_.path = target_;
}

RecordingFile::~RecordingFile() { Drop(); }

bool RecordingFile::Fail(int errorNumber) {
    failure_ = {target_, errorNumber};
    return false;
}

bool RecordingFile::Open() {
    Drop();
    failure_ = {target_, 0};
    if (target_.empty() || !target_.has_filename()) return Fail(ENOENT);
    struct stat info {};
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return Fail(EISDIR);
    if (exists && !S_ISREG(info.st_mode)) {
        Fail(EINVAL);
        failure_.reason = RefusalOf(info.st_mode);
        return false;
    }
    destination_ = DestinationOf(target_);
    live_ = RecordingPathOf(target_);
    // Also clears a recording of this same target left by a killed recorder; one still being
    // written is locked and stays.
    RemoveStaleTemporaries(FolderOf(destination_));
    for (int attempt = 0; attempt < kRecordingAttempts; ++attempt) {
        // Opened without O_TRUNC, which would empty another recorder's file before the lock is
        // tried.
        const int descriptor =
            ::open(live_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor < 0) return Fail(errno);
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            // A lock held elsewhere shows as EWOULDBLOCK, which callers get as EBUSY with a
            // reason.
            const int errorNumber = errno == EWOULDBLOCK ? EBUSY : errno;
            CloseDescriptor(descriptor);
            Fail(errorNumber);
            if (errorNumber == EBUSY) failure_.reason = "another recording into it is under way";
            return false;
        }
        // Finished or removed by another recorder between the open and the
        // lock: that file is no longer the recording.
        if (!SameFile(descriptor, live_)) {
            CloseDescriptor(descriptor);
            continue;
        }
        // Only now, with the lock held, may old content be cut away. The lock stays until the
        // stream is closed.
        if (::ftruncate(descriptor, 0) != 0 || !(stream_ = ::fdopen(descriptor, "w"))) {
            const int errorNumber = errno;
            ::unlink(live_.c_str());
            CloseDescriptor(descriptor);
            return Fail(errorNumber);
        }
        if (exists) ::fchmod(descriptor, info.st_mode & 07777);
        return true;
    }
    // Reached when the file was replaced under its name on all 8 attempts.
    return Fail(EBUSY);
}

bool RecordingFile::Finish() {
    if (!stream_) return Fail(failure_.errorNumber != 0 ? failure_.errorNumber : EBADF);
    int errorNumber = FinishStream(stream_, true);
    // Renamed while still locked: no other recorder can take the name half way.
    if (errorNumber == 0 && ::rename(live_.c_str(), destination_.c_str()) != 0) errorNumber = errno;
    // Removed before the close below, as after it the name could belong to another recorder's
    // file.
    if (errorNumber != 0) ::unlink(live_.c_str());
    if (std::fclose(stream_) != 0 && errorNumber == 0) errorNumber = errno != 0 ? errno : EIO;
    stream_ = nullptr;
    if (errorNumber != 0) return Fail(errorNumber);
    SyncFolder(destination_);
    return true;
}

void RecordingFile::Drop() {
    // Does nothing after Finish, so a finished recording is not removed by the destructor.
    if (!stream_) return;
    ::unlink(live_.c_str());
    std::fclose(stream_);
    stream_ = nullptr;
}

int RemoveStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code error;
    fs::directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
    // The error-code form does not throw; a folder that cannot be read ends the loop with the
    // count so far.
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        const fs::path& path = entries->path();
        const std::string name = path.filename().string();
        // Recordings are judged by their lock, temporary files by the process number in their
        // name.
        if (name.starts_with('.') && name.ends_with(kRecordingSuffix)) {
            removed += RemoveUnheldRecording(path) ? 1 : 0;
            continue;
        }
        const std::optional<pid_t> owner = temporary_name::OwnerOf(name);
        // A name without an owner is none of ours. A file stays as long as a process with its
        // number runs.
        if (!owner || temporary_name::IsRunning(*owner)) continue;
        std::error_code statusError;
        // Looks at the entry itself, so a link, folder or device with such a name is left alone.
        if (!fs::is_regular_file(fs::symlink_status(path, statusError))) continue;
        removed += ::unlink(path.c_str()) == 0 ? 1 : 0;
    }
    return removed;
}

}  // namespace kotoriba
