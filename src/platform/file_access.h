#pragma once
// Reading and writing the files the program and the tool touch, so that a bad
// path can neither freeze nor destroy anything:
// - every reader opens through OpenRegularFile / ReadRegularFile, which refuse
//   FIFOs, directories, devices and sockets at once (a FIFO never blocks) and
//   read at most a given number of bytes;
// - every finished output (MIDI file, WAV, picture, PDF) goes through
//   AtomicFileWriter: a temporary file in the target's folder, created
//   exclusively, written, flushed and synced, then renamed over the target only
//   when complete; on any failure the temporary file is removed and the
//   previous target stays as it was.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kotoriba {

enum class FileKind {
    Regular,
    Missing,  // nothing at the path, or a folder on the way is missing
    Directory,
    Special,     // FIFO, device, socket: never read as a file
    Unreadable,  // exists, but cannot be opened (permissions, I/O error)
};

// What went wrong with a file: the path and the system's error number.
struct FileFailure {
    std::filesystem::path path;
    int errorNumber = 0;
    // "<path> (<system text>)", the detail of a report.
    std::string Describe() const;
};

// An open regular file for reading; closes itself.
class RegularFile {
  public:
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // The size when it was opened.
    std::uint64_t Size() const { return size_; }
    // Reads from the start of the file at most limit bytes (fewer at its end).
    std::optional<std::vector<std::uint8_t>> ReadAtMost(std::size_t limit);
    int Descriptor() const { return descriptor_; }

  private:
    friend std::optional<RegularFile> OpenRegularFile(const std::filesystem::path&, FileKind*,
                                                      FileFailure*);
    RegularFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

// Opens path for reading when it is a regular file, without ever blocking; kind
// (when given) tells what it was, failure the path and the error number.
std::optional<RegularFile> OpenRegularFile(const std::filesystem::path& path,
                                           FileKind* kind = nullptr,
                                           FileFailure* failure = nullptr);

// What path is, checked the way OpenRegularFile checks it (for readers that
// open the file themselves).
FileKind CheckRegularFile(const std::filesystem::path& path);

struct FileRead {
    FileKind kind = FileKind::Missing;
    std::vector<std::uint8_t> bytes;  // at most the limit
    std::uint64_t fileSize = 0;       // the whole file's size
    bool Ok() const { return kind == FileKind::Regular; }
};

// The first limit bytes (or fewer) of the regular file at path.
FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

// Writes a file as a whole or not at all. Use:
//   AtomicFileWriter out(path);
//   if (!out.Open() || !out.Write(bytes) || !out.Commit()) report(out.Failure());
// Stream() gives the temporary file as a stdio stream for writers that seek.
// A target that exists and is no regular file (/dev/null, a terminal) is
// written in place; a symbolic link is followed and its target replaced.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();  // an uncommitted file is removed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open();
    std::FILE* Stream() { return stream_; }
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view text);
    // Flushes, syncs and renames over the target; false (and the target as it
    // was) when any step or any earlier write failed.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Abandon();

    const std::filesystem::path& Target() const { return target_; }
    // The temporary file while open (the target itself when written in place).
    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    // Why the last call failed; the path is always the target.
    const FileFailure& Failure() const { return failure_; }

  private:
    bool Fail(int errorNumber);

    std::filesystem::path target_;
    std::filesystem::path destination_;  // the target, or the file its link points to
    std::filesystem::path temporary_;
    std::FILE* stream_ = nullptr;
    bool inPlace_ = false;
    bool failed_ = false;
    FileFailure failure_;
};

// Writes bytes as the whole file at path, atomically; failure (when given) says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         FileFailure* failure = nullptr);

// A file that others read while it is written (a MIDI record followed line by
// line): created or emptied and written in place, since a temporary file would
// hide every line until the end. Opening never blocks (a FIFO without a reader
// fails at once). Returns nullptr with failure (when given) set.
std::FILE* OpenLiveFile(const std::filesystem::path& path, FileFailure* failure = nullptr);

// A file of its own for one use (a playback's rendered song): created
// exclusively in folder with a unique name, removed with the object.
class ScratchFile {
  public:
    // prefix and extension name the file: "<prefix>-<pid>-<n><extension>".
    ScratchFile(const std::filesystem::path& folder, std::string_view prefix,
                std::string_view extension);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Empty when no file could be created (failure says why).
    const std::filesystem::path& Path() const { return path_; }
    bool Ok() const { return !path_.empty(); }
    const FileFailure& Failure() const { return failure_; }

  private:
    std::filesystem::path path_;
    FileFailure failure_;
};

}  // namespace kotoriba
