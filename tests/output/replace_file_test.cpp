/*
 * Checks that a file's content is replaced as a whole or not at all. Each test works in a folder
 * named after it and counts the entries there afterwards, so a leftover temporary file shows up as
 * an extra entry.
 */
#include "output/replace_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/song_writer.h"

namespace kotoriba {
namespace {

// A file that cannot be opened reads as an empty string, so compare only with text that is not
// empty.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Counts direct entries only, and throws if the folder does not exist.
int EntriesIn(const std::filesystem::path& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

class ReplaceFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = test::SongTestFolder() /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder_);
    }
    std::filesystem::path folder_;
};

TEST_F(ReplaceFileTest, CreatesAndReplacesAFileLeavingNothingElse) {
    const auto path = folder_ / "picture.bmp";
    ASSERT_TRUE(ReplaceFileWith(path, Bytes("first")));
    EXPECT_EQ(Contents(path), "first");
    ASSERT_TRUE(ReplaceFileWith(path, Bytes("second, longer")));
    EXPECT_EQ(Contents(path), "second, longer");
    EXPECT_EQ(EntriesIn(folder_), 1);
}

TEST_F(ReplaceFileTest, AFailedReplaceKeepsTheTargetAndLeavesNoTemporaryFile) {
    // A folder cannot be replaced by a file: the rename fails after the write.
    const auto target = folder_ / "taken";
    // The subfolder makes the target non-empty, and finding it again proves that the old folder
    // itself survived.
    std::filesystem::create_directories(target / "inside");
    EXPECT_FALSE(ReplaceFileWith(target, Bytes("lost")));
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    EXPECT_EQ(EntriesIn(folder_), 1);

    // Here the parent folder is missing; the unchanged count shows that it was not created either.
    EXPECT_FALSE(ReplaceFileWith(folder_ / "missing" / "picture.bmp", Bytes("lost")));
    EXPECT_EQ(EntriesIn(folder_), 1);
}

}  // namespace
}  // namespace kotoriba
