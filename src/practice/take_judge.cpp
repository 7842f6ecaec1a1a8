#include "practice/take_judge.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "practice/tone_segmenter.h"

namespace kotoriba {
namespace {

// How far from its predicted time a note's tone may start: a share of the
// note's length, kept inside these bounds.
constexpr double kReachShare = 0.4;
constexpr double kMinReachMs = 60, kMaxReachMs = 200;
// A tone shorter than this is a blip, not a note.
constexpr double kMinToneMs = 30;
// The pitch of a note is read after its attack and before its release.
constexpr double kAttackTrimMs = 30, kAttackTrimShare = 0.15, kReleaseTrimShare = 0.1;
// A tone an octave below the note is the note when the sound is as periodic
// at the note's own period: the detector took twice the period.
constexpr double kOctaveBelowSlip = 0.3;
// The drift is the median of the last onsets' deviations, kept inside this.
constexpr std::size_t kDriftNotes = 3;
constexpr double kMaxDriftMs = 400;
// A tone that goes on into the next note's time is split there when the
// pitch steps at least this far towards the next note ...
constexpr float kSplitStep = 0.3f;
constexpr std::size_t kStepFrames = 5;
constexpr std::size_t kStepGap = 3;
constexpr float kStepFlatness = 0.3f;
// ... or when the level dips below this share of what it is either side ...
constexpr float kSplitDip = 0.75f;
constexpr std::size_t kDipSide = 12;
// ... or when the sound loses its period for a moment, as it does where a
// tone is cut and started again with another phase: the aperiodicity peaks
// above this and this many times the tone's usual.
constexpr float kSplitBreak = 0.03f;
constexpr float kSplitBreakRatio = 4.0f;
// A note's attack may lie this far before the tone where its pitch settles
// (a breathy start, a scoop into the note), overlap the tone before it a
// little, and come this soon after the attack of the note before. Tones
// this close follow on from one another; one this long, or at the pitch
// the note settles on, is a note, not part of an attack.
constexpr double kMaxAttackMs = 400, kAttackOverlapMs = 30, kAttackLateMs = 30;
constexpr double kMinNoteGapMs = 40, kChainGapMs = 40, kMaxAttackPieceMs = 250;
constexpr double kMinSamePitchPieceMs = 50;
// A scoop into a note may start at the pitch of the note before, in the
// last this many milliseconds of its tone.
constexpr double kScoopMs = 150;
// Sound within this many frames after an attack, at this share of the tone's
// level and louder than at the attack.
constexpr std::size_t kAttackSoundFrames = 5, kScoopFrames = 12;
constexpr float kAttackSoundShare = 0.1f, kAttackSwell = 1.1f, kScoopSwell = 1.5f;
// A start the onsets put this close needs no second pass.
constexpr double kSettledStartMs = 3;

double ReachMs(const ListenNote& note) {
    return std::clamp(kReachShare * note.lengthMs, kMinReachMs, kMaxReachMs);
}

bool SamePitchClass(double pitch, int note) {
    const double d = pitch - note;
    return std::abs(d - 12 * std::round(d / 12)) < 0.5;
}

// The frame nearest a time (frames lie evenly apart: a whole number of
// samples near kFrameSeconds).
std::size_t FrameAt(std::span<const PitchFrame> frames, double seconds) {
    if (frames.size() < 2) return 0;
    const double step = frames[1].seconds - frames[0].seconds;
    const double k = std::round((seconds - frames.front().seconds) / step);
    return static_cast<std::size_t>(std::clamp(k, 0.0, static_cast<double>(frames.size() - 1)));
}

// The median of the voiced frames' pitches in from..to (to excluded) and
// how far they spread; no median for too few.
struct PitchSpread {
    std::optional<float> median;
    float spread = 0;
};
PitchSpread SpreadOf(std::span<const PitchFrame> frames, std::size_t from, std::size_t to) {
    std::array<float, kStepFrames> pitches{};
    std::size_t count = 0;
    for (std::size_t k = from; k < to && k < frames.size() && count < pitches.size(); ++k) {
        if (frames[k].pitch > 0 && frames[k].aperiodicity < 0.35f)
            pitches[count++] = frames[k].pitch;
    }
    if (count + 1 < kStepFrames) return {};
    std::sort(pitches.begin(), pitches.begin() + static_cast<long>(count));
    return {pitches[count / 2], pitches[count - 1] - pitches[0]};
}

float MaxLevel(std::span<const PitchFrame> frames, std::size_t from, std::size_t to) {
    float level = 0;
    for (std::size_t k = from; k < to && k < frames.size(); ++k)
        level = std::max(level, frames[k].level);
    return level;
}

// The frame in lo..hi where the pitch steps furthest (at least kSplitStep)
// in direction, to within a semitone of note: the medians either side of a
// few frames where the old pitch gives way, each side flat, as a step is
// and the slope of a vibrato is not.
std::optional<std::size_t> StepIn(std::span<const PitchFrame> frames, std::size_t lo,
                                  std::size_t hi, int direction, int note) {
    std::optional<std::size_t> split;
    float bestStep = kSplitStep;
    for (std::size_t k = lo; k <= hi; ++k) {
        const PitchSpread before = SpreadOf(frames, k - kStepGap - kStepFrames, k - kStepGap);
        const PitchSpread after = SpreadOf(frames, k + kStepGap, k + kStepGap + kStepFrames);
        if (!before.median || !after.median) continue;
        const float step = (*after.median - *before.median) * static_cast<float>(direction);
        const float flat = kStepFlatness * step;
        if (step > bestStep && before.spread < flat && after.spread < flat &&
            std::abs(*after.median - static_cast<float>(note)) < 1.0f) {
            bestStep = step;
            split = k;
        }
    }
    return split;
}

// The frame in lo..hi where the tone loses its period most, well beyond its usual.
std::optional<std::size_t> BreakIn(std::span<const PitchFrame> frames, const Tone& tone,
                                   std::size_t lo, std::size_t hi) {
    std::vector<float> usual;
    for (std::size_t k = tone.first; k <= tone.last; ++k) usual.push_back(frames[k].aperiodicity);
    std::nth_element(usual.begin(), usual.begin() + static_cast<long>(usual.size() / 2),
                     usual.end());
    float highest = std::max(kSplitBreak, kSplitBreakRatio * usual[usual.size() / 2]);
    std::optional<std::size_t> cut;
    for (std::size_t k = lo; k <= hi; ++k) {
        const float a = frames[k].aperiodicity;
        if (a > highest && a >= frames[k - 1].aperiodicity && a >= frames[k + 1].aperiodicity) {
            highest = a;
            cut = k;
        }
    }
    return cut;
}

// The frame in lo..hi where the level dips deepest below what it is either side.
std::optional<std::size_t> SwellIn(std::span<const PitchFrame> frames, std::size_t lo,
                                   std::size_t hi) {
    std::optional<std::size_t> valley;
    float deepest = kSplitDip;
    for (std::size_t k = std::max(lo, kDipSide); k <= hi; ++k) {
        const float side =
            std::min(MaxLevel(frames, k - kDipSide, k), MaxLevel(frames, k + 1, k + 1 + kDipSide));
        if (side <= 0 || frames[k].level / side >= deepest) continue;
        deepest = frames[k].level / side;
        valley = k;
    }
    return valley;
}

// The notes heard at their own pitch.
std::size_t NotesHeard(const std::vector<JudgedNote>& notes) {
    return static_cast<std::size_t>(std::count_if(
        notes.begin(), notes.end(),
        [](const JudgedNote& note) { return note.heard && *note.heard == note.score.note; }));
}

}  // namespace

Verdict VerdictOf(std::optional<double> cents, int heard, int note, double inTuneCents) {
    if (!cents) return Verdict::Missed;
    if (heard != note) return Verdict::WrongNote;
    if (*cents < -inTuneCents) return Verdict::Flat;
    if (*cents > inTuneCents) return Verdict::Sharp;
    return Verdict::InTune;
}

class TakeJudge::Impl {
  public:
    Impl(std::vector<ListenNote> notes, JudgeSettings settings, Alignment alignment)
        : notes_(std::move(notes)), settings_(settings), alignment_(alignment) {}

