// kotoriba-tool library over an Archive folder made here: the rows in order,
// a search, and the limit message.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "support/midi_writer.h"
#include "tool/tool_run.h"

namespace kotoriba {
namespace {

using testing::Tool;
using testing::ToolRun;
using testing::ToolStderr;

// A song file holding only its title (CP932) and composer, after a hole.
void WriteSong(const std::filesystem::path& path, std::string_view title,
               std::string_view composer) {
    std::ofstream out(path, std::ios::binary);
    // Seeking past the end of an empty file leaves a hole that reads back as zeros.
    out.seekp(90112);
    out << composer << '\0';
    // The title starts 256 bytes after the composer (90368 - 90112), so a composer of up to 255
    // bytes and its NUL stays clear of it.
    out.seekp(90368);
    out << title << '\0';
}

// Parses the output and prints it again compactly, so line breaks and indentation do not matter.
// Output that is not JSON becomes an empty string and fails the comparison.
std::string Rows(const std::string& out) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(out))
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

TEST(LibraryCommand, PrintsTheRowsTheDialogShows) {
    testing::TempDir dir;
    const std::filesystem::path archive = dir.Path("Archive");
    std::filesystem::create_directory(archive);
    WriteSong(archive / "kojo.ksd", "\x8d\x72\x8f\xe9\x82\xcc\x8c\x8e", "Taki");  // 荒城の月
    WriteSong(archive / "Blue.ksd", "Blue Moon", "Rodgers");
    // A folder cannot be read as a song, yet it keeps its row, with the file name standing in for
    // the title.
    std::filesystem::create_directory(archive / "broken.ksd");
    const std::string start = "--start '" + dir.Path("").string() + "'";

    const ToolRun all = Tool("library " + start);
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(
        Rows(all.out),
        R"([{"file":"Blue.ksd","title":"Blue Moon"},{"file":"broken.ksd","title":"broken.ksd"},)"
        R"({"file":"kojo.ksd","title":"荒城の月"}])");
    const ToolRun found = Tool("library " + start + " --search '城の'");
    EXPECT_EQ(Rows(found.out), R"([{"file":"kojo.ksd","title":"荒城の月"}])");
    // The words match inside the title and across its space: "e M" is in "Blue Moon".
    EXPECT_EQ(Rows(Tool("library " + start + " --search 'e M'").out),
              R"([{"file":"Blue.ksd","title":"Blue Moon"}])");
    EXPECT_EQ(Tool("library --start").status, 2);
}

// The samples' library found as a person types: kana of the other script,
// romaji, a long mark, and a file name for a title in kanji.
TEST(LibraryCommand, SearchFindsTheSamplesAsTyped) {
    const char* source = std::getenv("KOTORIBA_TEST_SOURCE_DIR");
    // Checked first because a std::string must not be built from a null pointer.
    ASSERT_NE(source, nullptr);
    const std::string start = "library --start '" + std::string(source) + "/samples' --search ";
    const std::pair<const char*, const char*> kWords[] = {
        {"サクラ", "sakura.ksd"},        {"sakura", "sakura.ksd"},
        {"ｻｸﾗ", "sakura.ksd"},           {"ぐりーん", "greensleeves.ksd"},
        {"guriin", "greensleeves.ksd"},  {"kojo", "kojo_no_tsuki.ksd"},
        {"koujou", "kojo_no_tsuki.ksd"}, {"kōjō", "kojo_no_tsuki.ksd"},
    };
    for (const auto& [word, file] : kWords) {
        SCOPED_TRACE(word);
        const QJsonArray rows =
            QJsonDocument::fromJson(QByteArray::fromStdString(Tool(start + "'" + word + "'").out))
                .array();
        // Exactly one row, or the test stops before rows[0] is read; output that does not parse
        // gives an empty array and stops here too.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].toObject()["file"].toString().toStdString(), file);
    }
}

TEST(LibraryCommand, ReportsTheRowLimitOnStderr) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.Path("Archive"));
    // Both ends count, so this makes 2001 songs, 10000.ksd to 12000.ksd.
    for (int i = 0; i <= 2000; ++i) {
        WriteSong(dir.Path("Archive") / (std::to_string(10000 + i) + ".ksd"), "s", "");
    }
    // The order of the redirections matters: stderr goes to the captured pipe first, then stdout
    // alone to /dev/null. The other way round both would be lost.
    const ToolRun run =
        Tool("library --start '" + dir.Path("").string() + "' 2>&1 >/dev/null", ToolStderr::Keep);
    // Reaching the limit is reported but is not a failure.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "書庫の曲が最大数に達しています。\n");
}

}  // namespace
}  // namespace kotoriba
