#pragma once
// The notes a take is judged against: the song's notes in score order, where
// each should start at a tempo, and the pitch each should sound at after the
// key shift. A practice run plays measures again and at other tempos; its
// notes follow the run's segments. No Qt.

#include <vector>

#include "practice/practice_sequence.h"
#include "song/song_data.h"

namespace kotoriba {

struct ListenNote {
    int index = 0;        // the note's place among the song's notes, from 0
    int measure = 0;      // from 0
    double position = 0;  // in sixteenths from the start of its measure
    int written = 0;      // the note in the score (MIDI)
    int note = 0;         // the note that should sound: written moved by the key shift
    double startMs = 0;   // from the start of the song (or of the run) at the tempo
    double lengthMs = 0;  // to the start of whatever follows: a note or a rest
    int repeat = 0;       // the loop's repeat it belongs to (1..), 0 outside a loop
};

// The song's notes at tempoBpm (1 or more) moved by keyShift. Slot values
// below -3 are repaired in place, as rendering does.
std::vector<ListenNote> ListenNotesOf(SongData& song, int tempoBpm, int keyShift);

// The notes of a practice run whose segments were built from the song at
// tempoBpm: each segment's measures at its tempo, one after the other, from
// the run's first played measure (the count-in's clicks have no notes).
std::vector<ListenNote> ListenNotesOfRun(const std::vector<ListenNote>& songNotes,
                                         const std::vector<PracticeSegment>& segments,
                                         double measureMs);

// The length of one measure of the song at tempoBpm.
double MeasureMs(const SongData& song, int tempoBpm);

}  // namespace kotoriba