    std::vector<JudgedNote> Update(const PitchTrack& track, bool final) {
        const std::span<const PitchFrame> frames = track.frames;
        attacks_ = track.attacks;
        segmenter_.Advance(frames, final);
        std::vector<JudgedNote> judged;
        const std::size_t decided = segmenter_.DecidedFrames();
        const double decidedMs =
            decided > 0 && decided <= frames.size() ? frames[decided - 1].seconds * 1000 : 0;
        while (next_ < notes_.size()) {
            const ListenNote& note = notes_[next_];
            const double end = PredictedMs(note) + note.lengthMs * alignment_.tempoScale +
                               ReachMs(note) + kDipSide * kFrameSeconds * 1000;
            if (!final && decidedMs < end) break;
            judged.push_back(Judge(frames, note));
            ++next_;
        }
        return judged;
    }

    std::optional<ListenNote> NoteAt(double ms) const {
        const double songMs = (ms - alignment_.songStartMs - drift_) / alignment_.tempoScale;
        auto after =
            std::upper_bound(notes_.begin(), notes_.end(), songMs,
                             [](double t, const ListenNote& note) { return t < note.startMs; });
        if (after == notes_.begin()) return std::nullopt;
        const ListenNote& note = *(after - 1);
        if (songMs > note.startMs + note.lengthMs) return std::nullopt;
        return note;
    }

