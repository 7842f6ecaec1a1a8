/*
 * Checks how files are read and scratch files made, using real files, a FIFO and a device in a
 * temporary folder. ReadRegularFile classifies a path before handing out bytes and
 * CheckRegularFile must give the same kind, while ScratchFile ties a uniquely named file to the
 * lifetime of an object.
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

namespace kotoriba {
namespace {

using testing::TempDir;

void Put(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // anyone reads it.
    std::ofstream(path, std::ios::binary) << text;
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
    const Case cases[] = {
        {fifo, FileKind::Special},
        {dir.Path(""), FileKind::Directory},
        {"/dev/zero", FileKind::Special},
        {dir.Path("missing.mid"), FileKind::Missing},
        {dir.Path("missing") / "song.mid", FileKind::Missing},
    };
    for (const Case& c : cases) {
        // The bytes must be empty, so /dev/zero has to be refused outright, not cut off at the 1
        // MiB limit.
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
    // Limits below, at and above the 10 bytes, and zero, which still succeeds with nothing read.
    for (const Case& c :
         {Case{4, "0123"}, Case{10, "0123456789"}, Case{99, "0123456789"}, Case{0, ""}}) {
        const FileRead read = ReadRegularFile(dir.Path("ten"), c.limit);
        ASSERT_TRUE(read.Ok());
        EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), c.bytes) << c.limit;
        // The full size is reported even when the read was cut, so 4 bytes of 10 can be recognised
        // as partial.
        EXPECT_EQ(read.fileSize, 10u);
    }
}

TEST(FileAccess, EachScratchFileIsItsOwnAndGoesAway) {
    TempDir dir;
    std::filesystem::path first, second;
    {
        // Same folder, stem and extension, both alive at once: only the generated part can keep
        // them apart.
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
    const ScratchFile none(dir.Path("missing"), "play", ".mid");
    EXPECT_FALSE(none.Ok());
    EXPECT_EQ(none.Failure().errorNumber, ENOENT);
}

}  // namespace
}  // namespace kotoriba
