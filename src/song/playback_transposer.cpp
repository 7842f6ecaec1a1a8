#include "song/playback_transposer.h"

namespace kotoriba {

int ShiftedNote(int note, int keyShift) {
    note += keyShift;
    if (note < 0) note += 12;
    if (note > 127) note -= 12;
    // A damaged file can hold values far outside the notes; keep them notes.
    while (note < 0) note += 12;
    while (note > 127) note -= 12;
    return note;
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
