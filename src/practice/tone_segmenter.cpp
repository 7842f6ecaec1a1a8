#include "practice/tone_segmenter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kotoriba {
namespace {

// A frame holds a pitch when the detector found it this periodic...
constexpr float kVoicedAperiodicity = 0.35f;
// ... and goes on with a tone at its pitch when it is this periodic: breath
// lifts a held note's frames over the first bound again and again.
constexpr float kHeldAperiodicity = 0.5f;
// ... and it is louder than this, absolutely and against the loudest so far.
constexpr float kAbsoluteFloor = 3e-4f;  // about -70 dBFS
constexpr float kRelativeFloor = 0.03f;  // -30 dB
// Frames within this many semitones of a tone's pitch belong to it; a
// vibrato or a bend stays inside.
constexpr float kSameTone = 0.8f;
// A frame an octave below its tone whose sound is periodic at the tone's
// period within this much of its own is a slip of the detector.
constexpr float kSlipMargin = 0.15f;
// Unvoiced frames a tone bridges (a detector drop-out); 20 ms.
constexpr std::size_t kMaxGap = 4;
// A swell: the level falls below half of what it was in the 60 ms before
// and is again in the 60 ms after.
constexpr float kDipRatio = 0.5f;
constexpr std::size_t kDipReach = 12;
constexpr std::size_t kDipMinimumReach = 3;
constexpr double kEarlyDipSeconds = 0.08;
constexpr float kRegainRatio = 1.0f;
// A rise: the level at least quadruples within those 60 ms, from below a
// quarter of the tone's loudest, at least 100 ms into the tone.
constexpr float kRiseRatio = 0.25f;
constexpr std::size_t kRiseAfterFrames = 20;
// How far before a tone's first frame its attack may have begun: 80 ms.
constexpr std::size_t kAttackReach = 16;
// The onset is where the rise from the valley reaches this share of the tone's level.
constexpr double kOnsetShare = 0.12;
// A tone this much louder than the valley before it was attacked.
constexpr double kAttackRise = 1.6;
// Of the five frames that start a tone, four must agree.
constexpr std::size_t kSteadyFrames = 5;
constexpr std::size_t kSteadyNeeded = 4;

float MaxLevel(std::span<const PitchFrame> frames, std::size_t from, std::size_t to) {
    float level = 0;
    for (std::size_t k = from; k < to && k < frames.size(); ++k) {
        level = std::max(level, frames[k].level);
    }
    return level;
}

float Median(std::span<float> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5f * (values[n / 2 - 1] + values[n / 2]);
}

// The pitch moved by an octave onto reference when it lies an octave away.
float Fold(float pitch, float reference) {
    const float d = pitch - reference;
    if (std::abs(d - 12) < kSameTone) return pitch - 12;
    if (std::abs(d + 12) < kSameTone) return pitch + 12;
    return pitch;
}

constexpr double kMinVibratoCycles = 1.0;
constexpr double kDepthOverRange = 1.3;
constexpr double kCentreOffMean = 0.35;

// The centre of a pitch track that may carry vibrato: the constant of the
// best fit of c + a sin + b cos over the vibrato rates a player uses, when
// such a fit explains the track; else its mean.
double CentreOf(const std::vector<double>& times, const std::vector<double>& pitches) {
    const std::size_t n = pitches.size();
    double mean = 0;
    for (double p : pitches) mean += p;
    mean /= static_cast<double>(n);
    double variance = 0;
    for (double p : pitches) variance += (p - mean) * (p - mean);
    constexpr std::size_t kMinFrames = 12;
    if (n < kMinFrames || variance / static_cast<double>(n) < 0.05 * 0.05) return mean;
    double bestResidual = variance, bestCentre = mean;
    const auto [low, high] = std::minmax_element(pitches.begin(), pitches.end());
    const double halfRange = (*high - *low) / 2;
    const double span = times.back() - times.front();
    for (double rate = 3.5; rate <= 8.0 + 1e-9; rate += 0.25) {
        // A fit over less than a cycle bends to any curve.
        if (span * rate < kMinVibratoCycles) continue;
        // Normal equations of [1, sin, cos] in the deviations from the mean.
        double s = 0, c = 0, ss = 0, cc = 0, sc = 0, ps = 0, pc = 0, pp = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double w = 2 * std::numbers::pi * rate * (times[i] - times[0]);
            const double si = std::sin(w), ci = std::cos(w), p = pitches[i] - mean;
            s += si, c += ci, ss += si * si, cc += ci * ci, sc += si * ci;
            ps += p * si, pc += p * ci, pp += p;
        }
        const double m[3][4] = {
            {static_cast<double>(n), s, c, pp}, {s, ss, sc, ps}, {c, sc, cc, pc}};
        double a[3][4];
        std::copy(&m[0][0], &m[0][0] + 12, &a[0][0]);
        bool singular = false;
        for (int col = 0; col < 3 && !singular; ++col) {
            int pivot = col;
            for (int r = col + 1; r < 3; ++r) {
                if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
            }
            if (std::abs(a[pivot][col]) < 1e-9) singular = true;
            for (int k = 0; k < 4 && !singular; ++k) std::swap(a[col][k], a[pivot][k]);
            for (int r = 0; r < 3 && !singular; ++r) {
                if (r == col) continue;
                const double f = a[r][col] / a[col][col];
                for (int k = col; k < 4; ++k) a[r][k] -= f * a[col][k];
            }
        }
        if (singular) continue;
        const double k0 = a[0][3] / a[0][0], k1 = a[1][3] / a[1][1], k2 = a[2][3] / a[2][2];
        double residual = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double w = 2 * std::numbers::pi * rate * (times[i] - times[0]);
            const double e = pitches[i] - mean - (k0 + k1 * std::sin(w) + k2 * std::cos(w));
            residual += e * e;
        }
        // A vibrato's centre lies near the mean (within a fifth of the depth
        // for a cycle and a half) and its depth inside the range of the track.
        const double depth = std::hypot(k1, k2);
        const bool plausible =
            depth <= kDepthOverRange * halfRange && std::abs(k0) <= kCentreOffMean * depth;
        if (plausible && residual < bestResidual) {
            bestResidual = residual;
            bestCentre = mean + k0;
        }
    }
    // A fit that explains little is no vibrato: the plain mean is steadier.
    return bestResidual < 0.5 * variance ? bestCentre : mean;
}

}  // namespace

