#pragma once
// What a player reads in a melody that a converter or a keyboard player wrote
// out in full: grace notes (a few notes of a 32nd or less just before a main
// note) are left out and the main note starts where its first grace began, on
// its beat; a trill, roll, turn or mordent (a run of notes faster than a
// sixteenth triplet alternating between two or three neighbouring pitches) is
// its one written note held to the end of the run, and so is a tremolo (one
// pitch struck that fast).

#include <cstdint>
#include <vector>

#include "midi/midi_track.h"

namespace kotoriba {

// What was simplified, counted in notes written in the score.
struct MelodySimplification {
    int graces = 0;     // grace notes left out
    int ornaments = 0;  // trills, rolls and turns written as their main note
    int retimed = 0;    // notes moved to the nearest rhythm the cells hold
    int beyondEnd = 0;  // notes after the last measure the song holds, left out

    bool Any() const { return graces + ornaments + retimed + beyondEnd > 0; }
    bool operator==(const MelodySimplification&) const = default;
};

struct SimplifiedMelody {
    MelodySimplification counts;
    // Where the notes that stand for an ornament start (ticks, in order).
    std::vector<std::int64_t> ornamentStarts;
};

// One note of a melody line: where it came from (an index of the caller's),
// its start and length in ticks and its pitch; removed once simplified away.
struct LineNote {
    std::int32_t source;
    std::int64_t start;
    std::int64_t length;
    int pitch;
    bool removed = false;
};

// Where a line's notes come from: played (a MIDI file, where graces may
// stand on the beat as abc2midi plays them) or written in a score (where a
// 32nd on the beat is a written note and only notes squeezed in faster than
// the 32nds are graces).
enum class LineSource { Played, Written };

// Simplifies a line of single notes in time order at res ticks per quarter:
// graces and the further notes of an ornament are marked removed, and the
// note they lead to or stand for takes its start, length and pitch.
SimplifiedMelody SimplifyLine(std::vector<LineNote>& line, std::int32_t res, LineSource source);

// Simplifies the highest line of a one-channel Notes track at res ticks per
// quarter, in place; other events keep their times, and the other notes of a
// chord go with the note on top.
SimplifiedMelody SimplifyMelody(MidiTrack& track, std::int32_t res, Reporter& reporter);

// Where the fitting to the cells took a note of the line: its start before and after.
struct LineMove {
    std::int64_t from;
    std::int64_t to;
};

struct FittedLine {
    std::vector<LineMove> moves;  // one per note of the line, in time order
    int retimed = 0;              // notes moved further than to their nearest place

    // Where a note that started at tick went; tick itself when no note started there.
    std::int64_t StartOf(std::int64_t tick) const;
};

// Puts the notes of the highest line of a Notes track at res ticks per quarter
// on starts the cells hold (FitToCells), in place; the other notes of a chord
// go with the note on top. A note moved on keeps its end where it can.
FittedLine FitMelodyToCells(MidiTrack& track, std::int32_t res, Reporter& reporter);

}  // namespace kotoriba
