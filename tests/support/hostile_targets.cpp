/*
 * Builds places where writing a file must fail or must go through a link, and checks afterwards
 * that the writer left them intact. The HostileTarget constructor prepares the place and puts the
 * earlier contents there where a regular file is involved; a test then looks at Skipped(), sends
 * the writer to Target() and calls CheckUntouched(). The full disk and the read-only folder live
 * on a small filesystem of their own, the other places in a temporary folder. Put, Contents and
 * TemporariesIn do the file work for both the setup and the check.
 */
#include "support/hostile_targets.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kotoriba::testing {
namespace fs = std::filesystem;

const char* NameOf(Hostile hostile) {
    switch (hostile) {
        case Hostile::FullDisk:
            return "a full disk";
        case Hostile::ReadOnlyFolder:
            return "a read-only folder";
        case Hostile::Fifo:
            return "a FIFO";
        case Hostile::Device:
            return "a device";
        case Hostile::Symlink:
            return "a symbolic link";
    }
    return "";
}

// The first two are the system's texts for ENOSPC and EROFS. The FIFO and device texts have no
// closing parenthesis, so they match only as part of a longer message.
std::string ExpectedReason(Hostile hostile) {
    switch (hostile) {
        case Hostile::FullDisk:
            return "(No space left on device)";
        case Hostile::ReadOnlyFolder:
            return "(Read-only file system)";
        case Hostile::Fifo:
            return "(a FIFO, not a file";
        case Hostile::Device:
            return "(a device, not a file";
        case Hostile::Symlink:
            return "";
    }
    return "";
}

HostileTarget::HostileTarget(Hostile hostile, const std::string& name) : hostile_(hostile) {
    switch (hostile) {
        case Hostile::FullDisk:
        case Hostile::ReadOnlyFolder: {
            // A read-only mount stops root as well, which permission bits on a folder would not.
            disk_ = std::make_unique<SmallFilesystem>();
            if (!disk_->Mounted()) {
                skipped_ = "no small filesystem: " + disk_->Reason();
                // target_ is still empty here, so a test must look at Skipped() before it uses
                // Target().
                return;
            }
            target_ = disk_->Path(name);
            // The earlier file has to be written first: after Fill() or SetReadOnly(true) there
            // would be no way to put it there.
            Put(target_, kPreviousContents);
            if (hostile == Hostile::FullDisk) {
                disk_->Fill();
            } else if (!disk_->SetReadOnly(true)) {
                skipped_ = "the small filesystem cannot be made read-only";
            }
            return;
        }
        case Hostile::Fifo:
            target_ = dir_.Path(name);
            if (::mkfifo(target_.c_str(), 0600) != 0) skipped_ = "no FIFO";
            return;
        case Hostile::Device:
            // Device 1, 3 is the null device on Linux. CheckUntouched follows links when it looks
            // at the type, so the node and the link to /dev/null both count as a character device.
            target_ = dir_.Path(name);
            // A null device node named like the output; without root, a link to /dev/null.
            if (::mknod(target_.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                fs::create_symlink("/dev/null", target_);
            return;
        case Hostile::Symlink:
            // The link and its file get separate folders, so a temporary file left behind can be
            // told apart by where it lies.
            fs::create_directories(dir_.Path("files"));
            fs::create_directories(dir_.Path("links"));
            linked_ = dir_.Path("files") / name;
            target_ = dir_.Path("links") / name;
            Put(linked_, kPreviousContents);
            fs::create_symlink(linked_, target_);
            return;
    }
}

HostileTarget::~HostileTarget() {
    // This runs before the members are destroyed, so the filesystem is writable again when disk_
    // goes.
    if (disk_ && hostile_ == Hostile::ReadOnlyFolder) disk_->SetReadOnly(false);
}

fs::path HostileTarget::Folder() const {
    return hostile_ == Hostile::Symlink ? linked_.parent_path() : target_.parent_path();
}

std::string HostileTarget::CheckUntouched() const {
    std::error_code error;
    // Errors are not thrown: a target that has vanished gives a status of another type and is
    // reported as replaced.
    const fs::file_status status = fs::status(target_, error);
    switch (hostile_) {
        case Hostile::FullDisk:
        case Hostile::ReadOnlyFolder:
            // A missing or unreadable file reads as "", which differs from the earlier contents
            // and so is reported too.
            if (Contents(target_) != kPreviousContents) return "the previous file was changed";
            break;
        case Hostile::Fifo:
            if (!fs::is_fifo(status)) return "the FIFO was replaced";
            break;
        case Hostile::Device:
            if (!fs::is_character_file(status)) return "the device was replaced";
            break;
        case Hostile::Symlink:
            // symlink_status looks at the link itself, where status would follow it and see a
            // regular file.
            if (!fs::is_symlink(fs::symlink_status(target_, error)) ||
                fs::read_symlink(target_, error) != linked_)
                return "the link is no longer the link";
            // Folder() names the linked file's folder for this kind, so the link's own folder
            // needs a check here.
            if (!TemporariesIn(target_.parent_path()).empty())
                return "a temporary file was left beside the link";
            break;
    }
    if (!TemporariesIn(Folder()).empty()) return "a temporary file was left behind";
    return {};
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the text is written out before the
    // caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> TemporariesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened gives an empty list and no exception.
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.find(".kotoriba-") != std::string::npos) names.push_back(name);
    }
    // Directory order is unspecified; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

pid_t EndedPid() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and the flushing of buffers the child has copied from the test
    // process.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been waited for, so not even a zombie holds this pid, though the system may
    // give it out again later.
    return child;
}

}  // namespace kotoriba::testing
