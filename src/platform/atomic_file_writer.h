#pragma once
// The one way the program writes a file the user keeps (pictures, PDF, MIDI,
// WAV, songs, downloaded songs), so that a failure never loses anything:
// - the bytes go to a temporary file in the target's folder, created
//   exclusively and named ".<name>.kotoriba-<pid>-<n>.tmp" after the process
//   that writes it;
// - every write, the flush, the sync and the close are checked, and the file
//   is renamed over the target only when all of them succeeded; the folder is
//   synced after the rename;
// - on any failure the temporary file is removed and the target stays as it was;
// - a symbolic link is written through: the file it points to is replaced and
//   the link stays a link;
// - a FIFO, a device, a socket or a folder as target is refused with the
//   reason, never opened, replaced or waited on;
// - temporary files that a killed process left behind are removed by the next
//   write into the same folder and by RemoveStaleTemporaries at start-up.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "platform/file_access.h"

namespace kotoriba {

// What the commit does when the target exists by then.
enum class ExistingTarget {
    Replace,  // the new file replaces it
    Keep,     // the commit fails with EEXIST and the target stays (a new name is wanted)
};

// Writes a file as a whole or not at all. Use:
//   AtomicFileWriter out(path);
//   if (!out.Open() || !out.Write(bytes) || !out.Commit()) report(out.Failure());
// Stream() gives the temporary file as a stdio stream for writers that seek;
// an error on it is caught by Commit.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(std::filesystem::path target,
                              ExistingTarget existing = ExistingTarget::Replace);
    ~AtomicFileWriter();  // an uncommitted file is removed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open();
    std::FILE* Stream() { return stream_; }
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view text);
    // Flushes, syncs, closes and renames over the target; false (and the
    // target as it was) when any step or any earlier write failed.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Abandon();

    const std::filesystem::path& Target() const { return target_; }
    // The temporary file while open.
    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    // Why the last call failed; the path is always the target.
    const FileFailure& Failure() const { return failure_; }

  private:
    bool Fail(int errorNumber);
    bool Refuse(FileKind kind, unsigned mode);

    std::filesystem::path target_;
    ExistingTarget existing_;
    std::filesystem::path destination_;  // the target, or the file its link points to
    std::filesystem::path temporary_;
    std::FILE* stream_ = nullptr;
    bool failed_ = false;
    FileFailure failure_;
};

// Writes bytes as the whole file at path, atomically; failure (when given) says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         FileFailure* failure = nullptr);

// The same for a writer that produces the file itself: write gets the open
// writer and returns false when it could not produce the whole file (nothing
// is then committed; failure names the target with EIO unless a write failed).
using FileContentWriter = std::function<bool(AtomicFileWriter& out)>;
bool WriteFileAtomically(const std::filesystem::path& path, const FileContentWriter& write,
                         FileFailure* failure = nullptr);

// A file that others read while it is written (a MIDI record followed line by
// line): the lines go to RecordingPathOf(target), which Finish renames over
// the target. One recorder at a time writes into a target: the file is locked
// while it is written, and a second Open fails with EBUSY. A recording never
// finished (the recorder was killed) leaves the target as it was.
class RecordingFile {
  public:
    explicit RecordingFile(std::filesystem::path target);
    ~RecordingFile();  // an unfinished recording is removed
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    bool Open();
    std::FILE* Stream() { return stream_; }
    // Flushes, closes and renames the recording over the target.
    bool Finish();
    const FileFailure& Failure() const { return failure_; }

  private:
    bool Fail(int errorNumber);
    void Drop();

    std::filesystem::path target_;
    std::filesystem::path destination_;
    std::filesystem::path live_;
    std::FILE* stream_ = nullptr;
    FileFailure failure_;
};

// Where the record of target is written while it is recorded:
// ".<name>.kotoriba-record" beside the file target points to.
std::filesystem::path RecordingPathOf(const std::filesystem::path& target);

// Removes in folder what a killed process of this program left behind: the
// temporary files of processes that no longer run and recordings nobody
// writes. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace kotoriba
