#include "platform/timer.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace kotoriba {

using Clock = std::chrono::steady_clock;

namespace {
constexpr auto kMaxCatchUp = std::chrono::milliseconds(50);
// With real-time scheduling the thread finishes each wait awake for at least
// this long: a sleeping thread on a busy machine may wake several milliseconds
// late, and a real-time thread that waits awake keeps its processor.
constexpr auto kRealTimeAwakeWindow = std::chrono::microseconds(1000);
// Without it, a thread that waits awake is the one the scheduler takes the
// processor from when the machine is busy, for milliseconds, while it wakes a
// thread that slept at once: sleeping to the deadline is then on time, unless
// the sleeps themselves wake later than this.
constexpr auto kPreciseSleep = std::chrono::microseconds(200);
constexpr auto kLongestAwakeWindow = std::chrono::microseconds(5000);
// The lateness of the sleeps is the median of the first this many sleeps of
// kProbeSleep, each taken when no event is due soon.
constexpr int kLatenessProbes = 7;
constexpr auto kProbeSleep = std::chrono::microseconds(200);
// A real-time priority just above every normal thread's: the timer's
// callbacks are short, and audio threads keep the higher ones.
constexpr int kRealTimePriority = 10;
constexpr int kRaisedNice = -10;
// The time slice a thread without real-time scheduling asks for: Linux lets a
// waking thread with a short slice run ahead of those that have the usual few
// milliseconds (from 6.12 on; older kernels take the request and ignore it).
constexpr auto kShortSlice = std::chrono::microseconds(100);

// The first published form of the kernel's struct sched_attr, as
// sched_setattr(2) takes it (its header cannot stand beside <sched.h>).
struct SchedAttr {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;  // nanoseconds; a normal thread's time slice
    std::uint64_t deadline;
    std::uint64_t period;
};
static_assert(sizeof(SchedAttr) == 48);

// Asks for kShortSlice for the calling thread, keeping its policy and nice value.
void RequestShortSlice() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    SchedAttr attr{};
    attr.size = sizeof attr;
    attr.policy = SCHED_OTHER;
    attr.nice = errno == 0 ? nice : 0;
    attr.runtime = static_cast<std::uint64_t>(std::chrono::nanoseconds(kShortSlice).count());
    static_cast<void>(syscall(SYS_sched_setattr, 0, &attr, 0U));
}

// Gives the calling thread the best scheduling the system allows it, silently
// keeping what it has where it is not allowed more. True when it got
// real-time scheduling.
bool RaiseThreadPriority() {
    // Sleeps end at their deadline rather than within the default 50 us slack.
    static_cast<void>(prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL));
    sched_param param{};
    param.sched_priority = std::max(kRealTimePriority, sched_get_priority_min(SCHED_FIFO));
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) return true;
    // Without real-time scheduling a lower nice value still shortens the
    // wake-up under load; on Linux it applies to this thread alone.
    static_cast<void>(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kRaisedNice));
    RequestShortSlice();
    return false;
}
}  // namespace

std::chrono::microseconds AwakeWindow(bool realTime, std::chrono::microseconds sleepLateness) {
    const std::chrono::microseconds cover =
        std::min<std::chrono::microseconds>(2 * sleepLateness, kLongestAwakeWindow);
    if (realTime) return std::max(kRealTimeAwakeWindow, cover);
    return sleepLateness <= kPreciseSleep ? std::chrono::microseconds(0) : cover;
}

TimerId Timer::SetOneShotMicros(std::chrono::microseconds delay, std::function<void()> callback) {
    // Half a millisecond rounds up; a negative delay counts as 0.
    const long long millis = (std::max<long long>(delay.count(), 0) + 500) / 1000;
    return SetOneShot(static_cast<int>(std::min<long long>(millis, INT32_MAX)),
                      std::move(callback));
}

struct ThreadTimer::Impl {
    struct Event {
        TimerId id;
        std::function<void()> callback;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable callbackDone;
    std::multimap<Clock::time_point, Event> pending;  // ordered by deadline
    TimerId nextId = 1;
    TimerId running = 0;                // id of the callback being run, 0 if none
    Clock::time_point runningDeadline;  // its deadline
    bool quit = false;
    bool orphaned = false;  // its ThreadTimer is gone; the thread frees it on leaving
    // Counts the changes of the earliest deadline, so that a wait awake ends
    // when an earlier event comes or the awaited one is killed.
    std::atomic<std::uint64_t> changes{0};
    // The thread's own: whether it got real-time scheduling, how late its
    // probing sleeps woke, and the awake window they give (see AwakeWindow).
    bool realTime = false;
    std::array<Clock::duration, kLatenessProbes> lateness{};
    std::size_t probes = 0;
    std::chrono::microseconds awakeWindow{0};
    std::thread thread;