    std::size_t JudgedCount() const { return next_; }
    const std::vector<ListenNote>& Notes() const { return notes_; }

  private:
    // A tone as a candidate for a note: a whole tone of the segmenter or the
    // rest of the tone the note before had.
    struct Candidate {
        Tone tone;
        std::size_t index;
        double attackMs = 0;  // when its note's attack began
    };

    double ExpectedMs(const ListenNote& note) const {
        return alignment_.songStartMs + note.startMs;
    }
    double PredictedMs(const ListenNote& note) const {
        return alignment_.songStartMs + note.startMs * alignment_.tempoScale + drift_;
    }
    double LengthMs(const ListenNote& note) const { return note.lengthMs * alignment_.tempoScale; }

    JudgedNote Judge(std::span<const PitchFrame> frames, const ListenNote& note) {
        JudgedNote result;
        result.score = note;
        result.expectedMs = ExpectedMs(note);
        const std::optional<Candidate> chosen = ChooseTone(frames, note);
        previousPitch_.reset();
        if (!chosen) return result;
        const Tone& tone = chosen->tone;
        const double onsetMs = tone.onsetSeconds * 1000;
        const double attackMs = chosen->attackMs;
        const double endMs =
            std::min(frames[tone.last].seconds * 1000, PredictedMs(note) + LengthMs(note));
        const double lengthMs = endMs - onsetMs;
        const double from = onsetMs + std::max(std::min(kAttackTrimMs, 0.3 * lengthMs),
                                               kAttackTrimShare * lengthMs);
        const double to = endMs - kReleaseTrimShare * lengthMs;
        std::optional<TonePitch> pitch = PitchOfTone(frames, tone, from / 1000, to / 1000);
        if (!pitch) pitch = PitchOfTone(frames, tone, onsetMs / 1000, endMs / 1000);
        if (!pitch) return result;
        double heard = pitch->pitch;
        if (std::abs(heard + 12 - note.note) < 0.5 && OctaveBelowIsSlip(frames, tone)) heard += 12;
        used_ = *chosen;
        previousPitch_ = heard;
        result.heard = static_cast<int>(std::lround(heard));
        result.cents = (heard - note.note) * 100;
        result.onsetMs = attackMs;
        lastAttackMs_ = attackMs;
        result.verdict = VerdictOf(result.cents, *result.heard, note.note, settings_.inTuneCents);
        TrackDrift(attackMs - (PredictedMs(note) - drift_));
        return result;
    }

