#include "import/chord_analysis.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "song/song_data.h"
#include "song/song_tables.h"

namespace kotoriba {
namespace {

constexpr int kPitchClasses = 12;

bool IsSoundingNote(const MidiEvent& e) {
    return e.kind == EventKind::Note && e.velocity > 0 && e.note >= 0 && e.note <= 127;
}

// ---- Chord shapes -------------------------------------------------------------

// One tone of a chord shape above its root. Weights make a third count more
// than a fifth and a fifth more than a seventh, sixth or added ninth.
struct Tone {
    int interval;
    int weight;
    bool required;  // the shape is only considered when this tone sounds
};

struct ChordShape {
    std::string_view suffix;  // the marks after the root; "" is the major triad
    bool hasThird;            // false: the scale decides between major and minor
    int toneCount;
    Tone tones[3];
};

constexpr int kRootWeight = 4;
constexpr int kThird = 3;
constexpr int kFifth = 2;
constexpr int kColour = 1;  // seventh, sixth, added ninth

// Every suffix except the first and the two without a third is one of ChordQualities.
constexpr ChordShape kShapes[] = {
    {"", true, 2, {{4, kThird, true}, {7, kFifth, false}}},
    {"m", true, 2, {{3, kThird, true}, {7, kFifth, false}}},
    {"dim", true, 2, {{3, kThird, true}, {6, kFifth, true}}},
    {"aug", true, 2, {{4, kThird, true}, {8, kFifth, true}}},
    {"sus4", true, 2, {{5, kFifth, true}, {7, kFifth, true}}},
    {"7", true, 3, {{4, kThird, true}, {7, kFifth, false}, {10, kColour, true}}},
    {"M7", true, 3, {{4, kThird, true}, {7, kFifth, false}, {11, kColour, true}}},
    {"m7", true, 3, {{3, kThird, true}, {7, kFifth, false}, {10, kColour, true}}},
    {"mM7", true, 3, {{3, kThird, true}, {7, kFifth, false}, {11, kColour, true}}},
    {"m7b5", true, 3, {{3, kThird, true}, {6, kFifth, true}, {10, kColour, true}}},
    {"dim7", true, 3, {{3, kThird, true}, {6, kFifth, true}, {9, kColour, true}}},
    {"aug7", true, 3, {{4, kThird, true}, {8, kFifth, true}, {10, kColour, true}}},
    {"augM7", true, 3, {{4, kThird, true}, {8, kFifth, true}, {11, kColour, true}}},
    {"7sus4", true, 3, {{5, kFifth, true}, {7, kFifth, true}, {10, kColour, true}}},
    {"6", true, 3, {{4, kThird, true}, {7, kFifth, false}, {9, kColour, true}}},
    {"m6", true, 3, {{3, kThird, true}, {7, kFifth, false}, {9, kColour, true}}},
    {"add9", true, 3, {{4, kThird, true}, {7, kFifth, false}, {2, kColour, true}}},
    {"madd9", true, 3, {{3, kThird, true}, {7, kFifth, false}, {2, kColour, true}}},
    {"7b5", true, 3, {{4, kThird, true}, {6, kFifth, true}, {10, kColour, true}}},
    {"", false, 1, {{7, kFifth, true}}},  // root and fifth only
    {"", false, 0, {}},                   // the root alone
};
constexpr int kMajorShape = 0;
constexpr int kMinorShape = 1;

// NameUnit counts the pitch classes outside a shape by subtraction: each tone of
// a shape lies above the root within the octave, and no two share an interval.
constexpr bool TonesAreDistinct() {
    for (const ChordShape& s : kShapes) {
        for (int t = 0; t < s.toneCount; ++t) {
            if (s.tones[t].interval <= 0 || s.tones[t].interval >= 12) return false;
            for (int u = 0; u < t; ++u) {
                if (s.tones[u].interval == s.tones[t].interval) return false;
            }
        }
    }
    return true;
}
static_assert(TonesAreDistinct());

// A tone counts as sounding when it lasts at least an eighth of the strongest one.
bool Sounds(std::int64_t weight, std::int64_t strongest) {
    return weight > 0 && weight * 8 >= strongest;
}

std::string ChordName(int root, int shape, int bass) {
    std::string name(ChordRoots[root]);
    name += kShapes[shape].suffix;
    // Only triads carry their bass note: an "on" suffix keeps no quality but
    // minor when the beat chords are made, so a seventh keeps its mark instead.
    if ((shape == kMajorShape || shape == kMinorShape) && bass >= 0 && bass != root) {
        const int third = (root + (shape == kMajorShape ? 4 : 3)) % kPitchClasses;
        const int fifth = (root + 7) % kPitchClasses;
        if (bass == third || bass == fifth) {
            name += "on";
            name += ChordRoots[bass];
        }
    }
    return name;
}

// ---- Text helpers ---------------------------------------------------------------

int QualityIndexOf(std::string_view suffix) {
    if (suffix.empty()) return 0;
    for (std::size_t i = 0; i < ChordQualities.size(); ++i) {
        if (ChordQualities[i] == suffix) return static_cast<int>(i);
    }
    return 0;
}

// Pitch classes of the XF root byte: low nibble 1..7 = C D E F G A B, high nibble
// the accidental from triple flat (0x00) to triple sharp (0x60).
int XfRootPitchClass(std::uint8_t rootByte) {
    static constexpr int kNatural[] = {0, 0, 2, 4, 5, 7, 9, 11};
    const int letter = rootByte & 0x0F;
    const int base = letter >= 1 && letter <= 7 ? kNatural[letter] : 0;
    const int accidentalCode = rootByte >> 4;
    const int accidental = accidentalCode <= 6 ? accidentalCode - 3 : 0;
    return ((base + accidental) % kPitchClasses + kPitchClasses) % kPitchClasses;
}

bool IsXfChordEvent(const MidiEvent& e) {
    if (e.kind != EventKind::Meta || e.type != meta::kSequencerSpecific) return false;
    if (e.length <= 2 || !e.HasData()) return false;
    const std::uint8_t* d = e.Data();
    return d[0] == 0x43 && d[1] == 0x7B && d[2] == 0x01;
}

// The byte at i of the event's valid bytes; 0 beyond them.
std::uint8_t DataByte(const MidiEvent& e, std::int32_t i) {
    return i < e.length && i < e.DataCapacity() ? e.Data()[i] : 0;
}

struct XfChordRow {
    std::string_view name;
    std::string_view quality;
};

constexpr XfChordRow kXfChords[] = {
    {"Maj", " "},          {"Maj6", "6"},       {"Maj7", "M7"},     {"Maj7(#11)", "M7"},
    {"Maj(9)", "add9"},    {"Maj7(9)", "add9"}, {"Maj6(9)", "6"},   {"aug", "aug"},
    {"min", "m"},          {"min6", "m6"},      {"min7", "m7"},     {"min7b5", "m7b5"},
    {"min(9)", "m"},       {"min7(9)", "m7"},   {"min7(11)", "m7"}, {"minMaj7", "mM7"},
    {"minMaj7(9)", "mM7"}, {"dim", "dim"},      {"dim7", "dim7"},   {"7th", "7"},
    {"7sus4", "7sus4"},    {"7b5", "7b5"},      {"7(9)", "7"},      {"7(#11)", "7"},
    {"7(13)", "7"},        {"7(b9)", "7"},      {"7(b13)", "7"},    {"7(#9)", "7"},
    {"Maj7aug", "augM7"},  {"7aug", "aug7"},    {"1+8", " "},       {"1+5", " "},
    {"sus4", "sus4"},      {"1+2+5", "add9"},   {"cc", " "},
};

}  // namespace

// ---- Key ----------------------------------------------------------------------------

namespace {

// The scale of a major key, and of a minor key with both its sevenths (the raised
// seventh of the dominant chord must not count against the minor key).
constexpr std::array<int, 7> kMajorSteps = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 8> kMinorSteps = {0, 2, 3, 5, 7, 8, 10, 11};

template <std::size_t N>
std::int64_t OutsideScale(const std::array<std::int64_t, kPitchClasses>& total, int tonic,
                          const std::array<int, N>& steps) {
    std::array<bool, kPitchClasses> inside{};
    for (int step : steps) inside[(tonic + step) % kPitchClasses] = true;
    std::int64_t outside = 0;
    for (int pc = 0; pc < kPitchClasses; ++pc) {
        if (!inside[pc]) outside += total[pc];
    }
    return outside;
}

// The KeyTable row of a tonic and mode: the first major row (C# before Db), and
// of the minor rows the one with the fewest accidentals (Bbm before A#m).
int KeyRowOf(int tonic, KeyMode mode) {
    int best = -1;
    for (int i = 0; i < kKeyCount; ++i) {
        const KeyRow& row = KeyTable[i];
        if (row.mode != mode || row.tonic != tonic) continue;
        if (mode == KeyMode::Major) return i;
        if (best < 0 || std::abs(row.signature) < std::abs(KeyTable[best].signature)) best = i;
    }
    return best < 0 ? 0 : best;
}

// The row named by the file's key signature, or -1.
int KeyRowOfSignature(const KeyEvidence& evidence) {
    if (!evidence.signature) return -1;
    const KeyMode mode = evidence.signatureMinor ? KeyMode::Minor : KeyMode::Major;
    for (int i = 0; i < kKeyCount; ++i) {
        if (KeyTable[i].mode == mode && KeyTable[i].signature == *evidence.signature) return i;
    }
    return -1;
}

}  // namespace

KeyEvidence FindKeyEvidence(const MidiTrack& track,
                            const std::array<ChannelRole, kChannelCount>& roles) {
    KeyEvidence evidence;
    int melodyChannel = -1;
    for (int c = 0; c < kChannelCount; ++c) {
        if (roles[c] == ChannelRole::Melody) {
            melodyChannel = c;
            break;
        }
    }
    for (const MidiEvent& e : track.Events()) {
        if (e.kind == EventKind::Meta && e.type == meta::kKeySignature && !evidence.signature &&
            e.HasData() && e.DataCapacity() >= 2) {
            // The byte counts sharps, or flats below zero.
            const int byte = e.Data()[0];
            const int sharps = byte < 0x80 ? byte : byte - 0x100;
            if (sharps >= -7 && sharps <= 7) {
                evidence.signature = sharps;
                evidence.signatureMinor = e.Data()[1] != 0;
            }
        }
        if (!IsSoundingNote(e) || e.channel < 0 || e.channel >= kChannelCount) continue;
        const int pc = e.note % kPitchClasses;
        if (e.channel == melodyChannel) {
            if (evidence.firstMelody < 0) evidence.firstMelody = pc;
            evidence.lastMelody = pc;
        } else if (roles[e.channel] == ChannelRole::Bass) {
            evidence.lastBass = pc;
        }
    }
    return evidence;
}

namespace {

using PitchCounts = std::array<std::int64_t, kPitchClasses>;

// Onsets of every pitch class (drums excepted) in the units of unitLength
// ticks (a half note) that have ended: the notes after the last unit boundary
// are not counted, nor the graces and the quick notes of ornaments (a 32nd or
// shorter), which tell no key: a pipe tune's high G graces are not its scale.
PitchCounts CountOnsets(const MidiTrack& track, std::int32_t unitLength) {
    const std::int32_t grace = std::max<std::int32_t>(unitLength / 16, 0);
    const std::uint64_t u = static_cast<std::uint64_t>(std::max<std::int32_t>(unitLength, 1));
    PitchCounts pending{};
    PitchCounts total{};
    std::uint64_t s = 0;
    for (const MidiEvent& e : track.Events()) {
        s += static_cast<std::uint64_t>(std::max<std::int32_t>(e.delta, 0));
        if (s >= u) {
            for (int pc = 0; pc < kPitchClasses; ++pc) total[pc] += pending[pc];
            pending.fill(0);
            s %= u;
        }
        if (IsSoundingNote(e) && e.channel != kDrumChannel && e.duration > grace) {
            ++pending[e.note % kPitchClasses];
        }
    }
    return total;
}

// The pitch classes from the most frequent to the least; of equal counts the lower first.
std::array<int, kPitchClasses> RankPitchClasses(const PitchCounts& counts) {
    std::array<int, kPitchClasses> ranking{};
    for (int pc = 0; pc < kPitchClasses; ++pc) ranking[pc] = pc;
    std::stable_sort(ranking.begin(), ranking.end(),
                     [&counts](int a, int b) { return counts[a] > counts[b]; });
    return ranking;
}

// "xxxx" and a '9' for each of the seven most frequent pitch classes C..B.
std::string ScalePatternOf(const std::array<int, kPitchClasses>& ranking) {
    std::string pattern = "xxxx000000000000";
    for (int rank = 0; rank < 7; ++rank) pattern[4 + ranking[rank]] = '9';
    return pattern;
}

// An onset outside a key's scale counts against it this many times over one
// of its tonic: a few (the seventh of a mixolydian pipe tune, a modulation)
// do not outweigh where the tune comes home to, a scale full of them does.
constexpr std::int64_t kOutsidePenalty = 3;

// How strongly the onsets and the evidence speak for one key: how often its
// tonic triad sounds, whether the melody begins and ends and the bass ends on
// its tonic, the file's key signature, less the onsets outside its scale.
std::int64_t ScoreKey(const PitchCounts& counts, int tonic, KeyMode mode,
                      const KeyEvidence& evidence, int signatureRow, std::int64_t bonus) {
    const bool minor = mode == KeyMode::Minor;
    const std::int64_t outside =
        minor ? OutsideScale(counts, tonic, kMinorSteps) : OutsideScale(counts, tonic, kMajorSteps);
    const int third = (tonic + (minor ? 3 : 4)) % kPitchClasses;
    const int fifth = (tonic + 7) % kPitchClasses;
    std::int64_t score = 2 * counts[tonic] + counts[third] + counts[fifth];
    if (evidence.firstMelody == tonic) score += bonus;
    if (evidence.lastMelody == tonic) score += 2 * bonus;
    if (evidence.lastBass == tonic) score += 2 * bonus;
    if (signatureRow >= 0 && KeyTable[signatureRow].tonic == tonic &&
        KeyTable[signatureRow].mode == mode) {
        score += 2 * bonus;
    }
    return score - kOutsidePenalty * outside;
}

}  // namespace

KeyDetection DetectKey(const MidiTrack& track, std::int32_t unitLength,
                       const KeyEvidence& evidence) {
    const PitchCounts counts = CountOnsets(track, unitLength);
    const std::array<int, kPitchClasses> ranking = RankPitchClasses(counts);
    KeyDetection key;
    key.scalePattern = ScalePatternOf(ranking);
    std::int64_t counted = 0;
    for (std::int64_t n : counts) counted += n;
    if (counted == 0) {
        key.tonic = ranking[0];
        key.keyName = std::string(KeyTable[KeyRowOf(key.tonic, KeyMode::Major)].name);
        return key;
    }

    // Of equal scores the major key, and the lower tonic, win.
    const std::int64_t bonus = std::max<std::int64_t>(counted / 8, 1);
    const int signatureRow = KeyRowOfSignature(evidence);
    KeyMode mode = KeyMode::Major;
    std::int64_t best = std::numeric_limits<std::int64_t>::min();
    for (const KeyMode m : {KeyMode::Major, KeyMode::Minor}) {
        for (int tonic = 0; tonic < kPitchClasses; ++tonic) {
            const std::int64_t score = ScoreKey(counts, tonic, m, evidence, signatureRow, bonus);
            if (score > best) {
                best = score;
                key.tonic = tonic;
                mode = m;
            }
        }
    }
    int row = KeyRowOf(key.tonic, mode);
    // The signature's spelling (Db rather than C#) when it names this key.
    if (signatureRow >= 0 && KeyTable[signatureRow].tonic == key.tonic &&
        KeyTable[signatureRow].mode == mode) {
        row = signatureRow;
    }
    key.keyName = std::string(KeyTable[row].name);
    return key;
}

// ---- Units --------------------------------------------------------------------------

UnitChord NameUnit(const ChordAccumulator& unit, std::string_view scalePattern,
                   const UnitChord& previous) {
    // The accompaniment shows the harmony best; melody notes are often passing
    // tones, and a bass note may be the third or fifth of an inverted chord.
    std::array<std::int64_t, kPitchClasses> w{};
    std::array<std::int64_t, kPitchClasses> harmony{};  // the accompaniment and the bass
    std::int64_t strongest = 0;
    std::int64_t strongestHarmony = 0;
    for (int pc = 0; pc < kPitchClasses; ++pc) {
        harmony[pc] = 2 * unit.accompaniment[pc] + unit.bass[pc];
        w[pc] = harmony[pc] + unit.melody[pc];
        strongest = std::max(strongest, w[pc]);
        strongestHarmony = std::max(strongestHarmony, harmony[pc]);
    }
    if (strongest == 0) return previous;
    // A seventh, sixth or added ninth must sound in the harmony when there is one:
    // a passing note of the melody (a D over C E G) does not colour the chord.
    auto sounds = [&](int pc, const Tone& tone) {
        if (tone.weight == kColour && strongestHarmony > 0) {
            return Sounds(harmony[pc], strongestHarmony);
        }
        return Sounds(w[pc], strongest);
    };

    // Every pitch class outside a shape costs twice its weight: the weight of
    // all of them less those of the root and the shape's tones (each interval
    // of a shape is its own, none is the root's).
    std::int64_t total = 0;
    for (const std::int64_t weight : w) total += weight;

    UnitChord best;
    std::int64_t bestScore = std::numeric_limits<std::int64_t>::min();
    for (int root = 0; root < kPitchClasses; ++root) {
        if (!Sounds(w[root], strongest)) continue;
        for (int shape = 0; shape < static_cast<int>(std::size(kShapes)); ++shape) {
            const ChordShape& s = kShapes[shape];
            std::int64_t score = kRootWeight * w[root] + unit.bass[root];
            std::int64_t outside = total - w[root];
            bool complete = true;
            for (int t = 0; t < s.toneCount; ++t) {
                int pc = root + s.tones[t].interval;  // below two octaves
                if (pc >= kPitchClasses) pc -= kPitchClasses;
                if (s.tones[t].required && !sounds(pc, s.tones[t])) complete = false;
                score += s.tones[t].weight * w[pc];
                outside -= w[pc];
            }
            if (!complete) continue;
            score -= 2 * outside;
            if (root == unit.firstBass) score += strongest / 4;
            if (root == previous.root && shape == previous.shape) score += strongest / 8;
            if (score > bestScore) {
                bestScore = score;
                best.root = root;
                best.shape = shape;
            }
        }
    }

    int shape = best.shape;
    if (!kShapes[shape].hasThird) {
        // No third sounded: the key's scale decides.
        const std::size_t third = 4 + static_cast<std::size_t>((best.root + 4) % kPitchClasses);
        const bool major = third < scalePattern.size() && scalePattern[third] == '9';
        shape = major ? kMajorShape : kMinorShape;
    }
    best.name = ChordName(best.root, shape, unit.firstBass);
    best.shape = shape;
    return best;
}

ChordAnalysis AnalyseChords(const MidiTrack& track,
                            const std::array<ChannelRole, kChannelCount>& roles, std::int32_t res) {
    ChordAnalysis result;
    result.unitLength = 2 * std::max<std::int32_t>(res, 1);
    result.key = DetectKey(track, result.unitLength, FindKeyEvidence(track, roles));
    const std::uint64_t u = static_cast<std::uint64_t>(result.unitLength);

    ChordAccumulator current;
    ChordAccumulator next;
    UnitChord previous;
    std::int64_t d = 0;
    auto name = [&](const ChordAccumulator& unit) {
        previous = NameUnit(unit, result.key.scalePattern, previous);
        if (d < kMaxChordUnits) result.unitNames.push_back(previous.name);
        ++d;
    };

    std::uint64_t s = 0;
    for (const MidiEvent& e : track.Events()) {
        s += static_cast<std::uint64_t>(std::max<std::int32_t>(e.delta, 0));
        if (s >= u) {
            name(current);
            current = next;
            next = ChordAccumulator{};
            s -= u;
            if (s >= u) {
                name(current);
                current = ChordAccumulator{};
                s -= u;
                // The units of a long silence are all empty: each continues the chord before.
                const std::uint64_t empty = s / u;
                const std::uint64_t room =
                    d < kMaxChordUnits ? static_cast<std::uint64_t>(kMaxChordUnits - d) : 0;
                result.unitNames.insert(result.unitNames.end(), std::min(empty, room),
                                        previous.name);
                d += static_cast<std::int64_t>(empty);
                s %= u;
            }
        }
        if (!IsSoundingNote(e) || e.channel < 0 || e.channel >= kChannelCount) continue;
        const ChannelRole role = roles[e.channel];
        std::array<std::int64_t, 12> ChordAccumulator::*histogram = nullptr;
        if (role == ChannelRole::Melody) histogram = &ChordAccumulator::melody;
        if (role == ChannelRole::Bass) histogram = &ChordAccumulator::bass;
        if (role == ChannelRole::Accompaniment) histogram = &ChordAccumulator::accompaniment;
        if (histogram == nullptr) continue;

        const int pc = e.note % kPitchClasses;
        std::uint64_t c = static_cast<std::uint64_t>(std::max<std::int32_t>(e.duration, 0));
        if (s + c > u) {
            (next.*histogram)[pc] += static_cast<std::int64_t>(std::min(c - (u - s), u));
            c = u - s;
        }
        (current.*histogram)[pc] += static_cast<std::int64_t>(c);
        if (role == ChannelRole::Bass && current.firstBass < 0) current.firstBass = pc;
        if (role == ChannelRole::Melody) {
            if (current.firstMelody < 0) current.firstMelody = pc;
            current.lastMelody = pc;
        }
    }
    if (s > 0) name(current);
    result.units = d;
    return result;
}

// ---- Beat chords ----------------------------------------------------------------------

std::string_view NormaliseQuality(std::string_view suffix) {
    for (std::string_view quality : ChordQualities) {
        if (suffix == quality) return quality;
    }
    if (suffix.find("sus4") != std::string_view::npos) return "sus4";
    if (!suffix.empty()) {
        if (suffix == "m79") return "m7";
        if (suffix == "69" || suffix == "9") return "add9";
        if (suffix == "M79") return "M7";
        if (suffix == "79") return "7";
        if (suffix.find('m') != std::string_view::npos) return "m";
    }
    return " ";
}

void ChordsFromAnalysis(const std::vector<std::string>& unitNames, int measures, int beats,
                        int unitBeats, SongData& song, Reporter& reporter) {
    if (beats <= 0 || unitBeats <= 0) return;
    // Never beyond the beats the song holds.
    measures = std::min(measures, kMaxBeats / beats);
    const std::string_view keyName = FieldText(song.keyName);
    for (int m = 0; m < measures; ++m) {
        for (int b = 0; b < beats; ++b) {
            const std::size_t u = static_cast<std::size_t>((m * beats + b) / unitBeats);
            std::string name = u < unitNames.size() ? unitNames[u] : std::string();
            if (const std::size_t ninth = name.find("(9)"); ninth != std::string::npos) {
                name = name.substr(0, ninth) + "9";
            }
            if (name.empty() || name == kUnknownChord) name = std::string(keyName);
            name = name.substr(0, name.find_first_of("(\r\n"));
            if (name.empty()) continue;
            const std::size_t rootLength =
                name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1;
            const int root = ChordRootIndexOf(std::string_view(name).substr(0, rootLength));
            if (root < 0) continue;
            const int quality =
                QualityIndexOf(NormaliseQuality(std::string_view(name).substr(rootLength)));
            song.SetChord(m, b, root, quality, 1, 0, false, reporter);
        }
    }
}

std::string_view XfChordQuality(int type) {
    if (type < 0 || type >= static_cast<int>(std::size(kXfChords))) return " ";
    return kXfChords[type].quality;
}

bool HasXfChords(const MidiTrack& track) {
    return std::any_of(track.Events().begin(), track.Events().end(), IsXfChordEvent);
}

void ChordsFromXf(const MidiTrack& track, std::int32_t res, SongData& song, Reporter& reporter) {
    const int beats = song.beatsPerMeasure;
    const int songBeats = song.BeatsInSong();
    if (beats <= 0 || songBeats <= 0) return;
    const std::uint64_t eighth = static_cast<std::uint64_t>(std::max<std::int32_t>(res / 2, 1));

    std::int64_t previousBeat = 0;  // measure x beats + beat of the previous chord
    int previousRoot = 0;
    int previousQuality = 0;
    std::uint64_t t = 0;
    for (const MidiEvent& e : track.Events()) {
        t += static_cast<std::uint64_t>(std::max<std::int32_t>(e.delta, 0));
        if (!IsXfChordEvent(e)) continue;
        const std::uint64_t eighths = t / eighth;
        const std::uint64_t measure = eighths / 2 / static_cast<std::uint64_t>(beats);
        const std::uint64_t beat = (eighths % (2 * static_cast<std::uint64_t>(beats))) / 2;
        const std::int64_t position = static_cast<std::int64_t>(
            std::min<std::uint64_t>(measure * beats + beat, std::uint64_t{1} << 40));
        const int root = XfRootPitchClass(DataByte(e, 3));
        const int quality = QualityIndexOf(XfChordQuality(DataByte(e, 4)));

        // Each chord holds from its own beat until the beat of the next chord event,
        // which first receives the older chord (the first chord also fills the start).
        const bool first = previousBeat == 0;
        const int fillRoot = first ? root : previousRoot;
        const int fillQuality = first ? quality : previousQuality;
        const std::int64_t last = std::min<std::int64_t>(position, songBeats - 1);
        for (std::int64_t b = previousBeat; b <= last; ++b) {
            song.SetChord(static_cast<int>(b / beats), static_cast<int>(b % beats), fillRoot,
                          fillQuality, 1, 0, false, reporter);
        }
        previousBeat = position;
        previousRoot = root;
        previousQuality = quality;
    }
}

}  // namespace kotoriba
