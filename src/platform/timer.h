#pragma once
// One-shot timers: an event runs its callback once, on the timer's own thread,
// when its deadline comes. Deadlines are absolute points on steady_clock; an
// event armed from inside a callback counts its delay from the deadline of the
// event that is running, so the lateness of one callback does not carry into
// the next and a chain of events keeps to its grid. A callback more than 50 ms
// late (its thread was held up) moves the grid on instead, so that the events
// after it do not all run at once to catch up.
//
// The real timer's thread asks for real-time scheduling where the system
// allows it (else for a raised priority and a short time slice, else it keeps
// what it has) and
// measures how late its sleeps wake. How it then waits for a deadline follows
// from both (see AwakeWindow), so that a loaded machine delays its events by
// a fraction of a millisecond whether or not real-time scheduling was granted.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace kotoriba {

using TimerId = std::uint32_t;  // 0 is never an event's id

class Timer {
  public:
    virtual ~Timer() = default;
    // The smallest delay and resolution in milliseconds.
    virtual int MinimumPeriodMs() const = 0;
    // Arms a one-shot event delayMs after its base (see above); delays below 0
    // count as 0. Returns the event's id, or 0 if no event could be set.
    [[nodiscard]] virtual TimerId SetOneShot(int delayMs, std::function<void()> callback) = 0;
    // The same with a delay in microseconds. A timer that only keeps whole
    // milliseconds rounds it to the nearest one.
    [[nodiscard]] virtual TimerId SetOneShotMicros(std::chrono::microseconds delay,
                                                   std::function<void()> callback);
    // Cancels a pending event. Returns false if it is not pending (it ran, is
    // running or never existed). Called from another thread while the event's
    // callback runs, it returns after the callback has ended.
    virtual bool Kill(TimerId id) = 0;
};

// How long before a deadline the real timer's thread stops sleeping and waits
// awake, keeping the processor: 1 ms or more with real-time scheduling
// (realTime), 0 (a sleep to the deadline itself) without it, unless its sleeps
// wake late (sleepLateness, the median of a few short sleeps the thread takes
// when it starts, while no event is due soon) and only a wait awake can be on
// time. Either way the window covers twice the lateness, up to 5 ms.
std::chrono::microseconds AwakeWindow(bool realTime, std::chrono::microseconds sleepLateness);

// The real timer: one thread that sleeps until the earliest deadline.
class ThreadTimer : public Timer {
  public:
    ThreadTimer();
    ~ThreadTimer() override;  // pending events are dropped
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;

    int MinimumPeriodMs() const override { return 1; }
    [[nodiscard]] TimerId SetOneShot(int delayMs, std::function<void()> callback) override;
    [[nodiscard]] TimerId SetOneShotMicros(std::chrono::microseconds delay,
                                           std::function<void()> callback) override;
    bool Kill(TimerId id) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kotoriba
