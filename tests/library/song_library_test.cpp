/*
 * Checks the list of songs that SongLibrary makes from Archive folders, and the rows that a search
 * leaves of it. The fixture writes song files into a temporary folder; a test then builds a
 * library on that folder and compares file names, paths and summaries. Expected names stand in
 * listing order, so a comparison checks the order along with the contents. The row limit is tested
 * apart, with files that hold little more than a title.
 */
#include "library/song_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/midi_writer.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

using test::SongImageWriter;
using Names = std::vector<std::string>;

// CP932 texts.
constexpr const char* kKojo = "\x8d\x72\x8f\xe9\x82\xcc\x8c\x8e";  // 荒城の月
constexpr const char* kTaki = "\x91\xea\x97\xf5\x91\xbe\x98\x59";  // 滝廉太郎
constexpr const char* kSakura = "\x82\xb3\x82\xad\x82\xe7";        // さくら
constexpr const char* kKoyo = "\x93\xfa\x96\x7b\x8c\xc3\x97\x77";  // 日本古謡

// Title and composer are passed as CP932 bytes; ASCII letters have the same bytes there, so plain
// literals work too. The stream is a temporary that closes at the end of its statement, so the
// file is complete when the function returns.
void WriteSong(const std::filesystem::path& path, std::string_view title,
               std::string_view composer) {
    const SongImageWriter writer = SongImageWriter::FullFile().Title(title).Composer(composer);
    // Binary mode keeps a byte 0x0A as it is; text mode on Windows would put 0x0D before it and
    // shift all that follows.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(writer.Image().data()),
               static_cast<std::streamsize>(writer.Image().size()));
}

// A small song file: only the summary block is written, after a hole.
void WriteSummaryOnly(const std::filesystem::path& path, std::string_view title) {
    std::ofstream out(path, std::ios::binary);
    // Writing after a seek past the end makes the skipped bytes read as zero. With the title
    // "song" the file is 90368 + 4 + 1 = 90373 bytes long, though just five are written.
    out.seekp(90112 + 256);
    out << title << '\0';
}

// Keeps order and duplicates, so that a comparison also shows a row out of place or listed twice.
Names FileNames(const LibraryRows& rows) {
    Names names;
    for (const LibraryRow& row : rows.rows) names.push_back(row.fileName);
    return names;
}

// GoogleTest builds a new fixture for each test, so files that one test adds do not show up in the
// next.
class SongLibraryTest : public ::testing::Test {
  protected:
    SongLibraryTest() {
        std::filesystem::create_directory(archive_);
        WriteSong(archive_ / "kojo.ksd", kKojo, kTaki);
        WriteSong(archive_ / "Sakura.ksd", kSakura, kKoyo);
        WriteSong(archive_ / "sakura2.ksd", kSakura, "Anon Ymous");
        WriteSong(archive_ / "blue.ksd", "Blue Moon", "Rodgers");
        // Has a matching title under another extension: the search for "blue" below would list it
        // if the extension were ignored.
        WriteSong(archive_ / "notes.txt", "Blue text", "");
        std::filesystem::create_directory(archive_ / "broken.ksd");  // listed, cannot be read
    }

    // Stands first because members are initialised in the order of their declaration, and the two
    // paths below are made from it.
    testing::TempDir dir_;
    std::filesystem::path start_ = dir_.Path("");
    std::filesystem::path archive_ = dir_.Path("Archive");
};

TEST_F(SongLibraryTest, ListsEverySongInListingOrder) {
    const SongLibrary library(start_);
    const LibraryRows all = library.AllSongs();
    // Case does not count in the order: by byte value the capital S would come before the small
    // letters. Sakura.ksd precedes sakura2.ksd because '.' (0x2E) is less than '2' (0x32).
    EXPECT_EQ(FileNames(all),
              (Names{"blue.ksd", "broken.ksd", "kojo.ksd", "Sakura.ksd", "sakura2.ksd"}));
    EXPECT_EQ(all.limit, RowLimit::NotReached);
    // ASSERT stops the test on a wrong count, as the lines below index the rows.
    ASSERT_EQ(all.rows.size(), 5u);
    // broken.ksd is a folder, so it yields no summary and its row falls back to the file name.
    EXPECT_TRUE(all.rows[1].ShowsFileName());
    EXPECT_FALSE(all.rows[1].summary.has_value());
    EXPECT_EQ(all.rows[2].summary->title, kKojo);
    EXPECT_FALSE(all.rows[2].ShowsFileName());
    // Two songs of one title are two rows, each with its own file.
    EXPECT_EQ(all.rows[3].path, archive_ / "Sakura.ksd");
    EXPECT_EQ(all.rows[4].path, archive_ / "sakura2.ksd");
}

