/*
 * Checks bounded reads, all-or-nothing writes and scratch files against a real filesystem, down to
 * the errno values that failures carry. Put sets up a file's previous contents, the function under
 * test runs, and Contents and Names then show what is left on disk, so that a lost original or a
 * stray temporary file fails the test. Blocks in braces matter here: they end the life of a writer
 * or scratch file, and the lines after them check what its destructor left.
 */
#include "platform/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/midi_writer.h"
#include "support/small_filesystem.h"

namespace kotoriba {
namespace {

using testing::TempDir;

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::filesystem::path& path, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes it, so
    // the text is in the file before Put returns. Opening for output truncates an existing file.
    std::ofstream(path, std::ios::binary) << text;
}

// A view, not a copy: text must outlive the span. A temporary string passed in a call lives until
// the full expression ends, long enough for a write that finishes before it returns.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Names in folder, so that a test sees a temporary file left behind.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order; sorting makes the list comparable with a literal.
    std::sort(names.begin(), names.end());
    return names;
}

// A FIFO without a writer would block a plain open for ever; /dev/zero never ends.
TEST(FileAccess, ReadersRefuseWhatIsNoRegularFileAtOnce) {
    TempDir dir;
    const auto fifo = dir.Path("song.mid");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        FileKind kind;
    };
    // The last two cases lack a different part of the path, the file itself or its folder; both
    // count as Missing.
    const Case cases[] = {
        {fifo, FileKind::Special},
        {dir.Path(""), FileKind::Directory},
        {"/dev/zero", FileKind::Special},
        {dir.Path("missing.mid"), FileKind::Missing},
        {dir.Path("missing") / "song.mid", FileKind::Missing},
    };
    for (const Case& c : cases) {
        const FileRead read = ReadRegularFile(c.path, 1 << 20);
        EXPECT_EQ(read.kind, c.kind) << c.path;
        EXPECT_TRUE(read.bytes.empty()) << c.path;
        EXPECT_EQ(CheckRegularFile(c.path), c.kind) << c.path;
    }
}

TEST(FileAccess, ReadsAtMostTheLimit) {
    TempDir dir;
    Put(dir.Path("ten"), "0123456789");
    struct Case {
        std::size_t limit;
        std::string bytes;
    };
    // Limits below, at and above the ten bytes: 4 cuts the text to 0123, 99 gives it whole, and 0
    // is still a successful read. fileSize stays 10 throughout, so a caller can notice a cut.
    for (const Case& c :
         {Case{4, "0123"}, Case{10, "0123456789"}, Case{99, "0123456789"}, Case{0, ""}}) {
        const FileRead read = ReadRegularFile(dir.Path("ten"), c.limit);
        ASSERT_TRUE(read.Ok());
        EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), c.bytes) << c.limit;
        EXPECT_EQ(read.fileSize, 10u);
    }
}

TEST(FileAccess, TargetChangesOnlyWhenTheWriteIsComplete) {
    TempDir dir;
    const auto target = dir.Path("out.mid");
    Put(target, "previous");
    ::chmod(target.c_str(), 0640);
    {
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write(std::string_view("new ")));
        ASSERT_TRUE(writer.Write(std::string_view("contents")));
        EXPECT_EQ(Contents(target), "previous");
        // A rename can replace a file in one step only within one filesystem, hence the temporary
        // file in the target's own folder.
        EXPECT_EQ(writer.TemporaryPath().parent_path(), target.parent_path());
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(Contents(target), "new contents");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // the permissions of the file it replaced

    {
        AtomicFileWriter abandoned(target);
        ASSERT_TRUE(abandoned.Open());
        ASSERT_TRUE(abandoned.Write(std::string_view("half")));
    }  // never committed: as if the program had stopped here
    EXPECT_EQ(Contents(target), "new contents");
    EXPECT_EQ(Names(dir.Path("")), std::vector<std::string>{"out.mid"});
}

TEST(FileAccess, FailuresNameTheTargetAndTheReason) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path("folder"));
    struct Case {
        std::filesystem::path target;
        int errorNumber;
    };
    const Case cases[] = {
        {dir.Path("missing") / "out.mid", ENOENT},
        {dir.Path("folder"), EISDIR},
    };
    for (const Case& c : cases) {
        FileFailure failure;
        EXPECT_FALSE(WriteFileAtomically(c.target, BytesOf("x"), &failure)) << c.target;
        // The failure carries the path the caller passed, not that of a temporary file.
        EXPECT_EQ(failure.path, c.target);
        EXPECT_EQ(failure.errorNumber, c.errorNumber) << c.target;
        EXPECT_EQ(failure.Describe(),
                  c.target.string() + " (" + std::strerror(c.errorNumber) + ")");
    }
}

TEST(FileAccess, FullFilesystemLeavesThePreviousFile) {
    testing::SmallFilesystem disk;
    KOTORIBA_SKIP_WITHOUT(disk);
    const auto target = disk.Path("song.mid");
    Put(target, "previous");
    // Filled only after Put, which needs room for the previous contents.
    disk.Fill();
    FileFailure failure;
    EXPECT_FALSE(WriteFileAtomically(target, BytesOf(std::string(64 * 1024, 'n')), &failure));
    EXPECT_EQ(failure.errorNumber, ENOSPC);
    EXPECT_EQ(Contents(target), "previous");
    EXPECT_EQ(Names(disk.Path("")), (std::vector<std::string>{"filler", "song.mid"}));
}

TEST(FileAccess, SpecialTargetsAreWrittenInPlace) {
    // Replacing the target by a rename would put a regular file where the device was.
    EXPECT_TRUE(WriteFileAtomically("/dev/null", BytesOf("gone")));
    TempDir dir;
    const auto fifo = dir.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // No reader: the writer fails at once instead of waiting for one.
    FileFailure failure;
    EXPECT_FALSE(WriteFileAtomically(fifo, BytesOf("x"), &failure));
    // ENXIO is what a non-blocking open for writing gives on a FIFO that nobody reads.
    EXPECT_EQ(failure.errorNumber, ENXIO);
    EXPECT_EQ(OpenLiveFile(fifo, &failure), nullptr);
    EXPECT_EQ(failure.errorNumber, ENXIO);
}

TEST(FileAccess, EachScratchFileIsItsOwnAndGoesAway) {
    TempDir dir;
    // Declared outside the block so that the paths can still be checked once both scratch files
    // are destroyed.
    std::filesystem::path first, second;
    {
        const ScratchFile a(dir.Path(""), "play", ".mid");
        const ScratchFile b(dir.Path(""), "play", ".mid");
        ASSERT_TRUE(a.Ok() && b.Ok());
        first = a.Path();
        second = b.Path();
        EXPECT_NE(first, second);
        EXPECT_TRUE(std::filesystem::is_regular_file(first));
        EXPECT_EQ(first.extension(), ".mid");
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
    // A scratch file that cannot be created is still a usable object: the reason is kept in it for
    // Failure.
    const ScratchFile none(dir.Path("missing"), "play", ".mid");
    EXPECT_FALSE(none.Ok());
    EXPECT_EQ(none.Failure().errorNumber, ENOENT);
}

}  // namespace
}  // namespace kotoriba
