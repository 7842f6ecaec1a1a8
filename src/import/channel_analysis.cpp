#include "import/channel_analysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kotoriba {
namespace {

constexpr std::int32_t kLowRegisterTop = 48;  // notes below it count as low
constexpr std::int32_t kLeap = 5;             // semitones from which an interval is a leap
constexpr std::int64_t kPolyNotesCap = 1 << 28;
// The texture is looked at on a grid of sixteenths, of this many steps at most; a note longer
// than kLongestHeldQuarters counts as held that long (a drone or a stuck note).
constexpr std::int64_t kMaxTextureSteps = 1 << 16;
constexpr std::int64_t kLongestHeldQuarters = 16;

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

// How a General MIDI program speaks for a melody: the voices, the wind leads
// and the lead synths carry tunes; basses and pads rarely do.
double ProgramLean(std::int32_t p) {
    if ((p >= 52 && p <= 54) || (p >= 64 && p <= 79) || (p >= 80 && p <= 87) || p == 56 ||
        p == 40 || p == 22 || p == 110) {
        return 1.0;
    }
    if ((p >= 32 && p <= 39) || p == 43 || p == 58 || p == 70) return -1.0;
    if ((p >= 48 && p <= 51) || (p >= 88 && p <= 95)) return -0.5;
    return 0.0;
}

// The channel check also keeps every index into the per-channel arrays in range.
bool IsSoundingNote(const MidiEvent& e) {
    return e.kind == EventKind::Note && e.velocity > 0 && e.channel >= 0 &&
           e.channel < kChannelCount;
}

bool IsLyric(const MidiEvent& e) { return e.kind == EventKind::Meta && e.type == meta::kLyric; }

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

struct TimedNote {
    std::int64_t start;
    std::int64_t end;
    int pitch;
};

// Every sounding note per channel with its times, in list order (times never
// decrease along the list), the lyric times, and the end of the track.
struct NoteTimes {
    std::array<std::vector<TimedNote>, kChannelCount> notes;
    std::vector<std::int64_t> lyrics;
    std::int64_t endTick = 0;
};

// The note times, and in the same pass the rhythm parts that GS messages set
// and each channel's last program.
NoteTimes CollectTimes(const MidiTrack& track, const MidiTrack* lyrics, ChannelStatistics& s) {
    NoteTimes times;
    std::int64_t tick = 0;
    for (const MidiEvent& e : track.Events()) {
        tick += e.delta;
        if (const int part = GsRhythmPartChannel(e); part >= 0) s.rhythmPart[part] = true;
        if (e.kind == EventKind::ProgramChange && e.channel >= 0 && e.channel < kChannelCount) {
            s.program[e.channel] = e.value;
        }
        times.endTick = std::max(times.endTick, tick);
        if (e.kind == EventKind::Note) times.endTick = std::max(times.endTick, tick + e.duration);
        if (IsSoundingNote(e)) times.notes[e.channel].push_back({tick, tick + e.duration, e.note});
        if (IsLyric(e) && lyrics == nullptr) times.lyrics.push_back(tick);
    }
    if (lyrics != nullptr) {
        tick = 0;
        for (const MidiEvent& e : lyrics->Events()) {
            tick += std::max<std::int32_t>(e.delta, 0);
            if (IsLyric(e)) times.lyrics.push_back(tick);
        }
    }
    return times;
}

// How many notes after notes[self] start before tick: a search that widens
// from self, as cheap as the few chords and held notes it meets.
std::int64_t StartingBefore(const std::vector<TimedNote>& notes, std::size_t self,
                            std::int64_t tick) {
    std::size_t low = self + 1;  // notes[low - 1] starts before tick or is self
    std::size_t step = 1;
    while (low + step - 1 < notes.size() && notes[low + step - 1].start < tick) {
        low += step;
        step *= 2;
    }
    const auto high =
        notes.begin() + static_cast<std::ptrdiff_t>(std::min(notes.size(), low + step - 1));
    const auto end =
        std::lower_bound(notes.begin() + static_cast<std::ptrdiff_t>(low), high, tick,
                         [](const TimedNote& n, std::int64_t t) { return n.start < t; });
    return static_cast<std::int64_t>(end - notes.begin()) - static_cast<std::int64_t>(self) - 1;
}

// The counts of each channel's sounding notes, taken from their times (in list
// order) rather than from another pass over the list.
void CountNotes(std::int32_t res, const NoteTimes& times, ChannelStatistics& s) {
    const std::int32_t veryShortLimit = res / 5;
    const std::int32_t shortLimit = res / 2;
    for (int c = 0; c < kChannelCount; ++c) {
        const std::vector<TimedNote>& notes = times.notes[c];
        if (notes.empty()) continue;
        s.hasNotes[c] = 1;
        std::int32_t lastNote = 0;
        for (std::size_t self = 0; self < notes.size(); ++self) {
            const TimedNote& n = notes[self];
            if (lastNote != 0) {
                const std::int32_t interval = n.pitch - lastNote;
                if (interval >= kLeap || interval <= -kLeap) {
                    ++s.leaps[c];
                } else {
                    ++s.steps[c];
                }
            }
            lastNote = n.pitch;

            // Later-listed notes of the channel whose start lies before this note's end.
            const std::int64_t overlapping = StartingBefore(notes, self, n.end);
            if (overlapping > 0) {
                // Saturates far above any real file, so that the ratios below cannot overflow.
                s.polyNotes[c] = static_cast<std::int32_t>(
                    std::min<std::int64_t>(s.polyNotes[c] + overlapping, kPolyNotesCap));
            } else {
                ++s.monoNotes[c];
            }

            const std::int64_t duration = n.end - n.start;
            if (duration != 0) {
                if (duration < veryShortLimit) {
                    ++s.veryShortNotes[c];
                } else if (duration < shortLimit) {
                    ++s.shortNotes[c];
                } else {
                    ++s.longNotes[c];
                }
            }
            if (n.pitch < kLowRegisterTop) {
                ++s.lowNotes[c];
            } else {
                ++s.highNotes[c];
            }
        }
    }
}

// Which voice is heard on top, sampled on a grid: per step the highest note of
// each channel; a channel is on top where no other channel sounds higher.
void MeasureTexture(std::int32_t res, const NoteTimes& times, ChannelStatistics& s) {
    const std::int64_t step = std::max<std::int64_t>(
        {res / 4, 1, (times.endTick + kMaxTextureSteps - 1) / kMaxTextureSteps});
    const std::int64_t steps = times.endTick / step + 1;
    const std::int64_t longest = kLongestHeldQuarters * std::max<std::int32_t>(res, 1);
    std::array<std::vector<std::int8_t>, kChannelCount> highest;
    for (int c = 0; c < kChannelCount; ++c) {
        if (s.rhythmPart[c] || times.notes[c].empty()) continue;
        highest[c].assign(static_cast<std::size_t>(steps), -1);
        for (const TimedNote& n : times.notes[c]) {
            const std::int64_t first = n.start / step;
            const std::int64_t last = std::min(
                {(std::min(n.end, n.start + longest) - 1) / step, steps - 1, first + steps});
            for (std::int64_t k = first; k <= std::max(first, last); ++k) {
                std::int8_t& h = highest[c][static_cast<std::size_t>(k)];
                h = std::max<std::int8_t>(h, static_cast<std::int8_t>(n.pitch));
            }
        }
    }
    std::array<std::int64_t, kChannelCount> sounding{};
    std::array<std::int64_t, kChannelCount> top{};
    std::int64_t anySounding = 0;
    for (std::int64_t k = 0; k < steps; ++k) {
        int high = -1;
        for (int c = 0; c < kChannelCount; ++c) {
            if (!highest[c].empty())
                high = std::max<int>(high, highest[c][static_cast<std::size_t>(k)]);
        }
        if (high < 0) continue;
        ++anySounding;
        for (int c = 0; c < kChannelCount; ++c) {
            if (highest[c].empty() || highest[c][static_cast<std::size_t>(k)] < 0) continue;
            ++sounding[c];
            if (highest[c][static_cast<std::size_t>(k)] == high) ++top[c];
        }
    }
    for (int c = 0; c < kChannelCount; ++c) {
        if (sounding[c] == 0) continue;
        s.onTop[c] = static_cast<double>(top[c]) / static_cast<double>(sounding[c]);
        s.presence[c] = static_cast<double>(sounding[c]) / static_cast<double>(anySounding);
    }
}

// The syllables a channel sings: lyric times that a note of the channel starts
// with (within a 32nd).
void MatchLyrics(std::int32_t res, const NoteTimes& times, ChannelStatistics& s) {
    constexpr std::size_t kFewestLyrics = 4;  // fewer are titles or markers, not a song's words
    if (times.lyrics.size() < kFewestLyrics) return;
    s.hasLyrics = true;
    const std::int64_t near = std::max<std::int32_t>(res / 8, 1);
    for (int c = 0; c < kChannelCount; ++c) {
        const std::vector<TimedNote>& notes = times.notes[c];
        if (notes.empty() || s.rhythmPart[c]) continue;
        // The lyric times and the note starts both in order: one walk through each.
        std::int64_t sung = 0;
        std::size_t n = 0;
        for (std::int64_t t : times.lyrics) {
            while (n < notes.size() && notes[n].start < t - near) ++n;
            if (n < notes.size() && notes[n].start <= t + near) ++sung;
        }
        // A part that only meets the syllables on the beats, or has far more
        // notes than there are syllables, is not the one they are sung to.
        const std::size_t either = std::max(times.lyrics.size(), notes.size());
        s.lyricShare[c] = static_cast<double>(sung) / static_cast<double>(either);
    }
}

// ---- Roles --------------------------------------------------------------------

std::int32_t Notes(const ChannelStatistics& s, int c) { return s.monoNotes[c] + s.polyNotes[c]; }

// The roles as they are being assigned, with the counters the steps share.
struct RoleWork {
    const ChannelStatistics& s;
    ChannelRoles role{};
    std::int32_t melodyCount = 0;
    std::int32_t bassCount = 0;
    std::int32_t accompanimentCount = 0;
    std::array<int, 3> candidates{};

