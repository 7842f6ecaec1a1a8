#pragma once
// PlaybackControl: the play thread of the running playback, its player and
// its event callback; only one playback runs at a time. The program's edge
// (main, the tool) builds one on its timer and output and hands it down; a
// test makes its own on a fake device and timer.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "playback/midi_player.h"
#include "playback/playback_services.h"

namespace kotoriba {

class PlaybackControl {
  public:
    // Each playback runs on the services that services gives as it starts.
    explicit PlaybackControl(PlaybackServicesSource services);
    // Stops the playback and waits for its play thread.
    ~PlaybackControl();
    PlaybackControl(const PlaybackControl&) = delete;
    PlaybackControl& operator=(const PlaybackControl&) = delete;

    // Plays a copy of sequence (state Notes) rescaled to 96 ticks per quarter
    // note; with Trim, the whole measures before the first note are left out and
    // their ticks are counted in as startTick. The event callback first gets
    // (0, startTick, no event). Returns startTick once the playback has its player.
    std::int32_t Play(const MidiFormat0& sequence, PlayerEndCallback endCallback,
                      PlayerEventCallback eventCallback, LeadingSilence leadingSilence);
    // Plays a trimmed copy of sequence without event callback (the import preview).
    void PlayPreview(const MidiFormat0& sequence, PlayerEndCallback endCallback);

    // All Notes Off on the device of the running playback, if it is playing.
    void AllNotesOff();
    // True while a playback has its player (a failed start keeps it until the
    // next playback starts).
    bool HasPlayer() const;

    // Waits for the previous play thread, starts a new one for sequence and
    // returns once its player exists.
    void StartThread(std::shared_ptr<MidiFormat0> sequence, PlayerEndCallback endCallback,
                     PlayerEventCallback eventCallback, std::int32_t startTick);
    // Ends the running playback (its end callback does not run) and releases the
    // play copy. Returns 1.
    int Stop();
    // Blocks until no play thread runs: the last playback has closed its device
    // (a record or WAV file is complete).
    void WaitForPlayThread();
    // Keeps the play copy until the next Play or Stop.
    void SetPlayCopy(std::shared_ptr<MidiFormat0> playCopy);

  private:
    void PlayThread(std::uint64_t generation, std::shared_ptr<MidiFormat0> sequence,
                    PlayerEndCallback endCallback, PlayerEventCallback eventCallback,
                    std::int32_t startTick);
    std::shared_ptr<MidiPlayer> Start(std::shared_ptr<MidiFormat0> sequence,
                                      PlayerEventCallback eventCallback, std::int32_t startTick);
    Reporter& Reports() const { return services_().reporter; }
    std::shared_ptr<MidiPlayer> CurrentPlayerLocked() const;
    void SetThreadDone(std::uint64_t generation);

    const PlaybackServicesSource services_;
    mutable std::mutex mutex_;  // guards everything below but threadDone_'s reads
    std::condition_variable changed_;
    std::atomic<bool> threadDone_{true};
    bool starting_ = false;  // a play thread is on its way to its player
    PlayerEventCallback eventCallback_;
    std::shared_ptr<MidiPlayer> silentPlayer_;
    std::shared_ptr<MidiPlayer> callbackPlayer_;
    std::shared_ptr<MidiFormat0> playCopy_;
    std::thread playThread_;
    std::uint64_t generation_ = 0;           // counts the play threads started
    const int deviceSetting_ = kMidiMapper;  // the device of callback playbacks
};

}  // namespace kotoriba
