/*
 * Checks how time signatures are fitted to the song's measures, which count whole quarter beats,
 * and what FindFileMetre reports about the time signatures in a track.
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
    // The length in quarters decides: 6/8 is 3 beats, while 3/8 is 1.5, so two measures are joined
    // to make 3. 9/8 is 4.5, and even a pair would need 9, above the limit of 8, so it falls back
    // to 4 beats, as zero values do.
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

TEST(MetreTest, FindsTheFirstTimeSignatureAndWhetherItChanges) {
    using testing::TrackBuilder;
    EXPECT_EQ(FindFileMetre(TrackBuilder().End(96).Build()).first, 0);
    const FileMetre same =
        FindFileMetre(TrackBuilder().TimeSignature(0, 6, 8).TimeSignature(288, 6, 8).Build());
    // The numerator is in the high byte and the denominator in the low one; 0 means that none was
    // found.
    EXPECT_EQ(same.first, 0x0608);
    EXPECT_FALSE(same.changes);
    const FileMetre changing =
        FindFileMetre(TrackBuilder().TimeSignature(0, 3, 4).TimeSignature(288, 2, 4).Build());
    EXPECT_EQ(changing.first, 0x0304);
    EXPECT_TRUE(changing.changes);
}

}  // namespace
}  // namespace kotoriba
