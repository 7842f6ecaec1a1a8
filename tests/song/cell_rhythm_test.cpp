#include "song/cell_rhythm.h"

#include <gtest/gtest.h>

#include <vector>

namespace kotoriba {
namespace {

// Ticks at 96 per quarter: a cell is 48, its places 0, 16, 24, 32.
TEST(CellRhythmTest, EveryNoteGetsAPlaceOfItsOwnInItsOrder) {
    struct Case {
        const char* name;
        std::vector<double> starts;
        std::vector<std::int64_t> fitted;
    };
    const Case kCases[] = {
        {"straight sixteenths stay", {0, 24, 48, 72}, {0, 24, 48, 72}},
        {"a triplet stays", {0, 16, 32, 48}, {0, 16, 32, 48}},
        {"played a little off, each to its nearest place", {2, 22, 50, 69}, {0, 24, 48, 72}},
        {"between a straight and a triplet place: straight", {20}, {24}},
        // 24, 40, 56: the triplet cannot start on the second sixteenth.
        {"a triplet off the eighth", {0, 24, 40, 56, 96}, {0, 24, 48, 64, 96}},
        // Four 32nds in an eighth take three triplet places and the next cell.
        {"a 32nd run", {0, 12, 24, 36, 48, 96}, {0, 16, 32, 48, 64, 96}},
        {"a crowd pushes the notes after it on",
         {0, 6, 12, 18, 24, 30, 36, 42, 50},
         {0, 16, 32, 48, 64, 80, 96, 112, 128}},
        {"notes starting together stay apart", {0, 0, 48}, {0, 16, 48}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitToCells(c.starts), c.fitted);
    }
    EXPECT_TRUE(FitToCells({}).empty());
}

TEST(CellRhythmTest, TheNearestPlaceOfOneNote) {
    const std::pair<double, std::int64_t> kCases[] = {
        {0, 0}, {7, 0}, {10, 0}, {14, 16}, {16, 16}, {20, 24}, {28, 24}, {33, 32}, {40, 48},
    };
    for (const auto& [tick, place] : kCases) EXPECT_EQ(NearestCellStart(tick), place) << tick;
}

}  // namespace
}  // namespace kotoriba
