#pragma once
// Filling the score view with one page of a song: the main window calls these
// after every page, song, key or lyrics change.

#include "song/playback_transposer.h"  // ShiftedNote, for the shown notes

namespace kotoriba {

class SongData;
class ScoreView;

// What the page shows besides the song.
struct PageSettings {
    int firstMeasure = 0;  // the song measure in cell 0, a multiple of 64
    int keyShift = 0;      // semitones, -12..12
    bool lyricsShown = true;
};

// Removes every symbol of every cell and paints the cells.
void ClearView(ScoreView& view);

// Adds the symbols of measures firstMeasure .. firstMeasure + 63 to the
// (cleared) cells, paints and shows them. A note held across a bar line is
// drawn once, where it starts, with its whole length; one that began on an
// earlier page is not drawn.
void FillView(ScoreView& view, const SongData& song, const PageSettings& page);

}  // namespace kotoriba
