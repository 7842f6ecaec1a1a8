#pragma once
// A 1 MB tmpfs mounted for one test, to see what a full disk or a read-only
// folder does to a writer. Mounting needs root (or a user namespace); where it fails the test
// is skipped with the reason.

#include <filesystem>
#include <string>

namespace kotoriba::testing {

class SmallFilesystem {
  public:
    SmallFilesystem();
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool Mounted() const { return mounted_; }
    // Why the mount failed (for the skip message).
    const std::string& Reason() const { return reason_; }
    std::filesystem::path Path(const std::string& name) const { return root_ / name; }
    // Fills the filesystem up to the last block with one file.
    void Fill() const;
    // Mounts it again read-only (a read-only folder even for root) or writable.
    bool SetReadOnly(bool readOnly) const;

  private:
    std::filesystem::path root_;
    bool mounted_ = false;
    std::string reason_;
};

}  // namespace kotoriba::testing

// Skips the calling test when fs could not be mounted.
#define KOTORIBA_SKIP_WITHOUT(fs)                                                \
    do {                                                                         \
        if (!(fs).Mounted()) GTEST_SKIP() << "no 1 MB tmpfs: " << (fs).Reason(); \
    } while (false)
