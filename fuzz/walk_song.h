#pragma once
// What the import fuzz targets do with the song they filled: read every
// third cell as the score view does, its note and its lyric.

#include "song/song_data.h"

namespace kotoriba {

inline void WalkSong(const SongData& song) {
    const int cells = song.CellsInSong();
    const int beats = song.beatsPerMeasure > 0 ? song.beatsPerMeasure : 1;
    for (int index = 0; index < cells; index += 3) {
        (void)song.NoteAt(index / (2 * beats), index % (2 * beats), index & 1);
        (void)song.LyricAt(index / (2 * beats), index % (2 * beats), 0);
    }
}

}  // namespace kotoriba
