#include "platform/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace kotoriba {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(TimerTest, EventsRunOnceInDeadlineOrderWithDistinctIds) {
    ThreadTimer timer;
    EXPECT_EQ(timer.MinimumPeriodMs(), 1);
    std::mutex mutex;
    std::vector<int> order;
    std::promise<void> done;
    const auto start = Clock::now();
    std::vector<TimerId> ids;
    for (int delay : {30, 10, 20}) {
        ids.push_back(timer.SetOneShot(delay, [&, delay] {
            std::lock_guard lock(mutex);
            order.push_back(delay);
            if (order.size() == 3) done.set_value();
        }));
    }
    done.get_future().wait();
    EXPECT_GE(Clock::now() - start, milliseconds(30));
    EXPECT_EQ(order, (std::vector<int>{10, 20, 30}));
    for (TimerId id : ids) EXPECT_NE(id, 0u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_FALSE(timer.Kill(ids[0]));  // already ran
    EXPECT_EQ(timer.SetOneShot(1, nullptr), 0u);
}

TEST(TimerTest, KilledEventNeverRuns) {
    ThreadTimer timer;
    std::atomic<bool> ran{false};
    const TimerId id = timer.SetOneShot(20, [&] { ran = true; });
    std::this_thread::sleep_for(milliseconds(5));  // the timer thread now waits for it
    EXPECT_TRUE(timer.Kill(id));
    EXPECT_FALSE(timer.Kill(id));
    std::this_thread::sleep_for(milliseconds(40));
    EXPECT_FALSE(ran);
}

TEST(TimerTest, KillWaitsForARunningCallback) {
    ThreadTimer timer;
    std::promise<void> started;
    std::atomic<bool> finished{false};
    const TimerId id = timer.SetOneShot(0, [&] {
        started.set_value();
        std::this_thread::sleep_for(milliseconds(30));
        finished = true;
    });
    started.get_future().wait();
    EXPECT_FALSE(timer.Kill(id));
    EXPECT_TRUE(finished);
}

// Each callback arms the next event and then works for 3 ms. With deadlines
// counted from the previous deadline the chain of 20 steps of 5 ms ends near
// 100 ms; counted from the moment of arming it would take 160 ms or more.
TEST(TimerTest, ChainedEventsKeepToTheirGridDespiteSlowCallbacks) {
    ThreadTimer timer;
    constexpr int kSteps = 20;
    constexpr int kStepMs = 5;
    std::promise<Clock::time_point> done;
    int step = 0;
    std::function<void()> tick = [&] {
        if (++step == kSteps) {
            done.set_value(Clock::now());
            return;
        }
        ASSERT_NE(timer.SetOneShot(kStepMs, tick), 0u);
        std::this_thread::sleep_for(milliseconds(3));
    };
    const auto start = Clock::now();
    timer.SetOneShot(kStepMs, tick);
    const auto elapsed = done.get_future().get() - start;
    EXPECT_GE(elapsed, milliseconds(kSteps * kStepMs));
    EXPECT_LT(elapsed, milliseconds(kSteps * kStepMs + 40));
}

}  // namespace
}  // namespace kotoriba
