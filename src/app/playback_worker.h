#pragma once
// PlaybackWorker: starts and stops the main window's playbacks on a thread of
// its own, in the order they were asked for. Starting a playback waits until
// its player exists, and the player's threads may meanwhile wait for the UI
// thread to show an error box (no output device, say): the UI thread must
// never be the one waiting, or both would wait for ever.

#include <memory>

#include "midi/midi_format0.h"
#include "midi/midi_player.h"

namespace kotoriba {

class PlaybackWorker {
  public:
    PlaybackWorker();
    // Stops the playback and lets the queue finish; waits a few seconds at
    // most (a thread stuck behind an error box is left to finish by itself).
    ~PlaybackWorker();
    PlaybackWorker(const PlaybackWorker&) = delete;
    PlaybackWorker& operator=(const PlaybackWorker&) = delete;

    // Plays sequence as Play does, leading silence trimmed.
    void Play(std::shared_ptr<const MidiFormat0> sequence, PlayerEndCallback endCallback,
              PlayerEventCallback eventCallback);
    // Stops what the playbacks asked for before started.
    void Stop();

  private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

}  // namespace kotoriba
