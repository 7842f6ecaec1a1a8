#include "playback/play_schedule.h"

#include <gtest/gtest.h>

namespace kotoriba {
namespace {

TEST(PlayScheduleTest, TempoOfAnEventsValue) {
    const struct {
        std::int32_t value;
        PlayTempo expected;
    } kCases[] = {
        {500'000, {500'000, TempoIssue::None}},
        {461'538, {461'538, TempoIssue::None}},  // 130 bpm is kept to the microsecond
        {1'000, {1'000, TempoIssue::None}},
        {999, {1'000'000, TempoIssue::Zero}},
        {0, {1'000'000, TempoIssue::Zero}},
        {6'000'999, {6'000'999, TempoIssue::None}},  // 6000 ms: still 10 bpm
        {6'001'000, {6'000'000, TempoIssue::TooSlow}},
        {16'777'215, {6'000'000, TempoIssue::TooSlow}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        const PlayTempo tempo = PlayTempoOf(c.value);
        EXPECT_EQ(tempo.microsPerQuarter, c.expected.microsPerQuarter);
        EXPECT_EQ(tempo.issue, c.expected.issue);
    }
}

// 3000 triplet eighths at 120 bpm (166 666.67 us each) end at exactly 500 s;
// rounding every step to whole microseconds would be 2 ms off, to whole
// milliseconds 2 s.
TEST(PlayScheduleTest, TripletsDoNotDrift) {
    PlaySchedule schedule(96, 100);
    schedule.SetTempo(500'000);
    for (int i = 1; i <= 3000; ++i) {
        schedule.Advance(32);
        if (i == 1) {
            EXPECT_EQ(schedule.Micros(), 166'667);
        } else if (i == 2) {
            EXPECT_EQ(schedule.Micros(), 333'333);
        }
    }
    EXPECT_EQ(schedule.Micros(), 500'000'000);
}

TEST(PlayScheduleTest, TempoHoldsFromItsTickAndSpeedScales) {
    PlaySchedule schedule(96, 200);  // twice as fast
    schedule.SetTempo(500'000);
    schedule.Advance(96);
    EXPECT_EQ(schedule.Micros(), 250'000);
    schedule.SetTempo(1'000'000);
    schedule.Advance(48);
    EXPECT_EQ(schedule.Micros(), 500'000);
    schedule.Advance(-48);  // a negative delta does not go back in time
    EXPECT_EQ(schedule.Micros(), 500'000);
}

}  // namespace
}  // namespace kotoriba