    // The tone the note was played with: of those that start near its time
    // (after the tone of the note before, or the rest of that tone where it
    // steps or swells again), the one at the note's pitch nearest its time,
    // else the one that covers most of its time.
    std::optional<Candidate> ChooseTone(std::span<const PitchFrame> frames,
                                        const ListenNote& note) const {
        const double predicted = PredictedMs(note);
        const double length = LengthMs(note);
        const double reach = ReachMs(note);
        const std::vector<Tone>& tones = segmenter_.Tones();
        std::vector<Candidate> candidates;
        if (used_) {
            if (std::optional<Tone> rest = RestOfTone(frames, used_->tone, note)) {
                candidates.push_back({*rest, used_->index, rest->onsetSeconds * 1000});
            }
        }
        for (std::size_t i = used_ ? used_->index + 1 : 0; i < tones.size(); ++i) {
            // A tone's attack may lie well before it: look that far on.
            if (tones[i].onsetSeconds * 1000 > predicted + reach + kMaxAttackMs) break;
            if (LeadsIntoLongerTone(frames, i, predicted + 0.5 * length)) continue;
            const double attack = AttackMs(frames, i, predicted - reach);
            if (attack <= predicted + reach) candidates.push_back({tones[i], i, attack});
        }
        std::optional<Candidate> best;
        double bestScore = 0;
        for (const Candidate& candidate : candidates) {
            // The note sounds from the attack; its pitch is the tone's own.
            const Tone& tone = candidate.tone;
            const double onset = candidate.attackMs;
            const double start = tone.onsetSeconds * 1000;
            const double end = frames[tone.last].seconds * 1000;
            if (end - start < kMinToneMs) continue;
            const double overlap = std::min(end, predicted + length) - std::max(onset, predicted);
            if (overlap <= std::min(kMinToneMs, 0.3 * length)) continue;
            if (onset < predicted - reach && end < predicted + 0.5 * length) continue;
            const std::optional<TonePitch> pitch =
                PitchOfTone(frames, tone, start / 1000, std::min(end, predicted + length) / 1000);
            if (!pitch) continue;
            const bool matches = SamePitchClass(pitch->pitch, note.note);
            const double distance = std::abs(onset - predicted) / reach;
            const double own = std::min(end, predicted + length) - std::max(start, predicted);
            const double cover = std::clamp(own / length, 0.0, 1.0);
            const double score = (matches ? 2.0 : 1.0) + cover - 0.5 * std::min(distance, 1.5);
            if (!best || score > bestScore) {
                best = candidate;
                bestScore = score;
            }
        }
        return best;
    }

    // Whether tone i is only the start of a longer tone that follows it at
    // once (through other such pieces), at another pitch, before byMs: a
    // scoop into the note (FluidSynth's shakuhachi starts two semitones
    // above). Taken as a note of its own, it would name a note played a
    // semitone low as the note written.
    bool LeadsIntoLongerTone(std::span<const PitchFrame> frames, std::size_t i, double byMs) const {
        const std::vector<Tone>& tones = segmenter_.Tones();
        const Tone& piece = tones[i];
        const double pieceMs = piece.Seconds(frames) * 1000;
        if (pieceMs > kMaxAttackPieceMs) return false;
        for (std::size_t j = i + 1; j < tones.size(); ++j) {
            const Tone& next = tones[j];
            const double gapMs = (next.onsetSeconds - frames[tones[j - 1].last].seconds) * 1000;
            if (gapMs > kChainGapMs || next.onsetSeconds * 1000 >= byMs) return false;
            const double nextMs = next.Seconds(frames) * 1000;
            if (nextMs > pieceMs && !SamePitch(frames, piece, next)) return true;
            if (nextMs > kMaxAttackPieceMs) return false;
        }
        return false;
    }

    // The part of the last note's tone that this note starts, when the tone
    // goes on into its time: where the pitch steps towards it (a legato step
    // the segmenter took for a bend), where the sound breaks or dips and
    // swells again (a note played again without a clear break), or, for the
    // same note held on without any of these, at its predicted time.
    std::optional<Tone> RestOfTone(std::span<const PitchFrame> frames, const Tone& tone,
                                   const ListenNote& note) const {
        const double predicted = PredictedMs(note) / 1000;
        const double reach = ReachMs(note) / 1000;
        if (frames[tone.last].seconds < predicted + 0.3 * LengthMs(note) / 1000)
            return std::nullopt;
        constexpr std::size_t kSide = kStepGap + kStepFrames;
        const std::size_t lo = std::max(tone.first + kSide + 1, FrameAt(frames, predicted - reach));
        const std::size_t hi =
            std::min(tone.last > kSide ? tone.last - kSide : 0, FrameAt(frames, predicted + reach));
        if (lo >= hi) return std::nullopt;
        // Towards the note from what was heard before it.
        const double from = previousPitch_.value_or(note.note);
        const int direction = note.note > from + 0.5 ? 1 : note.note < from - 0.5 ? -1 : 0;
        Tone rest = tone;
        if (const std::optional<std::size_t> step =
                direction != 0 ? StepIn(frames, lo, hi, direction, note.note) : std::nullopt) {
            rest.first = *step;
            rest.onsetSeconds = frames[*step].seconds;
        } else if (direction != 0) {
            return std::nullopt;
        } else if (const std::optional<std::size_t> cut = BreakIn(frames, tone, lo, hi)) {
            rest.first = *cut;
            rest.onsetSeconds = frames[*cut].seconds;
        } else if (const std::optional<std::size_t> valley = SwellIn(frames, lo, hi)) {
            rest.first = *valley;
            rest.onsetSeconds = AttackOnset(frames, *valley, std::min(*valley + 2, tone.last));
        } else {
            rest.first = FrameAt(frames, predicted);
            rest.onsetSeconds = predicted;
        }
        rest.start = ToneStart::PitchChange;
        const std::size_t after = rest.first + kStepGap;
        if (const std::optional<float> pitch =
                SpreadOf(frames, after, after + kStepFrames).median) {
            rest.reference = *pitch;
        }
        return rest;
    }

