#pragma once
// PlaybackWorker: starts and stops playbacks and previews on a thread of its
// own, in the order they were asked for. Starting a playback waits until
// its player exists, and the player's threads may meanwhile wait for the UI
// thread to show an error box (no output device, say): the UI thread must
// never be the one waiting, or both would wait for ever.

#include <memory>

#include "midi/midi_format0.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"

namespace kotoriba {

class PlaybackWorker {
  public:
    // Runs the playbacks on control (which must outlive the worker).
    explicit PlaybackWorker(PlaybackControl& control = PlaybackControl::Instance());
    // Lets the queue finish (it does not stop a playback: another window's may
    // be running); waits a few seconds at most (a thread stuck behind an error
    // box is left to finish by itself).
    ~PlaybackWorker();
    PlaybackWorker(const PlaybackWorker&) = delete;
    PlaybackWorker& operator=(const PlaybackWorker&) = delete;

    // Plays sequence as Play does, leading silence trimmed. The worker keeps
    // sequence until the playback has its own copy.
    void Play(std::shared_ptr<const MidiFormat0> sequence, PlayerEndCallback endCallback,
              PlayerEventCallback eventCallback);
    // Plays sequence as PlayPreview does.
    void Preview(std::shared_ptr<const MidiFormat0> sequence, PlayerEndCallback endCallback);
    // Stops what the playbacks asked for before started.
    void Stop();

  private:
    struct Queue;
    PlaybackControl& control_;
    std::shared_ptr<Queue> queue_;
};

}  // namespace kotoriba
