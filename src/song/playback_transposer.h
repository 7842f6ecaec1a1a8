#pragma once
// Transposing what a playback sends by the key the user has chosen. The key
// may change while the song plays; a note then ends at the pitch it started
// with, so no note is left sounding.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "midi/midi_event.h"

namespace kotoriba {

// A note moved by keyShift and folded back by octaves into 0..127.
int ShiftedNote(int note, int keyShift);

class PlaybackTransposer {
  public:
    explicit PlaybackTransposer(int keyShift = 0);

    // Any thread: the notes that start from now on move by keyShift.
    void SetKeyShift(int keyShift) { keyShift_ = keyShift; }
    int KeyShift() const { return keyShift_; }

    // Moves the note of a note-on or note-off in place and gives the note
    // sent; nothing for other events. A note-off gets the note its note-on
    // was sent with. Only the thread that sends the events calls it.
    std::optional<int> Transpose(MidiEvent& event);

  private:
    static constexpr std::int16_t kNotSounding = -1;
    std::atomic<int> keyShift_;
    // The note each (channel, score note) sounds as since its note-on.
    std::array<std::int16_t, std::size_t{16} * 128> soundingAs_;
};

}  // namespace kotoriba