    void Run() {
        std::unique_lock lock(mutex);
        awakeWindow = AwakeWindow(realTime, std::chrono::microseconds(0));
        while (!quit) {
            if (probes < lateness.size() &&
                NothingDueBefore(Clock::now() + kProbeSleep + kLongestAwakeWindow)) {
                Probe(lock);
                continue;
            }
            if (pending.empty()) {
                wake.wait(lock);
                continue;
            }
            const auto first = pending.begin();
            // A copy: the event may be killed (and its node freed) during the wait.
            const Clock::time_point deadline = first->first;
            const Clock::time_point now = Clock::now();
            if (now < deadline - awakeWindow) {
                wake.wait_until(lock, deadline - awakeWindow);
                continue;
            }
            if (now < deadline) {
                WaitAwake(lock, deadline);
                continue;
            }
            Event event = std::move(first->second);
            running = event.id;
            runningDeadline = first->first;
            pending.erase(first);
            lock.unlock();
            event.callback();
            event.callback = nullptr;  // release what it holds outside the lock
            lock.lock();
            running = 0;
            callbackDone.notify_all();
        }
    }

    bool NothingDueBefore(Clock::time_point when) const {
        return pending.empty() || pending.begin()->first >= when;
    }

    // Sleeps kProbeSleep and, unless woken before its end (by an event or the
    // end of the timer), keeps how late it woke and chooses the awake window
    // from the median of the probes so far.
    void Probe(std::unique_lock<std::mutex>& lock) {
        const Clock::time_point end = Clock::now() + kProbeSleep;
        if (wake.wait_until(lock, end) == std::cv_status::no_timeout) return;
        lateness[probes++] = Clock::now() - end;
        std::array<Clock::duration, kLatenessProbes> sorted = lateness;
        const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(probes / 2);
        std::nth_element(sorted.begin(), middle,
                         sorted.begin() + static_cast<std::ptrdiff_t>(probes));
        awakeWindow =
            AwakeWindow(realTime, std::chrono::duration_cast<std::chrono::microseconds>(*middle));
    }

    // Waits for deadline without sleeping, the lock released, until it has
    // come or the earliest deadline has changed.
    void WaitAwake(std::unique_lock<std::mutex>& lock, Clock::time_point deadline) {
        const std::uint64_t seen = changes.load();
        lock.unlock();
        while (Clock::now() < deadline && changes.load() == seen) std::this_thread::yield();
        lock.lock();
    }
};

ThreadTimer::ThreadTimer() : impl_(std::make_unique<Impl>()) {
    impl_->thread = std::thread([impl = impl_.get()] {
        impl->realTime = RaiseThreadPriority();
        impl->Run();
        if (impl->orphaned) {
            const std::unique_ptr<Impl> owned(impl);  // see ~ThreadTimer
        }
    });
}

ThreadTimer::~ThreadTimer() {
    const bool fromOwnCallback = impl_->thread.get_id() == std::this_thread::get_id();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->quit = true;
        impl_->orphaned = fromOwnCallback;
        ++impl_->changes;
    }
    impl_->wake.notify_all();
    if (fromOwnCallback) {
        // Destroyed from its own callback, the thread cannot wait for itself:
        // it leaves its loop once the callback returns and frees the state then.
        impl_->thread.detach();
        static_cast<void>(impl_.release());
        return;
    }
    impl_->thread.join();
}

TimerId ThreadTimer::SetOneShot(int delayMs, std::function<void()> callback) {
    return SetOneShotMicros(std::chrono::milliseconds(std::max(delayMs, 0)), std::move(callback));
}

TimerId ThreadTimer::SetOneShotMicros(std::chrono::microseconds delay,
                                      std::function<void()> callback) {
    if (!callback) return 0;
    std::lock_guard lock(impl_->mutex);
    if (impl_->quit) return 0;
    const bool fromCallback =
        impl_->running != 0 && std::this_thread::get_id() == impl_->thread.get_id();
    const Clock::time_point now = Clock::now();
    // A callback that ran far behind its deadline (a message box held this
    // thread) does not make the events after it catch up in a burst: the
    // grid is kept only within kMaxCatchUp of the present.
    const Clock::time_point base =
        fromCallback ? std::max(impl_->runningDeadline, now - kMaxCatchUp) : now;
    const TimerId id = impl_->nextId;
    impl_->nextId = impl_->nextId == UINT32_MAX ? 1 : impl_->nextId + 1;
    const Clock::time_point deadline = base + std::max(delay, std::chrono::microseconds(0));
    const bool earliest = impl_->pending.empty() || deadline < impl_->pending.begin()->first;
    impl_->pending.emplace(deadline, Impl::Event{id, std::move(callback)});
    if (earliest) {
        ++impl_->changes;
        impl_->wake.notify_all();
    }
    return id;
}

bool ThreadTimer::Kill(TimerId id) {
    std::unique_lock lock(impl_->mutex);
    for (auto it = impl_->pending.begin(); it != impl_->pending.end(); ++it) {
        if (it->second.id == id) {
            std::function<void()> dropped = std::move(it->second.callback);
            if (it == impl_->pending.begin()) ++impl_->changes;
            impl_->pending.erase(it);
            lock.unlock();
            return true;
        }
    }
    if (id != 0 && std::this_thread::get_id() != impl_->thread.get_id()) {
        impl_->callbackDone.wait(lock, [&] { return impl_->running != id; });
    }
    return false;
}

}  // namespace kotoriba
