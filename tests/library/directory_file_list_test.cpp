/*
 * Checks wildcard matching and folder listing, the latter against real files in a temporary
 * folder. The pattern table calls MatchesPattern directly. The other tests create their files
 * first, then build a DirectoryFileList from folder and pattern and read its names, count and
 * limit state.
 */
#include "library/directory_file_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/midi_writer.h"

namespace kotoriba {
namespace {

using Names = std::vector<std::string>;

TEST(DirectoryFileListTest, MatchesWildcardsWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A pattern must cover the whole name, so "song.ksdx" fails "*.ksd". "*" may stand for
    // nothing, which lets ".ksd" match, while "?" takes exactly one character, so "x12.ksd" fails
    // "x?.ksd".
    const Case kCases[] = {
        {"song.ksd", "*.ksd", true},   {"SONG.KSD", "*.ksd", true},
        {".ksd", "*.ksd", true},       {"song.ksd.bak", "*.ksd", false},
        {"song.ksdx", "*.ksd", false}, {"a.b.ksd", "*.ksd", true},
        {"song.mid", "*.ksd", false},  {"x1.ksd", "x?.ksd", true},
        {"x12.ksd", "x?.ksd", false},  {"anything", "*", true},
        {"ab", "a*b*", true},          {"aXbYc", "a*b*c", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.pattern);
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches);
    }
}

TEST(DirectoryFileListTest, ListsMatchingNamesInCaseInsensitiveOrder) {
    testing::TempDir dir;
    for (const char* name : {"b.ksd", "A.KSD", "c.mid", "a2.ksd", "B.ksd", "_x.ksd", "Z.ksd"}) {
        std::ofstream(dir.Path(name)) << "x";
    }
    // A folder whose name fits the pattern is listed like a file.
    std::filesystem::create_directory(dir.Path("folder.ksd"));
    const DirectoryFileList list(dir.Path(""), "*.ksd");
    // Names are compared folded to capitals: "_" (0x5F) comes after "Z".
    EXPECT_EQ(list.Names(),
              (Names{"A.KSD", "a2.ksd", "B.ksd", "b.ksd", "folder.ksd", "Z.ksd", "_x.ksd"}));
    EXPECT_EQ(list.Limit(), ListingLimit::NotReached);

    EXPECT_EQ(DirectoryFileList(dir.Path("missing"), "*.ksd").Count(), 0);
}

TEST(DirectoryFileListTest, KeepsTheFirstNamesAtTheLimit) {
    testing::TempDir dir;
    // The inclusive bound makes one file too many. Zero padding keeps name order equal to number
    // order, so "29000.ksd" is the name dropped.
    for (int i = 0; i <= kMaxListedNames; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d.ksd", i);
        std::ofstream(dir.Path(name));
    }
    const DirectoryFileList list(dir.Path(""), "*.ksd");
    ASSERT_EQ(list.Count(), kMaxListedNames);
    EXPECT_EQ(list.Names().back(), "28999.ksd");
    EXPECT_EQ(list.Limit(), ListingLimit::Reached);
}

}  // namespace
}  // namespace kotoriba
