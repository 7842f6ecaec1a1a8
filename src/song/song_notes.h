#pragma once
// The starts of the song's notes, in score order: every slot of every cell
// that holds a MIDI note (slot 2 only in cells of three). No Qt.

#include "song/song_data.h"

namespace kotoriba {

// Calls each(note) for every note start of the song, note in 0..127.
template <class Each>
void ForEachNoteStart(const SongData& song, Each each) {
    const int cellCount = song.CellsInSong();
    for (int index = 0; index < cellCount; ++index) {
        const SongCell& cell = song.cells[index];
        const int slotCount = cell.slot[2] == slot::TwoPart ? 2 : kSlotsPerCell;
        for (int s = 0; s < slotCount; ++s) {
            const std::int32_t value = cell.slot[s];
            if (value >= 0 && value < 128) each(static_cast<int>(value));
        }
    }
}

}  // namespace kotoriba
