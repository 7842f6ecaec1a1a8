#include "midi/merge_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kotoriba::track {
namespace {

using Place = std::tuple<std::size_t, std::size_t, std::int64_t>;  // list, index, time

// The merged order as the rule reads: every event with its time and its round
// (its place among its list's events of that time), ordered by time, round, list.
std::vector<Place> SortedByTheRule(const std::vector<std::vector<std::int32_t>>& lists) {
    std::vector<std::tuple<std::int64_t, std::size_t, std::size_t, std::size_t>> keyed;
    for (std::size_t k = 0; k < lists.size(); ++k) {
        std::int64_t time = 0;
        std::size_t round = 0;
        for (std::size_t i = 0; i < lists[k].size(); ++i) {
            const std::int32_t delta = std::max(lists[k][i], 0);
            round = i > 0 && delta == 0 ? round + 1 : 0;
            time += delta;
            keyed.emplace_back(time, round, k, i);
        }
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<Place> places;
    for (const auto& [time, round, k, i] : keyed) places.emplace_back(k, i, time);
    return places;
}

std::vector<Place> Merged(const std::vector<std::vector<std::int32_t>>& lists) {
    std::vector<std::int32_t> deltas;
    std::vector<std::size_t> sizes;
    for (const auto& list : lists) {
        deltas.insert(deltas.end(), list.begin(), list.end());
        sizes.push_back(list.size());
    }
    const MergeOrder order(deltas, sizes);
    std::vector<Place> places;
    for (std::size_t n = 0; n < order.Count(); ++n) {
        places.emplace_back(order.ListOf(n), order.IndexOf(n), order.TickOf(n));
    }
    return places;
}

// Lists of random deltas, many of them 0 (events sharing a time), one in ten of
// them (or half, with `mostlyLarge`: times too large to be packed beside list
// and index need their ranks) `large` and, with `negative`, some below 0.
std::vector<std::vector<std::int32_t>> RandomLists(std::mt19937& random, int lists, int events,
                                                   std::int32_t large, bool negative,
                                                   bool mostlyLarge) {
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<std::vector<std::int32_t>> out(static_cast<std::size_t>(lists));
    for (auto& list : out) {
        const int count = std::uniform_int_distribution<int>(0, events)(random);
        for (int i = 0; i < count; ++i) {
            const int p = pick(random);
            const bool isLarge = p == 9 || (mostlyLarge && p >= 5);
            list.push_back(p < 4 ? 0 : isLarge ? large : negative && p == 8 ? -5 : p * 7);
        }
    }
    return out;
}

TEST(MergeOrder, OrdersByTimeThenRoundThenList) {
    struct Case {
        const char* name;
        int lists;
        int events;
        std::int32_t large;
        bool negative;
        bool mostlyLarge;
        int repeats;
    } const kCases[] = {
        {"one list", 1, 40, 100, false, false, 20},
        {"a few lists", 4, 30, 100, false, false, 50},
        {"a format 1 file's tracks", 17, 200, 1000, false, false, 20},
        {"many lists", 64, 50, 3, false, false, 10},
        {"times of more than one radix pass", 5, 300, 1 << 20, false, false, 10},
        {"negative deltas count as 0", 6, 40, 100, true, false, 30},
        {"times too large to pack", 3, 70000, std::numeric_limits<std::int32_t>::max(), false, true,
         1},
    };
    std::mt19937 random(33);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (int repeat = 0; repeat < c.repeats; ++repeat) {
            const auto lists =
                RandomLists(random, c.lists, c.events, c.large, c.negative, c.mostlyLarge);
            ASSERT_EQ(Merged(lists), SortedByTheRule(lists)) << "repeat " << repeat;
        }
    }
}

TEST(MergeOrder, NoListsOrEmptyListsGiveNoEvents) {
    EXPECT_TRUE(Merged({}).empty());
    EXPECT_TRUE(Merged({{}, {}, {}}).empty());
    EXPECT_EQ(Merged({{}, {0, 0}, {}}), (std::vector<Place>{{1, 0, 0}, {1, 1, 0}}));
}

}  // namespace
}  // namespace kotoriba::track
