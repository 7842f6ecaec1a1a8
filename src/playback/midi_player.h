#pragma once
// The player: sounds a MidiFormat0 in real time through the MIDI output (see
// PlaybackControl for starting and stopping playbacks). A MidiPlayer is the
// timer chain of one playback: one-shot timers that re-arm themselves event by
// event and send each event through its MidiControl. Each step is due at the
// time of its tick under the tempo map, counted in microseconds from the
// first step (see PlaySchedule), so rounding never adds up along the song.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "midi/midi_format0.h"
#include "platform/timer.h"
#include "playback/midi_control.h"
#include "playback/play_schedule.h"
#include "playback/playback_services.h"

namespace kotoriba {

// Ticks per quarter note of the played copy and of every tick the player reports.
inline constexpr std::int32_t kPlayResolution = 96;

// Called once on the play thread when a playback ends by itself (not after Stop).
using PlayerEndCallback = std::function<void()>;
// Called with (event index, tick, copy of the event) just before the copy is
// sent, so the callback may change it (not keep it); index 0 and no event for
// the first notification. Runs on the caller's, the play or the timer thread.
using PlayerEventCallback =
    std::function<void(std::int32_t index, std::int32_t tick, MidiEvent* event)>;

enum class LeadingSilence { Keep, Trim };

// The timer chain of one playback.
class MidiPlayer : public std::enable_shared_from_this<MidiPlayer> {
    struct Key {};

  public:
    MidiPlayer(Key, const PlaybackServices& services);
    ~MidiPlayer();

    // A playback with event callback from tick startTick on deviceId.
    static std::shared_ptr<MidiPlayer> StartWithCallbacks(std::shared_ptr<MidiFormat0> sequence,
                                                          const PlaybackServices& services,
                                                          int deviceId,
                                                          PlayerEventCallback eventCallback,
                                                          std::int32_t startTick);
    // A playback without event callback on the MIDI mapper.
    static std::shared_ptr<MidiPlayer> StartSilent(std::shared_ptr<MidiFormat0> sequence,
                                                   const PlaybackServices& services);

    [[nodiscard]] bool HasDevice() const;
    bool Playing() const { return playing_.load(); }
    bool StopRequested() const { return stopRequested_.load(); }
    // Blocks until the timer chain has ended.
    void WaitWhilePlaying() const;
    // The next timer step ends the playback; it is brought forward to now.
    void RequestStop();
    // Cancels the pending timer and ends the chain without its last step.
    void ForceEnd();
    // All Notes Off on the device while the chain runs.
    void AllNotesOff();
    // Closes the device (reset, then close).
    void Finish();

  private:
    using Callback = void (MidiPlayer::*)();

    [[nodiscard]] bool Setup(int deviceId);
    // Runs use on the device under its lock.
    template <typename Use>
    void WithDevice(Use use);
    void Arm(std::chrono::microseconds delay, Callback callback);
    void CallBackPlayer();
    void SilentCallback();
    void SendEvent(const MidiEvent& event);
    void EndChain();
    // Moves the schedule on to the event at index; returns how long after the
    // running step it is due, or nullopt (playing ends) for a tempo error.
    std::optional<std::chrono::microseconds> DelayBefore(std::int32_t index);
    // The wait before the first step: the first event's own delta (the lead-in
    // left in its measure), and at least one step; the schedule moves to it.
    std::chrono::microseconds FirstDelay();
    // Calls each for the event at index and moves on, over every event that is
    // due at once; returns the delay before the next one, or nullopt when the
    // chain ends.
    template <typename EachEvent>
    std::optional<std::chrono::microseconds> Advance(EachEvent each);

    std::shared_ptr<MidiFormat0> sequence_;
    PlayerEventCallback eventCallback_;
    Timer& timer_;
    Reporter& reporter_;

    // Touched by the play thread until the first timer is armed, then by the
    // timer thread only.
    std::int32_t index_ = 0;
    std::int32_t tick_ = 0;
    std::int32_t tempo_ = kPlayStartTempo;  // microseconds per quarter note
    std::int32_t speed_ = 100;              // percent
    std::int32_t periodMs_ = 0;             // delay of the first step
    bool silent_ = false;
    PlaySchedule schedule_{kPlayResolution, 100};
    std::int64_t stepMicros_ = 0;  // the running step's time on schedule_

    std::atomic<bool> playing_{false};
    std::atomic<bool> stopRequested_{false};

    std::mutex timerMutex_;  // guards timerId_ against Stop
    TimerId timerId_ = 0;

    mutable std::mutex deviceMutex_;  // the device is reached from three threads
    MidiControl device_;
};

}  // namespace kotoriba
