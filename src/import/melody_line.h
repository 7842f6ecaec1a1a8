#pragma once
// What a player reads in a melody that a converter or a keyboard player wrote
// out in full: grace notes (a few notes of a 32nd or less just before a main
// note) are left out and the main note starts where its first grace began, on
// its beat; a trill, roll, turn or mordent (a run of notes faster than a
// sixteenth triplet alternating between two or three neighbouring pitches) is
// its one written note held to the end of the run.

#include <cstdint>

#include "midi/midi_track.h"

namespace kotoriba {

// What was simplified, counted in notes written in the score.
struct MelodySimplification {
    int graces = 0;     // grace notes left out
    int ornaments = 0;  // trills, rolls and turns written as their main note
    int retimed = 0;    // notes moved to the nearest rhythm the cells hold

    bool Any() const { return graces + ornaments + retimed > 0; }
    bool operator==(const MelodySimplification&) const = default;
};

// Simplifies the highest line of a one-channel Notes track at res ticks per
// quarter, in place; other events keep their times.
MelodySimplification SimplifyMelody(MidiTrack& track, std::int32_t res);

}  // namespace kotoriba
