#pragma once
// PlaybackControl: the play thread of the running playback, its player and
// its event callback. The program has one (Instance(), behind Play,
// PlayPreview and Stop); a test may make its own on a fake device and timer.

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

    // The program's one, on the timer, output service and error sink that the
    // program installed at its start; it lives as long as the program.
    static PlaybackControl& Instance();

    // Play, PlayPreview and Stop (see there) on this control.
    std::int32_t Play(const MidiFormat0& sequence, PlayerEndCallback endCallback,
                      PlayerEventCallback eventCallback, LeadingSilence leadingSilence);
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
    // See Stop() of the player.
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
    Reporter Reports() const { return services_().reporter; }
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
