#pragma once
// Where the first bar line of a MIDI file falls. A tune that starts with an
// upbeat has its first bar line after the first notes; the file may say so
// itself (a first measure shorter than the time signature that follows), else
// the melody does: its long notes and its last note fall on bar lines.

#include <cstdint>

#include "midi/midi_track.h"

namespace kotoriba {

class KaraokeMidiFile;

// Ticks from the start to the first bar line (0 when the music starts on one),
// for measures of beats quarters at res ticks per quarter; channel is the melody.
std::int64_t FindFirstBarLine(const MidiTrack& track, int channel, std::int32_t res, int beats);

// Delays every event of the file's main track and lyrics track by ticks.
void DelayFile(KaraokeMidiFile& file, std::int64_t ticks, Reporter& reporter);

}  // namespace kotoriba