double Tone::Seconds(std::span<const PitchFrame> frames) const {
    return frames[last].seconds - onsetSeconds + kFrameSeconds;
}

std::optional<TonePitch> PitchOfTone(std::span<const PitchFrame> frames, const Tone& tone,
                                     double fromSeconds, double toSeconds) {
    const auto inside = [&](const PitchFrame& f) {
        return f.seconds >= fromSeconds && f.seconds <= toSeconds && f.pitch > 0 &&
               f.aperiodicity <= kVoicedAperiodicity;
    };
    // Where the frames lie: the tone may have bent far from where it started
    // (a scoop into the note), so its start only says which octave.
    std::vector<float> near;
    for (std::size_t k = tone.first; k <= tone.last && k < frames.size(); ++k) {
        if (inside(frames[k])) near.push_back(Fold(frames[k].pitch, tone.reference));
    }
    if (near.empty()) return std::nullopt;
    const float anchor = Median(near);
    std::vector<float> folded;
    std::vector<double> times;
    int below = 0, above = 0;
    for (std::size_t k = tone.first; k <= tone.last && k < frames.size(); ++k) {
        const PitchFrame& f = frames[k];
        if (!inside(f)) continue;
        const float q = Fold(f.pitch, anchor);
        if (std::abs(q - anchor) > 2 * kSameTone) continue;
        below += q > f.pitch;
        above += q < f.pitch;
        folded.push_back(q);
        times.push_back(f.seconds);
    }
    if (folded.empty()) return std::nullopt;
    std::vector<float> sorted = folded;
    const float median = Median(sorted);
    std::vector<double> keptTimes, kept;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (std::abs(folded[i] - median) <= 1.0f) {
            kept.push_back(folded[i]);
            keptTimes.push_back(times[i]);
        }
    }
    double centre = CentreOf(keptTimes, kept);
    // Most frames an octave off: the tone is there, its first frames slipped.
    const int total = static_cast<int>(folded.size());
    if (2 * above > total) centre += 12;
    if (2 * below > total) centre -= 12;
    return TonePitch{centre, static_cast<int>(kept.size())};
}

