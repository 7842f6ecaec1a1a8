/*
 * Tests loading and saving a whole MIDI file as a byte image, and the small lookups made on such
 * an image. Known bytes go into a temporary folder and are compared with what is loaded back.
 * Where a failure is expected, a recorder takes the reports so that their code and path can be
 * checked; elsewhere reports are discarded.
 */
#include "midi/smf_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/error_codes.h"
#include "support/findings.h"
#include "support/midi_writer.h"

namespace kotoriba::smf {
namespace {

using testing::Bytes;
using testing::TempDir;
using testing::WriteBytes;

// A step of 7 gives 256 different byte values before the pattern repeats, so lost, doubled or
// shifted bytes show up in a comparison.
Bytes Counting(std::size_t n) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

TEST(SmfImage, LoadFileReadsAtMostTheCapacity) {
    TempDir dir;
    const Bytes bytes = Counting(1000);
    const auto path = WriteBytes(dir.Path("a.mid"), bytes);
    struct Case {
        std::int32_t capacity;
        std::size_t expected;
    };
    // Reaching the capacity is not a failure: with room for 999 of the 1000 bytes the first 999
    // come back, and capacity 0 gives an image that is present but empty.
    for (const Case& c : {Case{4096, 1000}, Case{1000, 1000}, Case{999, 999}, Case{0, 0}}) {
        SCOPED_TRACE(c.capacity);
        const std::optional<Bytes> image = LoadFile(path, c.capacity, test::Discarded());
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(*image, Bytes(bytes.begin(), bytes.begin() + c.expected));
    }
    const std::optional<Bytes> empty =
        LoadFile(WriteBytes(dir.Path("empty.mid"), {}), 64, test::Discarded());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

// One report, naming the path: no bare path before it.
TEST(SmfImage, AFileThatCannotBeOpenedIsReportedWithItsPath) {
    TempDir dir;
    for (const std::filesystem::path& path : {dir.Path("missing.mid"), dir.Path("")}) {
        SCOPED_TRACE(path.string());
        test::Findings recorder;
        EXPECT_FALSE(LoadFile(path, 64, recorder.reporter).has_value());
        EXPECT_EQ(recorder.Found(),
                  (Diagnostics{{gene::kCannotOpenFile, Severity::Error, {path.string()}}}));
        const std::vector<std::string> lines = recorder.Lines();
        ASSERT_EQ(lines.size(), 1u);
        // Searching backwards from position 0 can match at position 0 alone, so this asks whether
        // the line starts with the code.
        EXPECT_EQ(lines[0].rfind("GENE01000007 ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("[" + path.string() + "]"), std::string::npos) << lines[0];
    }
}

TEST(SmfImage, WriteFileWritesTheWholeImageOrReports) {
    TempDir dir;
    const Bytes bytes = Counting(300);
    EXPECT_TRUE(WriteFile(dir.Path("out.mid"), bytes, test::Discarded()));
    EXPECT_EQ(LoadFile(dir.Path("out.mid"), 4096, test::Discarded()), bytes);

    // A file that cannot be written is a write failure naming the file.
    test::Findings recorder;
    // The parent folder does not exist, and WriteFile must report that instead of creating it.
    const auto unwritable = dir.Path("no-such-folder") / "out.mid";
    EXPECT_FALSE(WriteFile(unwritable, bytes, recorder.reporter));
    ASSERT_EQ(recorder.Lines().size(), 1u);
    EXPECT_EQ(recorder.Lines()[0].rfind("GENE01000008 ", 0), 0u);
    EXPECT_NE(recorder.Lines()[0].find(unwritable.string()), std::string::npos);
}

TEST(SmfImage, HeaderOffsetAndReadU16) {
    // The zeros put "MThd" exactly kMacBinaryBytes into the image, the second place where the id
    // is accepted.
    Bytes macBinary(kMacBinaryBytes, 0);
    for (char c : std::string("MThd")) macBinary.push_back(static_cast<std::uint8_t>(c));
    const struct {
        const char* name;
        Bytes image;
        std::optional<std::int32_t> offset;
    } kCases[] = {
        {"at the start", {'M', 'T', 'h', 'd'}, 0},
        {"after a MacBinary header", macBinary, kMacBinaryBytes},
        {"cut inside the id", {'M', 'T', 'h'}, std::nullopt},
        {"another id", {'R', 'I', 'F', 'F'}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HeaderOffset(c.image), c.offset);
    }

    const Bytes bytes = {0x12, 0x34, 0xFF};
    // The high byte comes first and odd offsets are allowed: offset 1 joins 0x34 and 0xFF to
    // 0x34FF.
    EXPECT_EQ(ReadU16(bytes, 0), 0x1234);
    EXPECT_EQ(ReadU16(bytes, 1), 0x34FF);
    // A number that does not lie wholly inside the image reads as 0.
    EXPECT_EQ(ReadU16(bytes, 2), 0);
    EXPECT_EQ(ReadU16(bytes, -1), 0);
}

}  // namespace
}  // namespace kotoriba::smf
