#pragma once
// Places a writer must not damage, for the hostile-output tests: a full disk,
// a read-only folder, a FIFO, a device node and a symbolic link, each holding
// or guarding a previous file; and what such a test checks afterwards.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/midi_writer.h"
#include "support/small_filesystem.h"

namespace kotoriba::testing {

enum class Hostile { FullDisk, ReadOnlyFolder, Fifo, Device, Symlink };

inline constexpr Hostile kHostileTargets[] = {Hostile::FullDisk, Hostile::ReadOnlyFolder,
                                              Hostile::Fifo, Hostile::Device, Hostile::Symlink};

const char* NameOf(Hostile hostile);

// The text of the failure the writer must report for hostile ("No space left
// on device", "a FIFO, not a file"...); empty for the symbolic link, which is
// written through.
std::string ExpectedReason(Hostile hostile);

inline constexpr const char* kPreviousContents = "previous";

// One hostile place for a file named name: Target() is where the writer is
// sent. For a full disk and a read-only folder the target holds
// kPreviousContents; the symbolic link points to a file in another folder
// holding it. Skipped() says why a place could not be made (no root).
class HostileTarget {
  public:
    HostileTarget(Hostile hostile, const std::string& name);
    ~HostileTarget();
    HostileTarget(const HostileTarget&) = delete;
    HostileTarget& operator=(const HostileTarget&) = delete;

    Hostile Kind() const { return hostile_; }
    const std::string& Skipped() const { return skipped_; }
    const std::filesystem::path& Target() const { return target_; }
    // The folder the writer writes into (for a link: the linked file's).
    std::filesystem::path Folder() const;
    // Whatever the writer did, the place is as it was: the previous file
    // untouched, the FIFO and the device still there, the link still a link
    // (to a file that holds either the previous contents or whole). Empty when
    // it is, else what went wrong.
    std::string CheckUntouched() const;
    // The file written through the link (for Symlink).
    const std::filesystem::path& LinkedFile() const { return linked_; }

  private:
    Hostile hostile_;
    std::string skipped_;
    TempDir dir_;
    std::unique_ptr<SmallFilesystem> disk_;
    std::filesystem::path target_;
    std::filesystem::path linked_;
};

// The whole file at path ("" when it cannot be read).
std::string Contents(const std::filesystem::path& path);
void Put(const std::filesystem::path& path, const std::string& text);

// The program's temporary files in folder (names with ".kotoriba-").
std::vector<std::string> TemporariesIn(const std::filesystem::path& folder);

// The pid of a process that has ended (for names of a killed writer).
pid_t EndedPid();

}  // namespace kotoriba::testing
