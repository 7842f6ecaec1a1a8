/*
 * Checks that title and composer are read from each song file layout, and that a file which cannot
 * be opened gives no summary. Each case writes an image to disk and passes its path to
 * ReadSongSummary. An empty optional means an unreadable file, while empty strings mean a readable
 * file without these texts.
 */
#include "library/song_summary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/midi_writer.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

using test::SongImageWriter;

TEST(SongSummaryTest, ReadsTitleAndComposerOfEachLayout) {
    struct Case {
        const char* name;
        SongImageWriter writer;
        std::string title;
        std::string composer;
    };
    const std::string title64(64, 't');
    // The composer takes the first 256 bytes of the block and the title the other 64, so "more" is
    // dropped from the long title. The last case ends at 90370, two bytes into the title at 90368,
    // and those two bytes still count.
    const Case kCases[] = {
        {"full file", SongImageWriter::FullFile().Title("\x8d\x72\x8f\xe9").Composer("Taki"),
         "\x8d\x72\x8f\xe9", "Taki"},
        {"download", SongImageWriter::Download().Title("T").Composer("C"), "T", "C"},
        // The title runs to the end of the 320 bytes when nothing ends it.
        {"unterminated title", SongImageWriter::FullFile().Title(title64 + "more"), title64, ""},
        {"layout without song information", SongImageWriter::ShortCellsFile(), "", ""},
        {"file ending inside the block",
         SongImageWriter(90112 + 258).Bytes(90112, "C").Bytes(90368, "ab"), "ab", "C"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<SongSummary> summary =
            ReadSongSummary(c.writer.WriteFile(std::string(c.name) + ".ksd"));
        ASSERT_TRUE(summary.has_value());
        EXPECT_EQ(summary->title, c.title);
        EXPECT_EQ(summary->composer, c.composer);
    }
}

TEST(SongSummaryTest, GivesNothingForAFileThatCannotBeOpened) {
    testing::TempDir dir;
    EXPECT_FALSE(ReadSongSummary(dir.Path("missing.ksd")).has_value());
    EXPECT_FALSE(ReadSongSummary(dir.Path("")).has_value());
    // A pipe named like a song file would block the reader.
    ASSERT_EQ(::mkfifo(dir.Path("pipe.ksd").c_str(), 0600), 0);
    EXPECT_FALSE(ReadSongSummary(dir.Path("pipe.ksd")).has_value());
}

}  // namespace
}  // namespace kotoriba