    void AddMelodyCandidate(int c) {
        role[c] = ChannelRole::Melody;
        candidates[melodyCount] = c;
        ++melodyCount;
    }
};

bool BassLike(const RoleWork& w, int c) {
    const ChannelStatistics& s = w.s;
    return IsBassProgram(s.program[c]) && 10 * s.highNotes[c] < s.lowNotes[c] &&
           10 * static_cast<std::int64_t>(s.polyNotes[c]) < s.monoNotes[c];
}

bool MelodyLike(const RoleWork& w, int c) {
    const ChannelStatistics& s = w.s;
    return 6 * static_cast<std::int64_t>(s.polyNotes[c]) < s.monoNotes[c] &&
           w.role[c] != ChannelRole::Bass && 3 * s.lowNotes[c] < s.highNotes[c] &&
           IsMelodyProgram(s.program[c]) && w.role[c] != ChannelRole::Rhythm;
}

bool AccompanimentLike(const RoleWork& w, int c) {
    const ChannelStatistics& s = w.s;
    if (!IsChordProgram(s.program[c]) || w.role[c] == ChannelRole::Melody) return false;
    if (2 * s.lowNotes[c] < s.highNotes[c]) {
        bool mostNotes = true;
        for (int d = 0; d < kChannelCount; ++d) {
            if (d != c && d != kDrumChannel && Notes(s, d) >= Notes(s, c)) mostNotes = false;
        }
        if (mostNotes || s.polyNotes[c] > s.monoNotes[c]) return true;
    }
    return s.lowNotes[c] < s.highNotes[c] &&
           static_cast<std::int64_t>(Notes(s, c)) >
               4 * static_cast<std::int64_t>(s.measureEstimate) &&
           3 * static_cast<std::int64_t>(s.polyNotes[c]) > s.monoNotes[c];
}

// c replaces the melody candidate d.
bool MoreMelodic(const ChannelStatistics& s, int c, int d) {
    if (2 * s.veryShortNotes[c] < s.shortNotes[d] + s.veryShortNotes[d]) return false;
    if (s.steps[c] == 0) return false;
    if (s.steps[d] == 0) return true;
    return s.leaps[c] / s.steps[c] < s.leaps[d] / s.steps[d] &&
           s.leaps[d] + s.steps[d] < s.leaps[c] + s.steps[c];
}

bool BassCandidate(const RoleWork& w, int c, std::int32_t n) {
    const ChannelStatistics& s = w.s;
    return s.hasNotes[c] && w.role[c] != ChannelRole::Rhythm && c != kDrumChannel &&
           s.lowNotes[c] > static_cast<std::int64_t>(n) * s.highNotes[c] &&
           static_cast<std::int64_t>(n) * s.polyNotes[c] < s.monoNotes[c] &&
           w.role[c] == ChannelRole::None;
}

bool Monophonic(const RoleWork& w, int c) {
    const ChannelStatistics& s = w.s;
    return s.hasNotes[c] && w.role[c] != ChannelRole::Rhythm && s.polyNotes[c] < s.monoNotes[c] &&
           w.role[c] == ChannelRole::None;
}

bool Busy(const RoleWork& w, int c) {
    const ChannelStatistics& s = w.s;
    return s.polyNotes[c] < 2 * static_cast<std::int64_t>(s.monoNotes[c]) &&
           IsMelodyProgram(s.program[c]) &&
           static_cast<std::int64_t>(Notes(s, c)) >
               2 * static_cast<std::int64_t>(s.measureEstimate) &&
           w.melodyCount < 3;
}

// Bass, melody candidates and accompaniment over the sounding channels.
void FirstPass(RoleWork& w) {
    for (int c = 0; c < kChannelCount; ++c) {
        if (!w.s.hasNotes[c] || w.role[c] == ChannelRole::Rhythm) continue;
        if (BassLike(w, c)) {
            w.role[c] = ChannelRole::Bass;
            ++w.bassCount;
        }
        if (MelodyLike(w, c)) {
            if (w.melodyCount < 3) {
                w.AddMelodyCandidate(c);
            } else {
                for (int& candidate : w.candidates) {
                    if (MoreMelodic(w.s, c, candidate)) {
                        w.role[c] = ChannelRole::Melody;
                        w.role[candidate] = ChannelRole::None;
                        candidate = c;
                    }
                }
            }
        }
        if (AccompanimentLike(w, c)) {
            w.role[c] = ChannelRole::Accompaniment;
            ++w.accompanimentCount;
        }
    }
}

// The channel that lies lowest by the strictest ratio, else the first monophonic one.
void BassFallback(RoleWork& w) {
    if (w.bassCount != 0) return;
    for (std::int32_t n = 10; n >= 1 && w.bassCount == 0; --n) {
        for (int c = 0; c < kChannelCount; ++c) {
            if (BassCandidate(w, c, n)) {
                w.role[c] = ChannelRole::Bass;
                ++w.bassCount;
                break;
            }
        }
    }
    for (int c = 0; c < kChannelCount && w.bassCount == 0; ++c) {
        if (Monophonic(w, c)) {
            w.role[c] = ChannelRole::Bass;
            ++w.bassCount;
        }
    }
}

// Channel 0 when it is busy enough, else any busy channel.
void MelodyFallback(RoleWork& w) {
    const ChannelStatistics& s = w.s;
    if (w.role[0] == ChannelRole::None && w.melodyCount < 3 &&
        static_cast<std::int64_t>(Notes(s, 0)) > 2 * static_cast<std::int64_t>(s.measureEstimate) &&
        IsMelodyProgram(s.program[0])) {
        w.AddMelodyCandidate(0);
    }
    if (w.melodyCount != 0) return;
    for (int c = 0; c < kChannelCount; ++c) {
        if (!Busy(w, c)) continue;
        if (w.role[c] == ChannelRole::None) {
            w.AddMelodyCandidate(c);
        } else if (w.role[c] == ChannelRole::Accompaniment && w.accompanimentCount >= 2 &&
                   (static_cast<std::int64_t>(Notes(s, c)) <
                        8 * static_cast<std::int64_t>(s.measureEstimate) ||
                    s.soundingChannels == 2)) {
            w.AddMelodyCandidate(c);
            --w.accompanimentCount;
        }
    }
}

// Chord-capable channels accompany, unless another free channel overlaps its notes more.
void AccompanimentFallback(RoleWork& w) {
    const ChannelStatistics& s = w.s;
    if (w.accompanimentCount != 0) return;
    for (int c = 0; c < kChannelCount; ++c) {
        if (!IsChordProgram(s.program[c]) || w.role[c] != ChannelRole::None) continue;
        bool outdone = false;
        for (int d = 0; d < kChannelCount && !outdone; ++d) {
            if (d == kDrumChannel || d == c || w.role[d] != ChannelRole::None) continue;
            if (s.monoNotes[d] == 0 || s.monoNotes[c] == 0) continue;
            outdone = s.polyNotes[c] / s.monoNotes[c] < s.polyNotes[d] / s.monoNotes[d];
        }
        if (!outdone) {
            w.role[c] = ChannelRole::Accompaniment;
            ++w.accompanimentCount;
        }
    }
}

// Every candidate steps back; the chosen melody takes the role again later.
void RetireCandidates(RoleWork& w) {
    for (int k = 0; k < w.melodyCount; ++k) {
        if (w.role[w.candidates[k]] == ChannelRole::Melody) {
            w.role[w.candidates[k]] = ChannelRole::FormerMelody;
        }
    }
}

// Remaining chord-capable channels with more notes than measures accompany.
void RemainingAccompaniment(RoleWork& w) {
    for (int c = 0; c < kChannelCount; ++c) {
        if (w.role[c] == ChannelRole::None && w.s.measureEstimate < Notes(w.s, c) &&
            IsChordProgram(w.s.program[c])) {
            w.role[c] = ChannelRole::Accompaniment;
        }
    }
}

// Without any bass or accompaniment, every other sounding channel accompanies.
void EveryOtherAccompanies(RoleWork& w, int melody) {
    bool hasSupport = false;
    for (int c = 0; c < kChannelCount; ++c) {
        if (w.s.hasNotes[c] &&
            (w.role[c] == ChannelRole::Bass || w.role[c] == ChannelRole::Accompaniment)) {
            hasSupport = true;
        }
    }
    if (hasSupport || w.s.soundingChannels < 2) return;
    for (int c = 0; c < kChannelCount; ++c) {
        if (w.s.hasNotes[c] && c != melody) w.role[c] = ChannelRole::Accompaniment;
    }
}

// How much a channel sounds like the tune a musician would take: heard on top
// and sung to the lyrics above all; then one voice at a time, a melody
// instrument, moving in steps; a bass line far less.
double MelodyScore(const RoleWork& w, int c) {
    const ChannelStatistics& s = w.s;
    const double notes = std::max<double>(1.0, s.monoNotes[c] + s.polyNotes[c]);
    const double intervals = std::max<double>(1.0, s.steps[c] + s.leaps[c]);
    // In a song the words decide; the line on top matters less.
    const double topWeight = s.hasLyrics ? 0.5 : 2.0;
    double score = topWeight * s.onTop[c] + s.presence[c] + 3.0 * s.lyricShare[c] +
                   s.monoNotes[c] / notes + 0.5 * s.steps[c] / intervals +
                   0.5 * ProgramLean(s.program[c]);
    // A bass line never wins; a high line the fallback called the bass
    // (the first one-voice channel of a file without a low one) is no bass line.
    if (s.lowNotes[c] > s.highNotes[c]) score -= w.role[c] == ChannelRole::Bass ? 3.0 : 1.0;
    return score;
}

// The best and the next best melody channel, or -1.
std::pair<int, int> RankMelodies(const RoleWork& w) {
    int best = -1;
    int next = -1;
    std::array<double, kChannelCount> score{};
    for (int c = 0; c < kChannelCount; ++c) {
        if (!w.s.hasNotes[c] || w.s.rhythmPart[c]) continue;
        score[c] = MelodyScore(w, c);
        if (best < 0 || score[c] > score[best]) {
            next = best;
            best = c;
        } else if (next < 0 || score[c] > score[next]) {
            next = c;
        }
    }
    return {best, next};
}

}  // namespace

