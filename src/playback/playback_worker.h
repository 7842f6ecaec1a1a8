#pragma once
// PlaybackWorker: starts and stops playbacks and previews on a thread of its
// own, in the order they were asked for, so that the window that asks never
// waits for a device to open, or for a WAV file to be written as its device
// closes. Nothing the worker does waits for the window: reports go to sinks
// that never block.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "midi/midi_format0.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"

namespace kotoriba {

class PlaybackWorker {
  public:
    // Runs the playbacks on control (which must outlive the worker).
    explicit PlaybackWorker(PlaybackControl& control);
    // Lets the queue finish and joins the thread (it does not stop a playback:
    // another window's may be running).
    ~PlaybackWorker();
    PlaybackWorker(const PlaybackWorker&) = delete;
    PlaybackWorker& operator=(const PlaybackWorker&) = delete;

    // Plays sequence as PlaybackControl::Play does, leading silence trimmed.
    // The worker keeps sequence until the playback has its own copy.
    void Play(std::shared_ptr<const MidiFormat0> sequence, PlayerEndCallback endCallback,
              PlayerEventCallback eventCallback);
    // Plays sequence as PlaybackControl::PlayPreview does.
    void Preview(std::shared_ptr<const MidiFormat0> sequence, PlayerEndCallback endCallback);
    // Stops what the playbacks asked for before started.
    void Stop();

  private:
    void Push(std::function<void()> task);
    void Run();

    PlaybackControl& control_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool closing_ = false;
    std::thread thread_;  // last: it starts once everything above is there
};

}  // namespace kotoriba
