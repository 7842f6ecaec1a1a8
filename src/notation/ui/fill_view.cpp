#include "notation/ui/fill_view.h"

#include <algorithm>
#include <string>

#include "notation/ui/score_view.h"
#include "song/song_data.h"

namespace kotoriba {
namespace {

// A note held over the bar line into the first measure of a page is found by
// walking this many measures before it.
constexpr int kHeldLookBack = 8;

// The walk over a song's notes, half a cell at a time: what is left of the
// current note or rest (in eighths) and its value, carried across bar lines.
struct NoteWalk {
    double remaining = 0.0;
    int value = slot::Hold;

    // Steps over half of cell e of measure m; returns the span that starts
    // there, or a hold.
    NoteSpan Step(const SongData& song, int m, int e, int half) {
        NoteSpan started{slot::Hold, 0.0};
        if (remaining <= 0) {
            started = song.NoteAt(m, e, half);
            remaining = started.lengthInEighths;
            value = started.value;
        }
        remaining -= 0.5;
        return started;
    }
};

void WalkMeasure(const SongData& song, int m, NoteWalk& walk) {
    for (int e = 0; e < 2 * song.beatsPerMeasure && song.CellIndex(m, e) >= 0; ++e) {
        for (int half = 0; half < 2; ++half) walk.Step(song, m, e, half);
    }
}

}  // namespace

void ClearView(ScoreView& view) {
    view.SetPage(0, 0);
    for (int i = 0; i < view.CellCount(); ++i) view.ClearCell(i);
}

void FillView(ScoreView& view, const SongData& song, const PageSettings& page) {
    const int endMeasure = std::min(page.firstMeasure + view.CellCount(), song.measureCount);
    NoteWalk walk;
    // A note begun on an earlier page goes on into this one.
    for (int m = std::max(0, page.firstMeasure - kHeldLookBack); m < page.firstMeasure; ++m) {
        WalkMeasure(song, m, walk);
    }
    view.SetMeasureBeats(song.beatsPerMeasure);
    view.SetPage(page.firstMeasure, std::max(0, endMeasure - page.firstMeasure),
                 page.measuresPerLine);
    for (int m = std::max(0, page.firstMeasure); m < endMeasure; ++m) {
        const int cell = m - page.firstMeasure;
        if (walk.remaining > 0 && walk.value >= slot::Rest) {
            const int note = walk.value >= 0 ? ShiftedNote(walk.value, page.keyShift) : walk.value;
            view.SetHeldInto(cell, note, static_cast<int>(walk.remaining * 2));
        }
        for (int e = 0; e < 2 * song.beatsPerMeasure; ++e) {
            if (song.CellIndex(m, e) < 0) break;  // past the song's 2048 cells
            for (int half = 0; half < 2; ++half) {
                const NoteSpan span = walk.Step(song, m, e, half);
                int note = span.value;
                if (span.lengthInEighths <= 0 || note < slot::Rest)
                    continue;  // holds are not drawn
                if (note >= 0) note = ShiftedNote(note, page.keyShift);
                const std::string lyric =
                    page.lyricsShown ? song.LyricAt(m, e, half) : std::string();
                view.AddItem(cell, note, lyric, half + 2 * e,
                             static_cast<int>(span.lengthInEighths * 2),
                             song.HasOrnament(m, e, half));
            }
        }
    }
    view.PaintAllCells();
    view.ShowAllCells();
}

}  // namespace kotoriba
