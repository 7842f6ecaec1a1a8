#include "practice/take_listener.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kotoriba {
namespace {

// The needle reads the last few frames: 15 ms of sound, steady against
// the detector's frame-to-frame wobble and quick to follow the player.
constexpr std::size_t kNeedleFrames = 3;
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
    std::array<float, kNeedleFrames> pitches{};
    std::size_t count = 0;
    for (std::size_t k = frames.size() - std::min(frames.size(), kNeedleFrames); k < frames.size();
         ++k) {
        if (frames[k].pitch > 0 && frames[k].aperiodicity < kNeedleAperiodicity) {
            pitches[count++] = frames[k].pitch;
        }
    }
    if (count < kNeedleFrames) return live;
    std::sort(pitches.begin(), pitches.end());
    live.pitch = pitches[kNeedleFrames / 2];
    if (live.note) {
        double d = *live.pitch - live.note->note;
        if (std::abs(std::abs(d) - 12) < 0.5) d -= std::copysign(12.0, d);
        live.cents = std::clamp(d * 100, -600.0, 600.0);
    }
    return live;
}

}  // namespace kotoriba
