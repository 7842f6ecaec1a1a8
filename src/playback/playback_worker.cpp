/*
 * Queues play, preview and stop requests as closures and runs them one at a time on a detached
 * thread, so the calling thread does not wait for them. The worker and the thread share the queue,
 * whose one mutex and condition variable signal new tasks, closing and the thread's end.
 */
#include "playback/playback_worker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kotoriba {
namespace {

constexpr auto kFinishWait = std::chrono::seconds(5);

}  // namespace

// Shared with the thread, which may outlive the worker when it is stuck.
struct PlaybackWorker::Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> tasks;
    bool closing = false;
    bool finished = false;

    void Push(std::function<void()> task) {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        changed.notify_all();
    }

    // The lock is released while a task runs, so Push and the destructor can get in during a slow
    // start.
    void Run() {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [this] { return closing || !tasks.empty(); });
            // Closing alone does not end the loop: tasks still queued run first.
            if (tasks.empty()) break;
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
        finished = true;
        changed.notify_all();
    }
};

PlaybackWorker::PlaybackWorker(PlaybackControl& control)
    : control_(control), queue_(std::make_shared<Queue>()) {
    // The thread holds the queue by its own shared pointer and never touches the worker itself.
    std::thread([queue = queue_] { queue->Run(); }).detach();
}

PlaybackWorker::~PlaybackWorker() {
    std::unique_lock lock(queue_->mutex);
    queue_->closing = true;
    queue_->changed.notify_all();
    queue_->changed.wait_for(lock, kFinishWait, [this] { return queue_->finished; });
}

void PlaybackWorker::Play(std::shared_ptr<const MidiFormat0> sequence,
                          PlayerEndCallback endCallback, PlayerEventCallback eventCallback) {
    // The closure takes the control and not the worker, since it may run after the destructor has
    // given up waiting.
    queue_->Push([&control = control_, sequence = std::move(sequence),
                  endCallback = std::move(endCallback), eventCallback = std::move(eventCallback)] {
        control.Play(*sequence, endCallback, eventCallback, LeadingSilence::Trim);
    });
}

void PlaybackWorker::Preview(std::shared_ptr<const MidiFormat0> sequence,
                             PlayerEndCallback endCallback) {
    queue_->Push(
        [&control = control_, sequence = std::move(sequence),
         endCallback = std::move(endCallback)] { control.PlayPreview(*sequence, endCallback); });
}

void PlaybackWorker::Stop() {
    queue_->Push([&control = control_] { control.Stop(); });
}

}  // namespace kotoriba