bool ToneSegmenter::Voiced(const PitchFrame& frame) const {
    return frame.pitch > 0 && frame.aperiodicity < kVoicedAperiodicity &&
           frame.level > std::max(kAbsoluteFloor, kRelativeFloor * peakLevel_);
}

void ToneSegmenter::Advance(std::span<const PitchFrame> frames, bool final) {
    while (next_ < frames.size() && (final || next_ + kToneLookahead < frames.size())) {
        const PitchFrame& f = frames[next_];
        if (f.pitch > 0 && f.aperiodicity < kVoicedAperiodicity) {
            peakLevel_ = std::max(peakLevel_, f.level);
        }
        Decide(frames, next_);
        ++next_;
    }
    if (final && !tones_.empty() && !tones_.back().closed) Close();
}

// Whether the frames from k on hold one pitch (away from away, if given).
bool ToneSegmenter::Steady(std::span<const PitchFrame> frames, std::size_t k,
                           std::optional<float> away) {
    std::array<float, kSteadyFrames> pitches{};
    std::size_t count = 0;
    for (std::size_t j = k; j < std::min(frames.size(), k + kSteadyFrames); ++j) {
        if (!Voiced(frames[j])) continue;
        if (away && std::abs(frames[j].pitch - *away) <= kSameTone) continue;
        pitches[count++] = frames[j].pitch;
    }
    if (count < kSteadyNeeded) return false;
    std::array<float, kSteadyFrames> sorted = pitches;
    const float median = Median(std::span<float>(sorted.data(), count));
    std::size_t agree = 0;
    for (std::size_t i = 0; i < count; ++i) {
        agree += std::abs(Fold(pitches[i], median) - median) <= kSameTone;
    }
    return agree >= kSteadyNeeded;
}

// The frame of a swell's dip in from..to: a local minimum of the level
// well below the level before it and after it.
std::optional<std::size_t> ToneSegmenter::DipIn(std::span<const PitchFrame> frames,
                                                std::size_t from, std::size_t to) const {
    for (std::size_t j = from; j <= to && j < frames.size(); ++j) {
        if (j < kDipReach || j + 1 >= frames.size()) continue;
        const float level = frames[j].level;
        bool lowest = true;
        for (std::size_t i = j - kDipMinimumReach;
             i <= std::min(j + kDipMinimumReach, frames.size() - 1); ++i) {
            if (frames[i].level < level) lowest = false;
        }
        if (!lowest) continue;
        float before = 0, after = 0;
        for (std::size_t i = j - kDipReach; i < j; ++i) before = std::max(before, frames[i].level);
        for (std::size_t i = j + 1; i <= std::min(j + kDipReach, frames.size() - 1); ++i) {
            after = std::max(after, frames[i].level);
        }
        // Early in a tone, a dip the sound does not come back from is the
        // wobble of a struck note's attack, not the next note.
        const Tone& tone = tones_.back();
        const bool early = frames[j].seconds - tone.onsetSeconds < kEarlyDipSeconds;
        if (level < kDipRatio * before && level < kDipRatio * after &&
            !(early && after < kRegainRatio * before)) {
            return j;
        }
        // A struck or plucked note fades; the next one rises out of its tail
        // at much the same pitch, well above what is left of the tone.
        if (j >= tone.first + kRiseAfterFrames && level < kRiseRatio * after &&
            level < kRiseRatio * MaxLevel(frames, tone.first, j)) {
            return j;
        }
    }
    return std::nullopt;
}

