#pragma once
// Reading and writing the files the program and the tool touch, so that a bad
// path can neither freeze nor destroy anything:
// - every reader opens through OpenRegularFile / ReadRegularFile, which refuse
//   FIFOs, directories, devices and sockets at once (a FIFO never blocks) and
//   read at most a given number of bytes;
// - every file the user keeps is written through AtomicFileWriter
//   (platform/atomic_file_writer.h).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kotoriba {

enum class FileKind {
    Regular,
    Missing,  // nothing at the path, or a folder on the way is missing
    Directory,
    Special,     // FIFO, device, socket: never read as a file
    Unreadable,  // exists, but cannot be opened (permissions, I/O error)
};

// What went wrong with a file: the path and the system's error number, or a
// reason of the program's own (a FIFO refused as a target).
struct FileFailure {
    FileFailure() = default;
    FileFailure(std::filesystem::path failedPath, int error = 0, std::string why = {})
        : path(std::move(failedPath)), errorNumber(error), reason(std::move(why)) {}

    std::filesystem::path path;
    int errorNumber = 0;
    std::string reason;  // empty: the system's text of errorNumber
    // "<path> (<reason or system text>)", the detail of a report.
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

// A file of its own for one use (a playback's rendered song): created
// exclusively in folder with a unique name, removed with the object.
class ScratchFile {
  public:
    // prefix and extension name the file: "<prefix>.kotoriba-<pid>-<n><extension>",
    // which RemoveStaleTemporaries removes once the process has gone.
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
