#pragma once
// Filling the score view with one page of a song: the main window calls these
// after every page, song, key or lyrics change.

#include "song/playback_transposer.h"  // ShiftedNote, for the shown notes

namespace kotoriba {

class SongData;
class ScoreView;

// What the page shows besides the song.
struct PageSettings {
    int firstMeasure = 0;  // the song measure in cell 0, a multiple of the page's cells
    int keyShift = 0;      // semitones, -12..12
    bool lyricsShown = true;
    // Every so many cells the first of a line shows its measure number; 0
    // for the view's own columns or rows.
    int measuresPerLine = 0;
};

// Removes every symbol of every cell and paints the cells.
void ClearView(ScoreView& view);

// Adds the symbols of measures firstMeasure .. firstMeasure + 63 to the
// (cleared) cells, paints and shows them. A note held across a bar line is
// one symbol, where it starts, with its whole length; the cells after it
// learn how long it still sounds into them (numbered notation goes on with
// its dashes there), from an earlier page too.
void FillView(ScoreView& view, const SongData& song, const PageSettings& page);

}  // namespace kotoriba