    // When the attack of tone i began: where the run of tones that leads
    // into it without a break began (a breathy start, a scoop into the
    // pitch), or the earliest attack the onset detector marked in that time,
    // whichever came first; never long before tone i, nor before the tone
    // of the note before ended, except where the note is due (a scoop that
    // starts at the pitch before).
    double AttackMs(std::span<const PitchFrame> frames, std::size_t i, double dueMs) const {
        const std::vector<Tone>& tones = segmenter_.Tones();
        const double toneMs = tones[i].onsetSeconds * 1000;
        double from = toneMs - kMaxAttackMs;
        if (used_) {
            const double usedEnd = frames[used_->tone.last].seconds * 1000;
            from = std::max(
                from, std::min(usedEnd - kAttackOverlapMs, std::max(dueMs, usedEnd - kScoopMs)));
        }
        if (lastAttackMs_) from = std::max(from, *lastAttackMs_ + kMinNoteGapMs);
        double attack = toneMs;
        const std::size_t stop = used_ ? used_->index + 1 : 0;
        std::size_t chain = i;
        for (; chain > stop; --chain) {
            const Tone& before = tones[chain - 1];
            const double endMs = frames[before.last].seconds * 1000;
            const double gap = tones[chain].onsetSeconds * 1000 - endMs;
            const double piece = endMs - before.onsetSeconds * 1000;
            // A piece at the tone's own pitch is a note of its own, unless it
            // is too short for one (a sound that starts at its pitch and
            // rises before it falls into it).
            const bool samePitch =
                piece >= kMinSamePitchPieceMs && SamePitch(frames, before, tones[i]);
            if (gap > kChainGapMs || piece > kMaxAttackPieceMs || samePitch ||
                before.onsetSeconds * 1000 < from) {
                break;
            }
            attack = before.onsetSeconds * 1000;
        }
        // The detector's attacks count from where the tone before the run ended.
        if (chain > 0) {
            double before = frames[tones[chain - 1].last].seconds * 1000 - kAttackOverlapMs;
            if (used_ && chain - 1 == used_->index) {
                before = std::min(before, std::max(dueMs, before - kScoopMs));
            }
            from = std::max(from, before);
        }
        // An attack counts where sound swells after it: the detector also
        // marks the end of a note that falls silent or fades. One inside the
        // tone of the note before must swell clearly.
        const float toneLevel = frames[(tones[i].first + tones[i].last) / 2].level;
        const double usedEnd = used_ ? frames[used_->tone.last].seconds * 1000 : -1e300;
        for (auto a = std::lower_bound(attacks_.begin(), attacks_.end(), from / 1000);
             a != attacks_.end() && *a * 1000 <= toneMs + kAttackLateMs; ++a) {
            const std::size_t k = FrameAt(frames, *a);
            const bool inside = *a * 1000 < usedEnd - kAttackOverlapMs;
            const float after =
                MaxLevel(frames, k + 1, k + 1 + (inside ? kScoopFrames : kAttackSoundFrames));
            const float swell = inside ? kScoopSwell : kAttackSwell;
            if (after >= kAttackSoundShare * toneLevel && after >= swell * frames[k].level) {
                attack = std::min(attack, *a * 1000);
                break;
            }
        }
        return attack;
    }

    static bool SamePitch(std::span<const PitchFrame> frames, const Tone& a, const Tone& b) {
        const auto whole = [&frames](const Tone& t) {
            return PitchOfTone(frames, t, t.onsetSeconds, frames[t.last].seconds);
        };
        const std::optional<TonePitch> pa = whole(a), pb = whole(b);
        return pa && pb && std::abs(pa->pitch - pb->pitch) < 0.5;
    }

