/*
 * Turns the rendered song into timed notes to judge a take against, then lays those notes out
 * along a practice run's segments. The run's notes are copies, rescaled from song time to each
 * segment's tempo, so measureMs must belong to the same tempo as songNotes.
 */
#include "practice/listen_notes.h"

#include <algorithm>

#include "song/playback_transposer.h"
#include "song/song_render.h"

namespace kotoriba {
namespace {

constexpr double kSixteenthTicks = kRenderResolution / 4.0;

// The player's tempo: whole milliseconds per quarter, as the song is rendered.
double QuarterMs(int tempoBpm) {
    // The division drops the fraction: 130 bpm gives 461 ms, not 461.54.
    return static_cast<double>(std::max(1, 60000 / std::max(tempoBpm, 1)));
}

}  // namespace

double MeasureMs(const SongData& song, int tempoBpm) {
    return QuarterMs(tempoBpm) * std::max<int>(song.beatsPerMeasure, 1);
}

std::vector<ListenNote> ListenNotesOf(SongData& song, int tempoBpm, int keyShift) {
    const double tickMs = QuarterMs(tempoBpm) / kRenderResolution;
    const std::int64_t measureTicks =
        std::int64_t{std::max<int>(song.beatsPerMeasure, 1)} * kRenderResolution;
    std::vector<ListenNote> notes;
    std::int64_t tick = 0;
    const std::vector<RenderedNote> rendered = RenderSongNotes(song);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const RenderedNote& r = rendered[i];
        // Rests must advance the time too, so this comes before they are skipped.
        tick += r.delta;
        if (r.velocity == 0) continue;
        // The rendered note is shortened; its place lasts until the next one starts.
        const std::int64_t length =
            i + 1 < rendered.size() ? rendered[i + 1].delta : r.duration + kRenderResolution / 8;
        ListenNote note;
        note.index = static_cast<int>(notes.size());
        // In 4/4, a note five quarters in gets measure 1, position 4.
        note.measure = static_cast<int>(tick / measureTicks);
        note.position = static_cast<double>(tick % measureTicks) / kSixteenthTicks;
        note.written = r.note;
        note.note = ShiftedNote(r.note, keyShift);
        note.startMs = static_cast<double>(tick) * tickMs;
        note.lengthMs = static_cast<double>(length) * tickMs;
        notes.push_back(note);
    }
    return notes;
}

std::vector<ListenNote> ListenNotesOfRun(const std::vector<ListenNote>& songNotes,
                                         const std::vector<PracticeSegment>& segments,
                                         double measureMs) {
    std::vector<ListenNote> run;
    double segmentStartMs = 0;
    for (const PracticeSegment& segment : segments) {
        const double scale = 100.0 / std::max(segment.tempoPercent, 1);
        if (segment.songMeasure != kCountInMeasure) {
            const double songStartMs = segment.songMeasure * measureMs;
            const int end = segment.songMeasure + segment.measures;
            for (const ListenNote& note : songNotes) {
                if (note.measure < segment.songMeasure || note.measure >= end) continue;
                ListenNote played = note;
                // With 2000 ms measures and a segment from measure 4 at 50 %, a note at 9000 ms
                // starts 2000 ms into the segment.
                played.startMs = segmentStartMs + (note.startMs - songStartMs) * scale;
                // Nothing sounds over the seam into the next repeat.
                played.lengthMs = std::min(note.lengthMs, end * measureMs - note.startMs) * scale;
                played.repeat = segment.repeat;
                run.push_back(played);
            }
        }
        // Runs for the count-in as well: it adds no notes, but its length delays those that
        // follow.
        segmentStartMs += segment.measures * measureMs * scale;
    }
    return run;
}

}  // namespace kotoriba
