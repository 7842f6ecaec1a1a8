/*
 * Runs playback requests one after another on a single thread: Play, Preview and Stop each wrap a
 * PlaybackControl call in a closure, Push queues it, and Run takes closures from the front. A Play
 * task ends once its player exists, not when the music ends, so a Stop queued behind it can still
 * cut it short.
 */
#include "playback/playback_worker.h"

#include <utility>

namespace kotoriba {

PlaybackWorker::PlaybackWorker(PlaybackControl& control)
    : control_(control), thread_([this] { Run(); }) {}

PlaybackWorker::~PlaybackWorker() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PlaybackWorker::Push(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
}

void PlaybackWorker::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return closing_ || !tasks_.empty(); });
        // The wait passes an empty queue only when closing_ is set, so tasks still queued at
        // destruction run first.
        if (tasks_.empty()) return;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        // Unlocked while the task runs, so Push never waits for a playback call.
        lock.unlock();
        task();
        lock.lock();
    }
}

void PlaybackWorker::Play(std::shared_ptr<const MidiFormat0> sequence,
                          PlayerEndCallback endCallback, PlayerEventCallback eventCallback) {
    Push([&control = control_, sequence = std::move(sequence), endCallback = std::move(endCallback),
          eventCallback = std::move(eventCallback)] {
        control.Play(*sequence, endCallback, eventCallback, LeadingSilence::Trim);
    });
}

void PlaybackWorker::Preview(std::shared_ptr<const MidiFormat0> sequence,
                             PlayerEndCallback endCallback) {
    Push([&control = control_, sequence = std::move(sequence),
          endCallback = std::move(endCallback)] { control.PlayPreview(*sequence, endCallback); });
}

void PlaybackWorker::Stop() {
    Push([&control = control_] { control.Stop(); });
}

}  // namespace kotoriba
