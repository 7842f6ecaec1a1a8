#pragma once
// The score measure of a file's time signature. A song measure holds 1 to 8
// quarter beats: n/4 is n beats, n/2 is 2n, n/8 with n even n/2 (6/8 is 3,
// 12/8 is 6); n/8 with n odd has no whole number of quarters, so two of its
// measures make one score measure of n beats (3/8 is 3, 7/8 is 7). What does not
// fit (9/8, 5/2, 3/16, ...) falls back to 4/4.

#include <cstdint>

#include "midi/midi_track.h"

namespace kotoriba {

inline constexpr int kMinMeasureBeats = 1;
inline constexpr int kMaxMeasureBeats = 8;
inline constexpr int kFallbackBeats = 4;

enum class MetreFit {
    Exact,             // one file measure is one score measure
    TwoMeasuresInOne,  // n/8 with n odd
    Fallback,          // does not fit: 4/4
};

struct Metre {
    int beats = kFallbackBeats;  // quarter beats per score measure
    MetreFit fit = MetreFit::Fallback;

    bool operator==(const Metre&) const = default;
};

// numerator / denominator as written (3, 8 for 3/8; the denominator is not a power).
Metre MetreFromTimeSignature(int numerator, int denominator);

// The time signatures of a track at res ticks per quarter, in the packed form
// numerator * 256 + denominator.
struct FileMetre {
    std::int32_t first = 0;  // the written one (WrittenTimeSignature); 0 when the track has none
    bool changes = false;    // a later time signature differs from it
};
FileMetre FindFileMetre(const MidiTrack& track, std::int32_t res);

// The time signature the music is written in, packed; 0 when the track has
// none. A notation program writes a pickup as a first measure of its own
// length (1/4 before 4/4): when the first signature lasts exactly one of its
// measures, shorter than a measure of the next, the next is the metre.
std::int32_t WrittenTimeSignature(const MidiTrack& track, std::int32_t res);

// The metre of a packed time signature; none (0) is 4/4 exactly.
Metre MetreOfPacked(std::int32_t packed);

}  // namespace kotoriba
