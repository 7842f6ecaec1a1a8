#include "playback/play_schedule.h"

namespace kotoriba {
namespace {

constexpr std::int32_t kZeroTempo = 1'000'000;     // 60 beats per minute
constexpr std::int32_t kSlowestTempo = 6'000'000;  // 10 beats per minute

}  // namespace

PlayTempo PlayTempoOf(std::int32_t microsPerQuarter) {
    // Whole milliseconds decide, as they did when the player counted in them:
    // under one is no tempo, over 6000 is slower than 10 beats per minute.
    const std::int32_t millis = microsPerQuarter / 1000;
    if (millis <= 0) return {kZeroTempo, TempoIssue::Zero};
    if (60000 / millis < 10) return {kSlowestTempo, TempoIssue::TooSlow};
    return {microsPerQuarter, TempoIssue::None};
}

PlaySchedule::PlaySchedule(std::int32_t resolution, std::int32_t speedPercent)
    : divisor_(std::int64_t{resolution} * speedPercent) {}

void PlaySchedule::Advance(std::int32_t ticks) {
    if (ticks > 0) scaled_ += std::int64_t{ticks} * microsPerQuarter_;
}

std::int64_t PlaySchedule::Micros() const {
    // scaled_ x 100 / (resolution x speed), rounded half up.
    return (scaled_ * 100 + divisor_ / 2) / divisor_;
}

}  // namespace kotoriba
