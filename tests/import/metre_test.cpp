/*
 * Checks how a time signature becomes a number of quarter-note beats in a score measure, and which
 * signature of a track counts as the file's own. The first is a plain table of numerators and
 * denominators; the second runs over built tracks, where the ticks between two signatures decide.
 */
#include "import/metre.h"

#include <gtest/gtest.h>

#include "support/import_fixtures.h"

namespace kotoriba {
namespace {

TEST(MetreTest, MapsTimeSignaturesToScoreMeasures) {
    struct Case {
        int numerator, denominator;
        Metre metre;
    };
    // The length is counted in quarters: 6/8 is 3. Where that is no whole number, two measures are
    // joined, so 3/8 gives 3 and 7/8 gives 7. 9/8 would give 9, more than the 8 beats allowed, and
    // falls back to 4.
    const Case kCases[] = {
        {2, 4, {2, MetreFit::Exact}},
        {3, 4, {3, MetreFit::Exact}},
        {8, 4, {8, MetreFit::Exact}},
        {2, 2, {4, MetreFit::Exact}},
        {4, 2, {8, MetreFit::Exact}},
        {6, 8, {3, MetreFit::Exact}},
        {12, 8, {6, MetreFit::Exact}},
        {3, 8, {3, MetreFit::TwoMeasuresInOne}},
        {7, 8, {7, MetreFit::TwoMeasuresInOne}},
        {1, 1, {4, MetreFit::Exact}},
        {9, 8, {4, MetreFit::Fallback}},
        {5, 2, {4, MetreFit::Fallback}},
        {9, 4, {4, MetreFit::Fallback}},
        {3, 16, {4, MetreFit::Fallback}},
        {0, 4, {4, MetreFit::Fallback}},
        {3, 0, {4, MetreFit::Fallback}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MetreFromTimeSignature(c.numerator, c.denominator), c.metre)
            << c.numerator << "/" << c.denominator;
    }
}

TEST(MetreTest, FindsTheWrittenTimeSignatureAndWhetherItChanges) {
    using testing::TrackBuilder;
    EXPECT_EQ(FindFileMetre(TrackBuilder().End(96).Build(), 96).first, 0);
    struct Case {
        const char* name;
        TrackBuilder track;
        // Numerator in the high byte, denominator in the low one: 0x0608 is 6/8. A track without a
        // signature gives 0.
        std::int32_t first;
        bool changes;
    };
    // At 96 ticks to the quarter, 1/4 lasts exactly until the next signature at 96 and is skipped
    // as a pickup; 2/4 would need 192.
    const Case kCases[] = {
        {"the same again", TrackBuilder().TimeSignature(0, 6, 8).TimeSignature(288, 6, 8), 0x0608,
         false},
        {"a change", TrackBuilder().TimeSignature(0, 3, 4).TimeSignature(288, 2, 4), 0x0304, true},
        // A notation program's pickup measure: its own signature is no change.
        {"a pickup measure", TrackBuilder().TimeSignature(0, 1, 4).TimeSignature(96, 4, 4), 0x0404,
         false},
        {"a pickup measure, later a change",
         TrackBuilder().TimeSignature(0, 1, 4).TimeSignature(96, 4, 4).TimeSignature(480, 3, 4),
         0x0404, true},
        // One short measure that does not last its length is no pickup.
        {"a short first signature that does not last one measure",
         TrackBuilder().TimeSignature(0, 2, 4).TimeSignature(96, 4, 4), 0x0204, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const FileMetre metre = FindFileMetre(c.track.Build(), 96);
        EXPECT_EQ(metre.first, c.first);
        EXPECT_EQ(metre.changes, c.changes);
    }
}

}  // namespace
}  // namespace kotoriba