// The user's own Archive joins the start folder's in one list; a song of the
// same name in both is two rows, the start folder's first, and a start folder
// whose Archive is the user's lists it once.
TEST_F(SongLibraryTest, ListsTheUsersArchiveWithTheStartFolders) {
    testing::TempDir user;
    const std::filesystem::path own = user.Path("Archive");
    std::filesystem::create_directory(own);
    // aoba and zz sort to the two ends and kojo into the middle, which tells a merged list from
    // one folder's rows placed after the other's.
    WriteSong(own / "aoba.ksd", "Aoba", "");
    WriteSong(own / "kojo.ksd", kKojo, "");
    WriteSong(own / "zz.ksd", kSakura, "");
    const SongLibrary library(start_, own);
    const LibraryRows all = library.AllSongs();
    EXPECT_EQ(FileNames(all), (Names{"aoba.ksd", "blue.ksd", "broken.ksd", "kojo.ksd", "kojo.ksd",
                                     "Sakura.ksd", "sakura2.ksd", "zz.ksd"}));
    ASSERT_EQ(all.rows.size(), 8u);
    EXPECT_EQ(all.rows[0].path, own / "aoba.ksd");
    EXPECT_EQ(all.rows[3].path, archive_ / "kojo.ksd");
    EXPECT_EQ(all.rows[4].path, own / "kojo.ksd");
    EXPECT_EQ(FileNames(library.Matching("さくら")),
              (Names{"Sakura.ksd", "sakura2.ksd", "zz.ksd"}));

    // Both arguments lead to the same folder: three rows, where listing it twice would give six.
    EXPECT_EQ(SongLibrary(user.Path(""), own).AllSongs().rows.size(), 3u);
    // A missing user's folder adds no rows and leaves the five of the start folder as they were.
    EXPECT_EQ(SongLibrary(start_, user.Path("missing")).AllSongs().rows.size(), 5u);
}

TEST_F(SongLibraryTest, FindsTheWordInTitlesComposersAndFileNames) {
    struct Case {
        const char* name;
        const char* word;  // as typed (UTF-8)
        // In listing order, which a search keeps.
        Names files;
    };
    // The row for "r" shows the fields working together: blue.ksd matches by its composer Rodgers,
    // broken.ksd and the two sakura files by their names.
    const Case kCases[] = {
        {"a title", "さくら", {"Sakura.ksd", "sakura2.ksd"}},
        {"a title in katakana", "サクラ", {"Sakura.ksd", "sakura2.ksd"}},
        {"a composer only", "滝廉太郎", {"kojo.ksd"}},
        {"a word with a space is one word", "n Y", {"sakura2.ksd"}},
        {"the parts of that word are not searched alone", "Anon Moon", {}},
        {"case does not count", "blue", {"blue.ksd"}},
        {"a file name, the title being in kanji", "koujou", {"kojo.ksd"}},
        {"a file that cannot be read, by its name", "broken", {"broken.ksd"}},
        {"not the extension", "ksd", {}},
        // 荒 is 0x8D 0x72: its trail byte is no 'r'.
        {"a trail byte is no letter", "r", {"blue.ksd", "broken.ksd", "Sakura.ksd", "sakura2.ksd"}},
    };
    const SongLibrary library(start_);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileNames(library.Matching(c.word)), c.files);
    }
}

TEST(SongLibraryLimitTest, StopsTheFullListAtTheRowLimitOnly) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.Path("Archive"));
    // The bound is inclusive, so there is one file more than the list may hold. Padded digits make
    // name order equal to number order, so the file left out is the one titled "last".
    for (int i = 0; i <= kMaxLibraryRows; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.ksd", i);
        WriteSummaryOnly(dir.Path("Archive") / name, i == kMaxLibraryRows ? "last" : "song");
    }
    const SongLibrary library(dir.Path(""));
    const LibraryRows all = library.AllSongs();
    EXPECT_EQ(all.rows.size(), static_cast<std::size_t>(kMaxLibraryRows));
    EXPECT_EQ(all.limit, RowLimit::Reached);
    EXPECT_EQ(all.rows.back().summary->title, "song");
    // A search looks at the same first rows, and says nothing of the limit.
    EXPECT_TRUE(library.Matching("last").rows.empty());
    EXPECT_EQ(library.Matching("song").limit, RowLimit::NotReached);

    // Now exactly kMaxLibraryRows files remain. A full list is not yet a reached limit; a song has
    // to be left out for that.
    std::filesystem::remove(dir.Path("Archive") / "0000.ksd");
    EXPECT_EQ(SongLibrary(dir.Path("")).AllSongs().limit, RowLimit::NotReached);
}

// No Archive folder is made here: the library can still be built, and it gives an empty list
// instead of an exception.
TEST(SongLibraryMissingTest, AMissingArchiveFolderListsNothing) {
    testing::TempDir dir;
    EXPECT_TRUE(SongLibrary(dir.Path("")).AllSongs().rows.empty());
    EXPECT_EQ(ArchiveFolderOf("/music"), std::filesystem::path("/music/Archive"));
}

}  // namespace
}  // namespace kotoriba
