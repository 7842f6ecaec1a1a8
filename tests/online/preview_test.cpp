#include "online/preview.h"

#include <gtest/gtest.h>

namespace kotoriba {
namespace {

TEST(PreviewTest, AboutFortySecondsOfWholeMeasures) {
    struct Case {
        int tempo, beats, measures, preview;
    };
    const Case cases[] = {
        {120, 4, 32, 20},                  // 120 x 40 / 60 / 4
        {80, 3, 10, 10},                   // 53 / 3 = 17, more than the song has
        {89, 4, 100, 14},                  // 59 / 4: each division truncates
        {30, 4, 100, 5},  {120, 4, 0, 0},  // an empty song (a failed download)
        {120, 0, 10, 0},  {0, 4, 10, 0},  {-120, 4, 10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreviewMeasureCount(c.tempo, c.beats, c.measures), c.preview)
            << c.tempo << " " << c.beats << " " << c.measures;
    }
}

}  // namespace
}  // namespace kotoriba
