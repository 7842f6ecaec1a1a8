// What a judged take comes to: the counts, a line per measure, the meri and
// kari notes furthest off, and whether it was a clean pass.

#include "practice/take_summary.h"

#include <gtest/gtest.h>

#include <vector>

namespace kotoriba {
namespace {

JudgedNote Judged(int measure, int note, std::optional<double> cents,
                  std::optional<int> heard = {}) {
    JudgedNote judged;
    judged.score.measure = measure;
    judged.score.note = judged.score.written = note;
    judged.cents = cents;
    judged.heard = cents ? std::optional<int>(heard.value_or(note)) : std::nullopt;
    judged.verdict = VerdictOf(cents, judged.heard.value_or(0), note, kDefaultInTuneCents);
    return judged;
}

// On the Kinko shakuhachi 62 (ro) and 67 (re) are plain, 63, 64 and 66 need
// a half hole or a bent pitch.
const std::vector<JudgedNote> kTake = {
    Judged(0, 62, 3.0),       Judged(0, 63, -31.0), Judged(0, 64, -22.0),
    Judged(0, 66, 18.0),      Judged(1, 67, -40.0), Judged(1, 62, std::nullopt),
    Judged(1, 64, 180.0, 66), Judged(2, 63, -12.0), Judged(2, 66, 26.0),
};

TEST(TakeSummaryTest, CountsMeasuresAndTheNotesFurthestOff) {
    const TakeSummary summary = SummariseTake(kTake, Notation::KinkoShakuhachi);
    EXPECT_EQ(summary.notes, 9);
    EXPECT_EQ(summary.heard, 8);
    EXPECT_EQ(summary.inTune, 2);
    EXPECT_EQ(summary.flat, 3);
    EXPECT_EQ(summary.sharp, 2);
    EXPECT_EQ(summary.wrong, 1);
    EXPECT_EQ(summary.missed, 1);

    ASSERT_EQ(summary.measures.size(), 3u);
    EXPECT_EQ(summary.measures[0].notes, 4);
    EXPECT_EQ(summary.measures[0].inTune, 1);
    EXPECT_EQ(summary.measures[0].worstCents, -31.0);
    // The wrong note is no deviation of the note played right.
    EXPECT_EQ(summary.measures[1].worstCents, -40.0);
    EXPECT_EQ(summary.measures[2].inTune, 1);

    // 67 is flatter still, but needs no bending: it is not listed.
    ASSERT_EQ(summary.flattest.size(), 2u);
    EXPECT_EQ(summary.flattest[0].cents, -31.0);
    EXPECT_EQ(summary.flattest[1].cents, -22.0);
    ASSERT_EQ(summary.sharpest.size(), 2u);
    EXPECT_EQ(summary.sharpest[0].cents, 26.0);
    EXPECT_TRUE(SummariseTake(kTake, Notation::TaishogotoStandard).flattest.empty());
}

TEST(TakeSummaryTest, ACleanPassHearsEveryNoteWithinTheTolerance) {
    const std::vector<JudgedNote> clean = {Judged(0, 62, 3.0), Judged(0, 64, -24.0)};
    EXPECT_TRUE(IsCleanPass(clean, 25));
    EXPECT_FALSE(IsCleanPass(clean, 20));
    EXPECT_FALSE(IsCleanPass({Judged(0, 62, 3.0), Judged(0, 64, std::nullopt)}, 50));
    EXPECT_FALSE(IsCleanPass({Judged(0, 62, 3.0), Judged(0, 64, 40.0, 65)}, 50));
    EXPECT_TRUE(IsCleanPass({}, 15));
}

}  // namespace
}  // namespace kotoriba
