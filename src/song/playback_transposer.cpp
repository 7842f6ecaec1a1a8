/*
 * Rewrites note events on their way to playback: a note-on records the pitch it was sent with
 * under its channel and score note, and the next note-off there takes that pitch and frees the
 * entry, so a key change in between cannot separate the two.
 */
#include "song/playback_transposer.h"

#include <cstdint>

#include "song/song_data.h"

namespace kotoriba {

int ShiftedNote(int note, int keyShift) {
    // A damaged file can hold any 32-bit value: add and fold in 64 bits, in one step.
    return FoldIntoMidiRange(std::int64_t{note} + keyShift);
}

PlaybackTransposer::PlaybackTransposer(int keyShift) : keyShift_(keyShift) {
    soundingAs_.fill(kNotSounding);
}

std::optional<int> PlaybackTransposer::Transpose(MidiEvent& event) {
    if (event.kind != EventKind::NoteOn && event.kind != EventKind::NoteOff) return std::nullopt;
    const int channel = event.channel & 0x0F;
    const int scoreNote = event.note & 0x7F;
    std::int16_t& sounding =
        soundingAs_[static_cast<std::size_t>(channel) * 128 + static_cast<std::size_t>(scoreNote)];
    // A note-on of velocity 0 ends a note, as MIDI defines it.
    if (event.kind == EventKind::NoteOn && event.velocity > 0) {
        sounding = static_cast<std::int16_t>(ShiftedNote(scoreNote, keyShift_));
        event.note = sounding;
    } else if (sounding != kNotSounding) {
        event.note = sounding;
        sounding = kNotSounding;
    } else {
        event.note = ShiftedNote(scoreNote, keyShift_);
    }
    return event.note;
}

}  // namespace kotoriba
