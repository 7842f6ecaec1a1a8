#pragma once
// The player's schedule: the time of each tick of a playback under its tempo
// map, in whole microseconds from the tick it starts at. The sum runs in exact
// integers and is rounded only when a time is read, so a long song with
// triplets and tempo changes does not drift.

#include <cstdint>

namespace kotoriba {

// What a tempo event's value gives the player.
enum class TempoIssue { None, Zero, TooSlow };
struct PlayTempo {
    std::int32_t microsPerQuarter;
    TempoIssue issue;
};

// The tempo from a tempo event's value (microseconds per quarter note): below
// a millisecond it counts as 60 beats per minute (Zero), slower than 10 beats
// per minute as 10 (TooSlow).
PlayTempo PlayTempoOf(std::int32_t microsPerQuarter);

// The tempo of a playback before its first tempo event: 240 beats per minute.
inline constexpr std::int32_t kPlayStartTempo = 250'000;

class PlaySchedule {
  public:
    // resolution ticks per quarter note played at speedPercent of the tempo;
    // both must be above 0.
    PlaySchedule(std::int32_t resolution, std::int32_t speedPercent);

    // The tempo from the current tick on.
    void SetTempo(std::int32_t microsPerQuarter) { microsPerQuarter_ = microsPerQuarter; }
    // Moves on by ticks (a negative count moves nowhere).
    void Advance(std::int32_t ticks);
    // The current tick's time, rounded to the nearest microsecond.
    [[nodiscard]] std::int64_t Micros() const;

  private:
    std::int64_t divisor_;  // resolution x speed / 100, times 100
    std::int32_t microsPerQuarter_ = kPlayStartTempo;
    std::int64_t scaled_ = 0;  // sum of ticks x microseconds per quarter
};

}  // namespace kotoriba
