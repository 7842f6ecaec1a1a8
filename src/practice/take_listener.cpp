#include "practice/take_listener.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kotoriba {
namespace {

// The needle reads the newest frame, once the one before agrees with it
// (within this many semitones): a slip of one frame does not move it, and
// it follows the player within a frame of the detector.
constexpr float kNeedleAgreement = 0.5f;
constexpr float kNeedleAperiodicity = 0.35f;

}  // namespace

TakeListener::TakeListener(int sampleRate, std::vector<ListenNote> notes, JudgeSettings settings,
                           double songStartMs)
    : tracker_(sampleRate, PitchRangeOf(notes)),
      judge_(std::move(notes), settings, Alignment{songStartMs, 1.0}) {}

void TakeListener::Push(std::span<const float> samples) {
    tracker_.Push(samples);
    std::vector<JudgedNote> judged = judge_.Update(tracker_.Track());
    judged_.insert(judged_.end(), judged.begin(), judged.end());
}

std::vector<JudgedNote> TakeListener::TakeJudged() { return std::exchange(judged_, {}); }

std::vector<JudgedNote> TakeListener::Finish() {
    std::vector<JudgedNote> judged = TakeJudged();
    std::vector<JudgedNote> rest = judge_.Finish(tracker_.Track());
    judged.insert(judged.end(), rest.begin(), rest.end());
    return judged;
}

LivePitch TakeListener::Now() const {
    const std::vector<PitchFrame>& frames = tracker_.Frames();
    LivePitch live;
    if (frames.empty()) return live;
    live.ms = frames.back().seconds * 1000;
    live.note = judge_.NoteAt(live.ms);
    if (frames.size() < 2) return live;
    const PitchFrame& newest = frames.back();
    const PitchFrame& before = frames[frames.size() - 2];
    auto pitched = [](const PitchFrame& f) {
        return f.pitch > 0 && f.aperiodicity < kNeedleAperiodicity;
    };
    if (!pitched(newest) || !pitched(before) ||
        std::abs(newest.pitch - before.pitch) > kNeedleAgreement) {
        return live;
    }
    live.pitch = newest.pitch;
    if (live.note) {
        double d = *live.pitch - live.note->note;
        if (std::abs(std::abs(d) - 12) < 0.5) d -= std::copysign(12.0, d);
        live.cents = std::clamp(d * 100, -600.0, 600.0);
    }
    return live;
}

}  // namespace kotoriba
