// The ladder of listening takes moves on only after clean passes.

#include "practice/listen_ladder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kotoriba {
namespace {

TEST(ListenLadderTest, MovesOnAfterTheCleanPassesEachStepAsks) {
    struct Case {
        const char* name;
        TempoLadder ladder;
        int passes;
        std::vector<bool> takes;
        std::vector<int> percents;  // of the take after each
        bool done;
    };
    // In the second case the miss clears the clean pass before it: the third take counts as the
    // first again and stays at 90, and only the fourth moves on to 100. That ladder is not done,
    // because the top step asks for its own clean passes too. The first case is done, having
    // passed once at 100.
    const Case kCases[] = {
        {"one pass a step",
         {80, 10, LadderTop::Stop},
         1,
         {true, false, true, true},
         {90, 90, 100, 100},
         true},
        {"two passes a step",
         {90, 10, LadderTop::Stop},
         2,
         {true, false, true, true},
         {90, 90, 100, 100},
         false},
        {"going on at the top",
         {90, 10, LadderTop::GoOn},
         1,
         {true, true, true},
         {100, 100, 100},
         false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ListenLadder ladder(c.ladder, c.passes);
        EXPECT_EQ(ladder.Percent(), c.ladder.startPercent);
        std::vector<int> percents;
        for (bool clean : c.takes) {
            ladder.Record(clean);
            percents.push_back(ladder.Percent());
        }
        EXPECT_EQ(percents, c.percents);
        EXPECT_EQ(ladder.Done(), c.done);
    }
    // One clean pass of two is counted but does not finish the step.
    ListenLadder twice({90, 10, LadderTop::Stop}, 2);
    twice.Record(true);
    EXPECT_EQ(twice.Passes(), 1);
    EXPECT_EQ(twice.PassesPerStep(), 2);
    // Zero passes a step is raised to the minimum, so a step cannot be passed without a clean
    // take.
    EXPECT_EQ(ListenLadder({90, 10, LadderTop::Stop}, 0).PassesPerStep(), kMinPassesPerStep);
}

}  // namespace
}  // namespace kotoriba