    bool OctaveBelowIsSlip(std::span<const PitchFrame> frames, const Tone& tone) const {
        std::vector<float> above;
        for (std::size_t k = tone.first; k <= tone.last; ++k) {
            if (frames[k].pitch > 0) above.push_back(frames[k].aperiodicityAbove);
        }
        if (above.empty()) return false;
        std::nth_element(above.begin(), above.begin() + static_cast<long>(above.size() / 2),
                         above.end());
        return above[above.size() / 2] < kOctaveBelowSlip;
    }

    void TrackDrift(double deviationMs) {
        deviations_[deviationCount_++ % kDriftNotes] = deviationMs;
        const std::size_t n = std::min(deviationCount_, kDriftNotes);
        std::array<double, kDriftNotes> sorted = deviations_;
        std::sort(sorted.begin(), sorted.begin() + static_cast<long>(n));
        const double median = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
        drift_ = std::clamp(median, -kMaxDriftMs, kMaxDriftMs);
    }

    std::vector<ListenNote> notes_;
    JudgeSettings settings_;
    Alignment alignment_;
    ToneSegmenter segmenter_;
    std::size_t next_ = 0;
    std::optional<Candidate> used_;        // the tone (or the part of one) the last heard note took
    std::optional<double> previousPitch_;  // of the note before, when it was heard
    std::optional<double> lastAttackMs_;   // of the last note heard
    std::span<const double> attacks_;      // the track's, as of the last update
    double drift_ = 0;
    std::array<double, kDriftNotes> deviations_{};
    std::size_t deviationCount_ = 0;
};

TakeJudge::TakeJudge(std::vector<ListenNote> notes, JudgeSettings settings, Alignment alignment)
    : impl_(std::make_unique<Impl>(std::move(notes), settings, alignment)) {}
TakeJudge::~TakeJudge() = default;

std::vector<JudgedNote> TakeJudge::Update(const PitchTrack& track) {
    return impl_->Update(track, false);
}
std::vector<JudgedNote> TakeJudge::Finish(const PitchTrack& track) {
    return impl_->Update(track, true);
}
std::optional<ListenNote> TakeJudge::NoteAt(double ms) const { return impl_->NoteAt(ms); }
std::size_t TakeJudge::JudgedCount() const { return impl_->JudgedCount(); }
const std::vector<ListenNote>& TakeJudge::Notes() const { return impl_->Notes(); }

TakeJudgement JudgeTake(const PitchTrack& track, const std::vector<ListenNote>& notes,
                        const JudgeSettings& settings) {
    TakeJudgement judgement;
    judgement.alignment = AlignTake(track.frames, notes, settings.maxLeadSeconds);
    judgement.notes = TakeJudge(notes, settings, judgement.alignment).Finish(track);
    // The alignment's grid and the gaps between tones leave the start a little
    // off: the player's own timing, the median onset against the prediction,
    // sets it.
    std::vector<double> deviations;
    for (const JudgedNote& note : judgement.notes) {
        if (note.onsetMs && note.verdict != Verdict::WrongNote) {
            const double predicted = judgement.alignment.songStartMs +
                                     note.score.startMs * judgement.alignment.tempoScale;
            deviations.push_back(*note.onsetMs - predicted);
        }
    }
    if (deviations.empty()) return judgement;
    std::nth_element(deviations.begin(),
                     deviations.begin() + static_cast<long>(deviations.size() / 2),
                     deviations.end());
    const double median = deviations[deviations.size() / 2];
    if (std::abs(median) < kSettledStartMs) return judgement;
    // Onsets taken from the wrong tones can move the start by a note or
    // more: the new start stands only where it hears as many notes.
    Alignment moved = judgement.alignment;
    moved.songStartMs += median;
    std::vector<JudgedNote> again = TakeJudge(notes, settings, moved).Finish(track);
    if (NotesHeard(again) < NotesHeard(judgement.notes)) return judgement;
    judgement.alignment = moved;
    judgement.notes = std::move(again);
    return judgement;
}

PitchRange PitchRangeOf(const std::vector<ListenNote>& notes) {
    int low = 127, high = 0;
    for (const ListenNote& note : notes) {
        low = std::min(low, note.note);
        high = std::max(high, note.note);
    }
    return PitchRangeForNotes(low, high);
}

TakeJudgement ListenToTake(const AudioClip& clip, const std::vector<ListenNote>& notes,
                           const JudgeSettings& settings) {
    return JudgeTake(TrackPitch(clip.samples, clip.sampleRate, PitchRangeOf(notes)), notes,
                     settings);
}

}  // namespace kotoriba
