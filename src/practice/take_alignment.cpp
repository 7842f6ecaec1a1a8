#include "practice/take_alignment.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kotoriba {
namespace {

// The alignment's grid, how early the first note may lie, and the tempos
// it tries (the player's beat over the score's).
constexpr double kAlignStepMs = 10;
constexpr double kAlignEarliestMs = -200;
constexpr double kSlowestScale = 1.05, kFastestScale = 0.95, kScaleStep = 0.0025;
// Frames that count: this periodic and this loud against the loudest.
constexpr float kPitchedAperiodicity = 0.35f;
constexpr float kLoudShare = 0.03f;

// How many of the take's frames (one in two) fall inside a note of their
// pitch class, for each start on the alignment grid, the score's times
// stretched by scale. A frame at time t matching note i speaks for every
// start o with o + start <= t < o + start + length: one range of bins.
std::vector<double> MatchesByStart(std::span<const PitchFrame> frames,
                                   std::span<const ListenNote> notes, double scale, double lowestMs,
                                   std::size_t bins) {
    std::vector<double> rise(bins + 1, 0.0);
    float peak = 0;
    for (const PitchFrame& f : frames) {
        if (f.pitch > 0 && f.aperiodicity < kPitchedAperiodicity) peak = std::max(peak, f.level);
    }
    std::array<std::vector<const ListenNote*>, 12> byClass;
    for (const ListenNote& note : notes) {
        byClass[static_cast<std::size_t>(note.note % 12)].push_back(&note);
    }
    for (std::size_t k = 0; k < frames.size(); k += 2) {
        const PitchFrame& f = frames[k];
        if (f.pitch <= 0 || f.aperiodicity > kPitchedAperiodicity || f.level < kLoudShare * peak)
            continue;
        const auto pitchClass = static_cast<std::size_t>(std::lround(f.pitch) % 12);
        const double t = f.seconds * 1000;
        for (const ListenNote* note : byClass[pitchClass]) {
            const double from = t - (note->startMs + note->lengthMs) * scale;
            const double to = t - note->startMs * scale;
            const long a =
                std::max(0L, static_cast<long>(std::ceil((from - lowestMs) / kAlignStepMs)));
            const long b = std::min(static_cast<long>(bins) - 1,
                                    static_cast<long>(std::floor((to - lowestMs) / kAlignStepMs)));
            if (a > b) continue;
            rise[static_cast<std::size_t>(a)] += 1;
            rise[static_cast<std::size_t>(b) + 1] -= 1;
        }
    }
    std::vector<double> matches(bins);
    double running = 0;
    for (std::size_t i = 0; i < bins; ++i) matches[i] = running += rise[i];
    return matches;
}

}  // namespace

Alignment AlignTake(std::span<const PitchFrame> frames, std::span<const ListenNote> notes,
                    double maxLeadSeconds) {
    if (notes.empty() || frames.empty()) return {};
    Alignment best;
    double bestScore = 0;
    const int steps = static_cast<int>(std::lround((kSlowestScale - kFastestScale) / kScaleStep));
    for (int step = 0; step <= steps; ++step) {
        const double scale = kFastestScale + step * kScaleStep;
        const double firstMs = notes.front().startMs * scale;
        const double lowest = kAlignEarliestMs - firstMs;
        const double highest = maxLeadSeconds * 1000 - firstMs;
        const auto bins = static_cast<std::size_t>((highest - lowest) / kAlignStepMs) + 2;
        const std::vector<double> matches = MatchesByStart(frames, notes, scale, lowest, bins);
        // The score's own tempo wins a tie, and the earliest start.
        const double preference = 1.0 - 0.2 * std::abs(scale - 1.0);
        for (std::size_t i = 0; i < bins; ++i) {
            if (matches[i] * preference > bestScore) {
                bestScore = matches[i] * preference;
                best = {lowest + static_cast<double>(i) * kAlignStepMs, scale};
            }
        }
    }
    return best;
}

}  // namespace kotoriba
