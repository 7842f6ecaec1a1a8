/*
 * Checks the two steps that turn a downloaded song list into the rows a user sees: ParseSongList
 * takes raw bytes to rows of title, file key and page, and ShownRows picks the indices of the rows
 * to display for a typed word. The titles are CP932 bytes while the word is UTF-8, so the filter
 * has to bridge the two encodings. Faults in the answer go to a reporter whose lines the tests
 * read back.
 */
#include "online/song_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/findings.h"

namespace kotoriba {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The span only views the characters, so the text must outlive it, as the string literals passed
// here do.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// CP932 titles.
constexpr const char* kHaruNoUmi = "\x8f\x74\x82\xcc\x8a\x43";  // 春の海
constexpr const char* kAki = "\x8f\x48";                        // 秋
constexpr const char* kSoshun = "\x91\x81\x8f\x74";             // 早春
constexpr const char* kHidden = "\x81\x96\x8f\x74";             // ＊春

constexpr const char* kSakura = "\x83\x54\x83\x4e\x83\x89";  // サクラ

// The rows share one file key, so the word can tell them apart by title alone.
std::vector<SongListRow> Rows(std::initializer_list<const char*> titles) {
    std::vector<SongListRow> rows;
    for (const char* title : titles) rows.push_back({title, "song.ksd", "p"});
    return rows;
}

TEST(ShownRowsTest, HidesAsteriskTitlesAndFiltersByTheWord) {
    struct Case {
        const char* name;
        std::vector<SongListRow> rows;
        std::string word;  // as typed (UTF-8)
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"row 2 hidden: the second shown row is row 3", Rows({kAki, kHidden, kSoshun}), "", {0, 2}},
        {"the word 春", Rows({kHaruNoUmi, kAki, kSoshun}), "春", {0, 2}},
        {"a hidden row holding the word stays hidden", Rows({kHidden, kSoshun}), "春", {1}},
        {"no row holds it", Rows({kAki}), "x", {}},
        {"an asterisk later in the title is shown", Rows({"a\x81\x96"}), "", {0}},
        {"case does not count", Rows({"Haru", "haru", "aki"}), "HARU", {0, 1}},
        {"romaji finds katakana", Rows({kAki, kSakura}), "sakura", {1}},
        {"the file key, not its extension",
         {{kAki, "kojo_no_tsuki.ksd", "p"}, {kSoshun, "b.ksd", "p"}},
         "koujou",
         {0}},
        {"no key holds the extension", Rows({kAki}), "ksd", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShownRows(c.rows, c.word), c.shown);
    }
}

TEST(ParseSongListTest, TakesTitleKeyAndPageOfEachRow) {
    test::Findings errors;
    // In the data the second title is T, two backslashes and U, and the pair reads back as a
    // comma. A comma inside quotes stays part of its field.
    const auto rows = ParseSongList(
        Bytes("1,\"Bach, Handel\",c,a b&c.ksd,http://h/pages/1.html\r\n2,T\\\\U,,k2,\"p,2\"\r\n"),
        errors.reporter);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "Bach, Handel");
    EXPECT_EQ(rows[0].fileKey, "a b&c.ksd");
    EXPECT_EQ(rows[0].page, "http://h/pages/1.html");
    EXPECT_EQ(rows[1].title, "T,U");
    EXPECT_EQ(rows[1].page, "p,2");
}

TEST(ParseSongListTest, AnAnswerThatIsNotAListIsReportedAndGivesNoRows) {
    test::Findings errors;
    EXPECT_THAT(ParseSongList(Bytes("<html><body><h1>Welcome</h1>"), errors.reporter), IsEmpty());
    EXPECT_FALSE(errors.Lines().empty());
    errors.Clear();
    // No bytes at all is not a fault to the parser; telling the user about an empty list is left
    // to the dialog.
    EXPECT_THAT(ParseSongList(Bytes(""), errors.reporter), IsEmpty());
    EXPECT_THAT(errors.Lines(), IsEmpty());
}

}  // namespace
}  // namespace kotoriba
