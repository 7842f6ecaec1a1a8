#include "notation/ui/fill_view.h"

#include <algorithm>
#include <string>

#include "notation/ui/score_view.h"
#include "song/song_data.h"

namespace kotoriba {

void ClearView(ScoreView& view) {
    view.SetPage(0, 0);
    for (int i = 0; i < view.CellCount(); ++i) view.ClearCell(i);
}

void FillView(ScoreView& view, const SongData& song, const PageSettings& page) {
    const int beats = song.beatsPerMeasure;
    const int endMeasure = std::min(page.firstMeasure + kScoreCellCount, song.measureCount);
    // What is left of the current note or rest, in eighths, carried across bar lines.
    double remaining = 0.0;
    view.SetPage(page.firstMeasure, std::max(0, endMeasure - page.firstMeasure));
    for (int m = std::max(0, page.firstMeasure); m < endMeasure; ++m) {
        const int cell = m - page.firstMeasure;
        for (int e = 0; e < 2 * beats; ++e) {
            if (song.CellIndex(m, e) < 0) break;  // past the song's 2048 cells
            for (int half = 0; half < 2; ++half) {
                if (remaining <= 0) {
                    const NoteSpan span = song.NoteAt(m, e, half);
                    remaining = span.lengthInEighths;
                    int note = span.value;
                    if (note >= slot::Rest) {  // holds are not drawn
                        if (note >= 0) note = ShiftedNote(note, page.keyShift);
                        const std::string lyric =
                            page.lyricsShown ? song.LyricAt(m, e, half) : std::string();
                        view.AddItem(cell, note, lyric, half + 2 * e,
                                     static_cast<int>(remaining * 2), song.HasOrnament(m, e, half));
                    }
                }
                remaining -= 0.5;
            }
        }
    }
    view.PaintAllCells();
    view.ShowAllCells();
}

}  // namespace kotoriba