ChannelStatistics GatherChannelStatistics(const MidiTrack& track, std::int32_t res,
                                          const MidiTrack* lyrics) {
    ChannelStatistics s;
    res = std::max<std::int32_t>(res, 1);
    s.rhythmPart[kDrumChannel] = true;
    const NoteTimes times = CollectTimes(track, lyrics, s);
    CountNotes(res, times, s);
    MeasureTexture(res, times, s);
    MatchLyrics(res, times, s);
    for (int c = 0; c < kChannelCount; ++c) s.soundingChannels += s.hasNotes[c];
    const std::int64_t measureTicks = 4 * static_cast<std::int64_t>(res);
    s.measureEstimate = static_cast<std::int32_t>(
        std::min<std::int64_t>((times.endTick + measureTicks - 1) / measureTicks, 0x7FFFFFFF));
    return s;
}

ChannelAnalysis AssignRoles(const ChannelStatistics& statistics) {
    RoleWork w{statistics};
    for (int c = 0; c < kChannelCount; ++c) {
        w.role[c] = statistics.rhythmPart[c] ? ChannelRole::Rhythm : ChannelRole::None;
    }
    FirstPass(w);
    BassFallback(w);
    MelodyFallback(w);
    AccompanimentFallback(w);
    RetireCandidates(w);
    const auto [melody, runnerUp] = RankMelodies(w);
    RemainingAccompaniment(w);
    EveryOtherAccompanies(w, melody);

    ChannelAnalysis analysis;
    analysis.statistics = statistics;
    analysis.role = w.role;
    if (melody >= 0) {
        analysis.role[melody] = ChannelRole::Melody;
        analysis.melody = melody;
        analysis.runnerUp = runnerUp;
    }
    return analysis;
}

ChannelAnalysis AnalyseChannels(const MidiTrack& track, std::int32_t res, const MidiTrack* lyrics) {
    return AssignRoles(GatherChannelStatistics(track, res, lyrics));
}

// Returns the lowest melody channel, or 0 when there is none, so 0 alone does not prove that a
// melody was found.
int ChannelAnalysis::MelodyChannel() const {
    for (int c = 0; c < kChannelCount; ++c) {
        if (role[c] == ChannelRole::Melody) return c;
    }
    return 0;
}

}  // namespace kotoriba
