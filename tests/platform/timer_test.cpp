#include "platform/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <string>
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

// Events run in deadline order on one thread: once a later event has run, the
// killed one would have run before it.
TEST(TimerTest, KilledEventNeverRuns) {
    ThreadTimer timer;
    std::atomic<bool> ran{false};
    std::promise<void> later;
    const TimerId id = timer.SetOneShot(20, [&] { ran = true; });
    ASSERT_NE(timer.SetOneShot(40, [&] { later.set_value(); }), 0u);
    EXPECT_TRUE(timer.Kill(id));
    EXPECT_FALSE(timer.Kill(id));
    later.get_future().wait();
    EXPECT_FALSE(ran);
}

// Destroyed from inside its own callback, the timer neither waits for itself
// nor runs the events still pending.
TEST(TimerTest, DestroyedFromItsOwnCallback) {
    auto timer = std::make_unique<ThreadTimer>();
    std::atomic<bool> pendingRan{false};
    std::promise<void> destroyed;
    ASSERT_NE(timer->SetOneShot(10'000, [&] { pendingRan = true; }), 0u);
    // Nothing here touches timer after this call: the callback resets it.
    ASSERT_NE(timer->SetOneShot(0,
                                [&] {
                                    timer.reset();
                                    destroyed.set_value();
                                }),
              0u);
    destroyed.get_future().wait();
    EXPECT_FALSE(pendingRan);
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

// A timer that keeps only milliseconds gets the nearest one.
TEST(TimerTest, MicrosecondsRoundToTheNearestMillisecondByDefault) {
    class MillisecondTimer : public Timer {
      public:
        int MinimumPeriodMs() const override { return 1; }
        TimerId SetOneShot(int delayMs, std::function<void()>) override {
            delays.push_back(delayMs);
            return 1;
        }
        bool Kill(TimerId) override { return false; }
        std::vector<int> delays;
    } timer;
    for (long long micros : {0LL, 499LL, 500LL, 1499LL, 166'667LL})
        static_cast<void>(timer.SetOneShotMicros(std::chrono::microseconds(micros), [] {}));
    EXPECT_EQ(timer.delays, (std::vector<int>{0, 0, 1, 1, 167}));
}

// Real-time scheduling finishes every wait awake; without it the thread sleeps
// to the deadline unless its sleeps wake late, and the window covers the
// lateness in both, up to 5 ms.
TEST(TimerTest, AwakeWindowFollowsWhatTheSystemGrantedAndMeasured) {
    using std::chrono::microseconds;
    struct Case {
        bool realTime;
        int latenessUs;
        int windowUs;
    } const kCases[] = {
        {true, 0, 1000},     {true, 60, 1000},    {true, 800, 1600}, {true, 9000, 5000},
        {false, 0, 0},       {false, 60, 0},      {false, 200, 0},   {false, 201, 402},
        {false, 1500, 3000}, {false, 9000, 5000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.realTime) + " " + std::to_string(c.latenessUs));
        EXPECT_EQ(AwakeWindow(c.realTime, microseconds(c.latenessUs)), microseconds(c.windowUs));
    }
}

// 300 chained steps of 333 us take at least 99.9 ms: the microseconds are
// kept (whole milliseconds would make them 0 ms each).
TEST(TimerTest, ChainedMicrosecondStepsAddUp) {
    ThreadTimer timer;
    std::promise<Clock::time_point> done;
    int step = 0;
    std::function<void()> tick = [&] {
        if (++step == 300) {
            done.set_value(Clock::now());
            return;
        }
        ASSERT_NE(timer.SetOneShotMicros(std::chrono::microseconds(333), tick), 0u);
    };
    const auto start = Clock::now();
    ASSERT_NE(timer.SetOneShotMicros(std::chrono::microseconds(333), tick), 0u);
    EXPECT_GE(done.get_future().get() - start, std::chrono::microseconds(99'900));
}

// Runs a chain of steps events of stepMs each, every callback arming the next
// one; work(step) runs in each callback, before arming when beforeArming is
// set, else after. Returns the time from the start to the last step.
Clock::duration RunChain(int steps, int stepMs, bool beforeArming,
                         const std::function<void(int step)>& work) {
    ThreadTimer timer;
    std::promise<Clock::time_point> done;
    int step = 0;
    std::function<void()> tick = [&] {
        if (++step == steps) {
            done.set_value(Clock::now());
            return;
        }
        if (beforeArming) work(step);
        ASSERT_NE(timer.SetOneShot(stepMs, tick), 0u);
        if (!beforeArming) work(step);
    };
    const auto start = Clock::now();
    EXPECT_NE(timer.SetOneShot(stepMs, tick), 0u);
    return done.get_future().get() - start;
}

// Each callback arms the next event and then works for 3 ms. With deadlines
// counted from the previous deadline the chain of 20 steps of 5 ms ends near
// 100 ms; counted from the moment of arming it would take 160 ms or more.
TEST(TimerTest, ChainedEventsKeepToTheirGridDespiteSlowCallbacks) {
    const auto elapsed =
        RunChain(20, 5, false, [](int) { std::this_thread::sleep_for(milliseconds(3)); });
    EXPECT_GE(elapsed, milliseconds(100));
    // Timed from the moment of arming, 20 steps of 5 ms + 3 ms take at least
    // 160 ms: anything below keeps to the grid, whatever else the machine does.
    EXPECT_LT(elapsed, milliseconds(160));
}

// The first of 10 steps of 20 ms is held up for 300 ms, as a message box holds
// the timer's thread. The steps after it keep their spacing instead of all
// running at once; only those due within the last 50 ms of the hold-up do.
// So the chain ends near 450 ms, not near 320 ms.
TEST(TimerTest, AStepHeldUpLongDoesNotMakeTheNextOnesCatchUpAtOnce) {
    const auto elapsed = RunChain(10, 20, true, [](int step) {
        if (step == 1) std::this_thread::sleep_for(milliseconds(300));
    });
    EXPECT_GE(elapsed, milliseconds(400));
}

}  // namespace
}  // namespace kotoriba
