#pragma once
// The accompaniment of an imported MIDI file: every channel but the melody's,
// kept beside the song while it is open, and merged into the sequence the
// play button plays (the song's tempo rules it; its own tempo changes are
// dropped). The melody can be muted for playing along. No Qt.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "midi/midi_format0.h"

namespace kotoriba {

struct Accompaniment {
    MidiFormat0 sequence;    // channel events only, at the file's resolution, state Notes
    int melodyChannel = 0;   // the file's channel the song was imported from (0-based)
    int melodyVelocity = 0;  // the mean velocity of the melody's notes in the file; 0: none
    // How much later the song's music sounds than the file's, in ticks at 96
    // per quarter (the rest before an upbeat): the accompaniment comes as late.
    std::int64_t delay = 0;
};

enum class MelodyPart : int { Play, Mute };

// The channel events of file off the melody channel; nothing when no note
// sounds on another channel (or the file has no Notes track).
std::optional<Accompaniment> TakeAccompaniment(const MidiFormat0& file, int melodyChannel,
                                               Reporter& reporter);
std::optional<Accompaniment> ReadAccompaniment(const std::filesystem::path& path, int melodyChannel,
                                               Reporter& reporter);

// A muted melody note leaves a cue in its place: a meta event the player
// sends nowhere but calls back with, so that the chart still follows the
// melody. The note it stands for, or nothing for any other event.
std::optional<int> MutedMelodyNote(const MidiEvent& event);

// The play sequence (state Notes, the melody on playChannel) with the
// accompaniment's events added at their times, converted to its resolution.
// An accompaniment channel that is playChannel moves to a free channel (the
// melody's own in the file when it can). Mute replaces the melody's notes by cues.
// The accompaniment's velocities are scaled by the play melody's mean velocity
// over the file melody's, so the two parts keep the balance the file gave them.
MidiFormat0 WithAccompaniment(const MidiFormat0& play, const Accompaniment& accompaniment,
                              int playChannel, MelodyPart melody, Reporter& reporter);

// The play sequence with its melody (on playChannel) replaced by cues alone:
// nothing sounds but the percussion, and the chart still follows the melody.
MidiFormat0 WithMelodyMuted(const MidiFormat0& play, int playChannel, Reporter& reporter);

}  // namespace kotoriba
