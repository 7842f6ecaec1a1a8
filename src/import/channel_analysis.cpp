/*
 * Guesses which part each MIDI channel plays: melody, bass, accompaniment or rhythm. Run first
 * walks the track's events to count notes, overlaps, intervals, lengths and registers per channel,
 * then turns the counts into roles in eight ordered steps. Each step reads the roles and counters
 * left by the ones before it, so their order decides the outcome. Rhythm parts found during the
 * walk are marked before the first step, which keeps them out of the early choices. Roles and
 * several counters carry over between runs, so each track needs a fresh object.
 */
#include "import/channel_analysis.h"

#include <algorithm>
#include <vector>

namespace kotoriba {
namespace {

constexpr std::int32_t kLowRegisterTop = 48;  // notes below it count as low
constexpr std::int32_t kLeap = 5;             // semitones from which an interval is a leap
constexpr std::int64_t kPolyNotesCap = 1 << 28;

// General MIDI programs (counted from 0) that can carry chords: every melodic
// program except the bells, the guitar harmonics and effects, the basses, the
// timpani and the sound effects that cannot hold a pitch.
bool IsChordProgram(std::int32_t p) {
    if (p < 0 || p > 111) return false;
    if (p == 14 || (p >= 31 && p <= 39) || p == 47) return false;
    if ((p >= 90 && p <= 92) || p == 99 || (p >= 101 && p <= 103)) return false;
    return true;
}

// Chord programs without the glockenspiel (9), muted guitar (28) and pizzicato (45).
bool IsMelodyProgram(std::int32_t p) { return IsChordProgram(p) && p != 9 && p != 28 && p != 45; }

// Adds back programs 32 to 39, which the chord and melody tests refuse.
bool IsBassProgram(std::int32_t p) { return IsMelodyProgram(p) || (p >= 32 && p <= 39); }

// The channel check also keeps every index into the per-channel arrays in range.
bool IsSoundingNote(const MidiEvent& e) {
    return e.kind == EventKind::Note && e.velocity > 0 && e.channel >= 0 &&
           e.channel < kChannelCount;
}

// The channel a GS "Use For Rhythm Part" message (F0 len 41 10 42 12 40 p 15 ...)
// turns into a rhythm part, or -1. Part addresses 0x11..0x19 are channels 0..8
// and 0x1A..0x1F channels 10..15 (0x10 is channel 9, a rhythm part anyway).
int GsRhythmPartChannel(const MidiEvent& e) {
    // Nine bytes are the least that the checks below read, up to index 8.
    if (e.kind != EventKind::SysEx || e.length < 9 || !e.HasData()) return -1;
    const std::uint8_t* d = e.Data();
    if (d[0] != 0xF0 || d[2] != 0x41 || d[3] != 0x10 || d[4] != 0x42 || d[5] != 0x12 ||
        d[6] != 0x40 || d[8] != 0x15) {
        return -1;
    }
    const int p = d[7];
    if (p >= 0x11 && p <= 0x19) return p - 0x11;
    if (p >= 0x1A && p <= 0x1F) return p - 0x10;
    return -1;
}

}  // namespace

ChannelAnalysis::ChannelAnalysis() {
    role.fill(ChannelRole::None);
    role[kDrumChannel] = ChannelRole::Rhythm;
}

// Returns the lowest melody channel, or 0 when there is none, so 0 alone does not prove that a
// melody was found.
int ChannelAnalysis::MelodyChannel() const {
    for (int c = 0; c < kChannelCount; ++c) {
        if (role[c] == ChannelRole::Melody) return c;
    }
    return 0;
}

void ChannelAnalysis::Run(const MidiTrack& track, std::int32_t res) {
    GatherStatistics(track, res);
    AssignRoles();
}

void ChannelAnalysis::GatherStatistics(const MidiTrack& track, std::int32_t res) {
    const std::span<const MidiEvent> events = track.Events();
    PerChannel lastNote{};
    polyNotes.fill(0);
    monoNotes.fill(0);
    hasNotes.fill(0);

    // Absolute start of every sounding note, per channel in list order (times never
    // decrease along the list), so that counting the notes that start before a
    // note ends is a binary search instead of a walk.
    std::array<std::vector<std::int64_t>, kChannelCount> starts;
    std::int64_t tick = 0;
    std::int64_t endTick = 0;
    for (const MidiEvent& e : events) {
        tick += e.delta;
        endTick = std::max(endTick, tick);
        // A note may outlast the last event, so its end counts towards the length of the piece.
        if (e.kind == EventKind::Note) endTick = std::max(endTick, tick + e.duration);
        if (IsSoundingNote(e)) starts[e.channel].push_back(tick);
    }

    // With res 480, lengths 1 to 95 are very short, 96 to 239 short and 240 or more long; a zero
    // length falls in no class.
    const std::int32_t veryShortLimit = res / 5;
    const std::int32_t shortLimit = res / 2;
    std::array<std::size_t, kChannelCount> index{};
    tick = 0;
    for (const MidiEvent& e : events) {
        tick += e.delta;
        // The message may stand anywhere in the track and still marks the channel as a whole,
        // because roles are assigned only after this walk.
        if (const int part = GsRhythmPartChannel(e); part >= 0) role[part] = ChannelRole::Rhythm;
        if (e.kind == EventKind::ProgramChange && e.channel >= 0 && e.channel < kChannelCount) {
            // The last program change wins and stands for all the channel's notes.
            program[e.channel] = e.value;
        }
        if (!IsSoundingNote(e)) continue;
        const int c = e.channel;
        hasNotes[c] = 1;
        // 0 means no earlier note, so the first note of a channel is neither a step nor a leap.
        // From 60, a move to 64 is a step and one to 65 a leap; a repeated note is a step.
        if (lastNote[c] != 0) {
            const std::int32_t interval = e.note - lastNote[c];
            if (interval >= kLeap || interval <= -kLeap) {
                ++leaps[c];
            } else {
                ++steps[c];
            }
        }
        lastNote[c] = e.note;

        // Later-listed notes of the channel whose start lies before this note's end.
        const std::vector<std::int64_t>& s = starts[c];
        // Matches this note to its entry in starts, which holds only if both walks filter with
        // IsSoundingNote.
        const std::size_t self = index[c]++;
        const auto end = std::lower_bound(s.begin(), s.end(), tick + e.duration);
        // Counts overlaps, not notes: a triad struck together gives 2, 1 and 0, so polyNotes grows
        // by 3 and monoNotes by 1. A note of zero length can come out at -1, hence the floor.
        const std::int64_t overlapping =
            std::max<std::int64_t>(0, (end - s.begin()) - static_cast<std::int64_t>(self) - 1);
        if (overlapping > 0) {
            // Saturates far above any real file, so that the ratios below cannot overflow.
            polyNotes[c] = static_cast<std::int32_t>(
                std::min<std::int64_t>(polyNotes[c] + overlapping, kPolyNotesCap));
        } else {
            // The last note listed on a channel has none after it and lands here, so a sounding
            // channel has at least 1 in monoNotes.
            ++monoNotes[c];
        }

        if (e.duration != 0) {
            if (e.duration < veryShortLimit) {
                ++veryShortNotes[c];
            } else if (e.duration < shortLimit) {
                ++shortNotes[c];
            } else {
                ++longNotes[c];
            }
        }
        if (e.note < kLowRegisterTop) {
            ++lowNotes[c];
        } else {
            ++highNotes[c];
        }
    }

    soundingChannels = 0;
    for (int c = 0; c < kChannelCount; ++c) soundingChannels += hasNotes[c];
    // Takes a measure as four quarters and rounds up: with res 480 a measure is 1920 ticks, and an
    // end at 2000 gives 2 measures. The floor of 1 on res prevents a division by zero.
    const std::int64_t measureTicks = 4 * static_cast<std::int64_t>(std::max<std::int32_t>(res, 1));
    measureEstimate = static_cast<std::int32_t>(
        std::min<std::int64_t>((endTick + measureTicks - 1) / measureTicks, 0x7FFFFFFF));
    melodyCount = 0;
    bassCount = 0;
    accompanimentCount = 0;
}

// Needs more than ten low notes per high one, so 2 high notes call for at least 21 low ones;
// overlaps are held to the same ratio against monoNotes.
bool ChannelAnalysis::BassLike(int c) const {
    return IsBassProgram(program[c]) && 10 * highNotes[c] < lowNotes[c] &&
           10 * static_cast<std::int64_t>(polyNotes[c]) < monoNotes[c];
}

bool ChannelAnalysis::MelodyLike(int c) const {
    return 6 * static_cast<std::int64_t>(polyNotes[c]) < monoNotes[c] &&
           role[c] != ChannelRole::Bass && 3 * lowNotes[c] < highNotes[c] &&
           IsMelodyProgram(program[c]) && role[c] != ChannelRole::Rhythm;
}

// Two ways to pass. A clearly high channel passes if it has more notes than every other channel
// but the drum channel (a tie fails) or more overlaps than monoNotes. Otherwise it needs more
// low-to-high balance on the high side, over four notes a measure and overlaps above a third of
// monoNotes.
bool ChannelAnalysis::AccompanimentLike(int c) const {
    if (!IsChordProgram(program[c]) || role[c] == ChannelRole::Melody) return false;
    if (2 * lowNotes[c] < highNotes[c]) {
        bool mostNotes = true;
        for (int d = 0; d < kChannelCount; ++d) {
            if (d != c && d != kDrumChannel && Notes(d) >= Notes(c)) mostNotes = false;
        }
        if (mostNotes || polyNotes[c] > monoNotes[c]) return true;
    }
    return lowNotes[c] < highNotes[c] &&
           static_cast<std::int64_t>(Notes(c)) > 4 * static_cast<std::int64_t>(measureEstimate) &&
           3 * static_cast<std::int64_t>(polyNotes[c]) > monoNotes[c];
}

// Tells whether c should take the melody slot of d. A channel without steps loses, which also
// keeps the divisions below from dividing by zero.
bool ChannelAnalysis::MoreMelodic(int c, int d) const {
    if (2 * veryShortNotes[c] < shortNotes[d] + veryShortNotes[d]) return false;
    if (steps[c] == 0) return false;
    if (steps[d] == 0) return true;
    // The quotients are whole numbers: 3 leaps to 10 steps and 9 to 10 both give 0 and tie, while
    // 12 to 10 gives 1. Besides fewer leaps per step, c needs more intervals in total.
    return leaps[c] / steps[c] < leaps[d] / steps[d] && leaps[d] + steps[d] < leaps[c] + steps[c];
}

// A larger n is stricter: at 10, 2 high notes need 21 low ones, at 1 only 3.
bool ChannelAnalysis::BassCandidate(int c, std::int32_t n) const {
    return hasNotes[c] && role[c] != ChannelRole::Rhythm && c != kDrumChannel &&
           lowNotes[c] > static_cast<std::int64_t>(n) * highNotes[c] &&
           static_cast<std::int64_t>(n) * polyNotes[c] < monoNotes[c] &&
           role[c] == ChannelRole::None;
}

bool ChannelAnalysis::Monophonic(int c) const {
    return hasNotes[c] && role[c] != ChannelRole::Rhythm && polyNotes[c] < monoNotes[c] &&
           role[c] == ChannelRole::None;
}

// The limit on melodyCount stops the fallback loop from adding a fourth candidate.
bool ChannelAnalysis::Busy(int c) const {
    return polyNotes[c] < 2 * static_cast<std::int64_t>(monoNotes[c]) &&
           IsMelodyProgram(program[c]) &&
           static_cast<std::int64_t>(Notes(c)) > 2 * static_cast<std::int64_t>(measureEstimate) &&
           melodyCount < 3;
}

// Callers check that melodyCount is below 3 first. Step 5 relies on every melody channel being
// listed in candidates.
void ChannelAnalysis::AddMelodyCandidate(int c) {
    role[c] = ChannelRole::Melody;
    candidates[melodyCount] = c;
    ++melodyCount;
}

void ChannelAnalysis::AssignRoles() {
    // 1. First pass over the sounding channels.
    for (int c = 0; c < kChannelCount; ++c) {
        if (!hasNotes[c] || role[c] == ChannelRole::Rhythm) continue;
        // Bass is tried first because MelodyLike refuses a channel that is already bass.
        if (BassLike(c)) {
            role[c] = ChannelRole::Bass;
            ++bassCount;
        }
        if (MelodyLike(c)) {
            if (melodyCount < 3) {
                AddMelodyCandidate(c);
            } else {
                // There is no break, so c takes the slot of each candidate it beats and may fill
                // several. A beaten channel goes back to None, where only the later steps can pick
                // it up.
                for (int k = 0; k < 3; ++k) {
                    if (MoreMelodic(c, candidates[k])) {
                        role[c] = ChannelRole::Melody;
                        role[candidates[k]] = ChannelRole::None;
                        candidates[k] = c;
                    }
                }
            }
        }
        // A bass from above cannot pass, as both ways in need more high notes than low ones.
        if (AccompanimentLike(c)) {
            role[c] = ChannelRole::Accompaniment;
            ++accompanimentCount;
        }
    }

    // 2. Bass fallback: the channel that lies lowest by the strictest ratio, else the
    // first monophonic one.
    if (bassCount == 0) {
        // Loosens the ratio until a channel fits. With 30 low notes, 4 high ones and no overlaps,
        // a channel first fits at n = 7, since 28 is below 30; on a tie the lowest channel wins.
        for (std::int32_t n = 10; n >= 1 && bassCount == 0; --n) {
            for (int c = 0; c < kChannelCount; ++c) {
                if (BassCandidate(c, n)) {
                    role[c] = ChannelRole::Bass;
                    ++bassCount;
                    break;
                }
            }
        }
        for (int c = 0; c < kChannelCount && bassCount == 0; ++c) {
            if (Monophonic(c)) {
                role[c] = ChannelRole::Bass;
                ++bassCount;
            }
        }
    }

    // 3. Melody fallback: channel 0 when it is busy enough, else any busy channel.
    if (role[0] == ChannelRole::None && melodyCount < 3 &&
        static_cast<std::int64_t>(Notes(0)) > 2 * static_cast<std::int64_t>(measureEstimate) &&
        IsMelodyProgram(program[0])) {
        // This can add to candidates from step 1, and unlike Busy it does not look at overlaps.
        AddMelodyCandidate(0);
    }
    if (melodyCount == 0) {
        for (int c = 0; c < kChannelCount; ++c) {
            if (!Busy(c)) continue;
            if (role[c] == ChannelRole::None) {
                AddMelodyCandidate(c);
            } else if (role[c] == ChannelRole::Accompaniment && accompanimentCount >= 2 &&
                       (static_cast<std::int64_t>(Notes(c)) <
                            8 * static_cast<std::int64_t>(measureEstimate) ||
                        soundingChannels == 2)) {
                // At least two accompaniments were required, so one remains after this.
                AddMelodyCandidate(c);
                --accompanimentCount;
            }
        }
    }

    // 4. Accompaniment fallback: chord-capable channels, unless another free channel
    // overlaps its notes more.
    if (accompanimentCount == 0) {
        for (int c = 0; c < kChannelCount; ++c) {
            if (!IsChordProgram(program[c]) || role[c] != ChannelRole::None) continue;
            bool outdone = false;
            for (int d = 0; d < kChannelCount && !outdone; ++d) {
                if (d == kDrumChannel || d == c || role[d] != ChannelRole::None) continue;
                // Zero here means a silent channel, which cannot compete and would divide by zero.
                if (monoNotes[d] == 0 || monoNotes[c] == 0) continue;
                // Whole-number quotients again: 5 overlaps to 10 gives 0 and loses to 12 to 10,
                // which gives 1.
                outdone = polyNotes[c] / monoNotes[c] < polyNotes[d] / monoNotes[d];
            }
            if (!outdone) {
                role[c] = ChannelRole::Accompaniment;
                ++accompanimentCount;
            }
        }
    }

    // 5. Best melody: the candidate with the most notes shorter than an eighth.
    int b = 0;
    // Starts from the lowest melody channel, which keeps its place on a tie.
    for (int c = 0; c < kChannelCount; ++c) {
        if (role[c] == ChannelRole::Melody) {
            b = c;
            break;
        }
    }
    for (int c = 0; c < kChannelCount; ++c) {
        if (role[c] != ChannelRole::Melody) continue;
        // The second test bars a challenger made almost wholly of very short notes: 4 short and 20
        // very short fail, 4 and 19 pass.
        if (shortNotes[c] + veryShortNotes[c] > shortNotes[b] + veryShortNotes[b] &&
            5 * static_cast<std::int64_t>(shortNotes[c]) > veryShortNotes[c]) {
            b = c;
        }
    }
    // All candidates are demoted first and the winner is raised again below; the others stay
    // FormerMelody, so step 6 passes them by.
    for (int k = 0; k < melodyCount; ++k) {
        if (role[candidates[k]] == ChannelRole::Melody) {
            role[candidates[k]] = ChannelRole::FormerMelody;
        }
    }
    // Without candidates b is still 0, and channel 0 must keep its role.
    if (melodyCount > 0) role[b] = ChannelRole::Melody;

    // 6. Remaining chord-capable channels with more notes than measures accompany.
    for (int c = 0; c < kChannelCount; ++c) {
        if (role[c] == ChannelRole::None && measureEstimate < Notes(c) &&
            IsChordProgram(program[c])) {
            role[c] = ChannelRole::Accompaniment;
        }
    }

    // 7. Without any bass or accompaniment, every other sounding channel accompanies.
    bool hasSupport = false;
    // Looks at the roles afresh: step 6 does not raise accompanimentCount, and step 4 can give a
    // silent channel the accompaniment role.
    for (int c = 0; c < kChannelCount; ++c) {
        if (hasNotes[c] &&
            (role[c] == ChannelRole::Bass || role[c] == ChannelRole::Accompaniment)) {
            hasSupport = true;
        }
    }
    if (!hasSupport && soundingChannels >= 2) {
        for (int c = 0; c < kChannelCount; ++c) {
            if (hasNotes[c] && role[c] != ChannelRole::Melody) role[c] = ChannelRole::Accompaniment;
        }
    }

    // 8. Last resort: the bass, else the least overlapped accompaniment.
    if (melodyCount == 0) {
        // The lowest bass channel becomes the melody and is not replaced as bass.
        for (int c = 0; c < kChannelCount; ++c) {
            if (role[c] == ChannelRole::Bass) {
                role[c] = ChannelRole::Melody;
                melodyCount = 1;
                return;
            }
        }
        int best = -1;
        double bestShare = 0.0;
        for (int c = 0; c < kChannelCount; ++c) {
            if (role[c] != ChannelRole::Accompaniment || Notes(c) == 0) continue;
            // Divides as double, so that fractions count; the strict comparison below keeps the
            // lowest channel on a tie.
            const double share = static_cast<double>(monoNotes[c]) / Notes(c);
            if (share > bestShare) {
                bestShare = share;
                best = c;
            }
        }
        if (best >= 0) {
            role[best] = ChannelRole::Melody;
            melodyCount = 1;
        }
    }
}

}  // namespace kotoriba