double AttackOnset(std::span<const PitchFrame> frames, std::size_t valley, std::size_t k) {
    std::array<float, kDipReach> plateau{};
    std::size_t count = 0;
    for (std::size_t j = k; j < std::min(frames.size(), k + kDipReach); ++j) {
        plateau[count++] = frames[j].level;
    }
    const double top = count ? Median(std::span<float>(plateau.data(), count)) : frames[k].level;
    const double bottom = frames[valley].level;
    if (top < kAttackRise * bottom) return frames[k].seconds;
    const double threshold = bottom + kOnsetShare * (top - bottom);
    for (std::size_t j = valley + 1; j <= k && j < frames.size(); ++j) {
        if (frames[j].level >= threshold) {
            const double l0 = frames[j - 1].level, l1 = frames[j].level;
            const double share = l1 > l0 ? (threshold - l0) / (l1 - l0) : 1.0;
            return frames[j - 1].seconds + share * (frames[j].seconds - frames[j - 1].seconds);
        }
    }
    return frames[k].seconds;
}

void ToneSegmenter::Open(std::span<const PitchFrame> frames, std::size_t k, ToneStart start,
                         std::optional<std::size_t> valley) {
    Tone tone;
    tone.first = tone.last = k;
    tone.start = start;
    std::array<float, kSteadyFrames> pitches{};
    std::size_t count = 0;
    for (std::size_t j = k; j < std::min(frames.size(), k + kSteadyFrames); ++j) {
        if (Voiced(frames[j])) pitches[count++] = frames[j].pitch;
    }
    tone.reference = count ? Median(std::span<float>(pitches.data(), count)) : frames[k].pitch;
    // Where the sound rose: from the quietest frame since the tone before.
    const std::size_t earliest = std::max(k > kAttackReach ? k - kAttackReach : 0,
                                          tones_.empty() ? std::size_t{0} : tones_.back().last);
    if (!valley) {
        std::size_t quietest = k;
        for (std::size_t j = earliest; j <= k; ++j) {
            if (frames[j].level < frames[quietest].level) quietest = j;
        }
        valley = quietest;
    }
    if (start == ToneStart::PitchChange && frames[*valley].level * kAttackRise > frames[k].level) {
        // Legato: the new pitch took over between the two frames.
        tone.onsetSeconds =
            k > 0 ? 0.5 * (frames[k - 1].seconds + frames[k].seconds) : frames[k].seconds;
    } else {
        tone.onsetSeconds = AttackOnset(frames, *valley, k);
    }
    tones_.push_back(tone);
    recent_[0] = tone.reference;
    recentCount_ = 1;
    gap_ = 0;
}

void ToneSegmenter::Close() {
    tones_.back().closed = true;
    gap_ = 0;
}

void ToneSegmenter::Decide(std::span<const PitchFrame> frames, std::size_t k) {
    const PitchFrame& f = frames[k];
    const bool voiced = Voiced(f);
    const bool open = !tones_.empty() && !tones_.back().closed;
    if (!open) {
        if (voiced && Steady(frames, k, std::nullopt)) {
            Open(frames, k, ToneStart::AfterSilence, std::nullopt);
        }
        return;
    }
    Tone& tone = tones_.back();
    std::array<float, 7> sorted = recent_;
    const float reference = Median(std::span<float>(sorted.data(), recentCount_));
    const bool held = f.pitch > 0 && f.aperiodicity < kHeldAperiodicity &&
                      f.level > std::max(kAbsoluteFloor, kRelativeFloor * peakLevel_);
    // A run an octave away is a new tone, unless it lies an octave below
    // and the sound is about as periodic at the tone's own period: the
    // detector took twice the period for a while (breath, a weak fundamental).
    const bool slip = f.pitch < reference && f.aperiodicityAbove < f.aperiodicity + kSlipMargin;
    if (held && std::abs(Fold(f.pitch, reference) - reference) <= kSameTone &&
        !(std::abs(f.pitch - reference) > kSameTone && !slip && Steady(frames, k, reference))) {
        if (const std::optional<std::size_t> dip = DipIn(frames, tone.last + 1, k)) {
            Close();
            Open(frames, k, ToneStart::Swell, dip);
            return;
        }
        tone.last = k;
        gap_ = 0;
        recent_[recentCount_ < recent_.size() ? recentCount_++ : k % recent_.size()] =
            Fold(f.pitch, reference);
        return;
    }
    if (voiced && Steady(frames, k, reference)) {
        Close();
        Open(frames, k, ToneStart::PitchChange, std::nullopt);
        return;
    }
    if (++gap_ > kMaxGap) Close();
}

}  // namespace kotoriba
