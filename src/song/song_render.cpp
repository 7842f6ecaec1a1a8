/*
 * Turns the song's cells into a flat list of notes with relative times, and a tempo into the
 * length of a quarter note. The walk over the cells holds one value back until the next begins,
 * because only then is its length known; each written note's full length becomes the delta of the
 * one after it.
 */
#include "song/song_render.h"

namespace kotoriba {
namespace {

constexpr std::int32_t kTwoPartStep = kRenderResolution / 4;    // a sixteenth: 240
constexpr std::int32_t kThreePartStep = kRenderResolution / 6;  // a triplet sixteenth: 160
constexpr std::int32_t kShortening = kRenderResolution / 8;     // a thirty-second: 120

void RepairCell(SongCell& cell) {
    for (int s = 0; s < 2; ++s) {
        if (cell.slot[s] < slot::TwoPart) cell.slot[s] = slot::Rest;
    }
    if (cell.slot[2] < slot::TwoPart) cell.slot[2] = slot::TwoPart;
}

}  // namespace

std::vector<RenderedNote> RenderSongNotes(SongData& song) {
    std::vector<RenderedNote> notes;
    const int end = song.CellsInSong();
    notes.reserve(static_cast<std::size_t>(end) * kSlotsPerCell);
    std::optional<std::int32_t> pending;  // the last value that was not Hold
    std::int32_t length = 0;              // ticks since pending began
    std::int32_t delta = 0;               // the full length of the note written before
    // Needs a pending value. The shortening touches only the sounding length: 60 held over both
    // halves of a two-part cell gets duration 480 - 120 = 360, while the next note still has delta
    // 480.
    auto write = [&] {
        const bool sounds = IsNote(*pending);
        notes.push_back(
            {delta, sounds ? *pending : 0, sounds ? kRenderVelocity : 0, length - kShortening});
    };
    for (int index = 0; index < end; ++index) {
        SongCell& cell = song.cells[index];
        // Must come before slot 2 is read, since a damaged slot 2 turns the cell into a two-part
        // one.
        RepairCell(cell);
        const bool twoPart = cell.slot[2] == slot::TwoPart;
        const int slots = twoPart ? 2 : 3;
        const std::int32_t step = twoPart ? kTwoPartStep : kThreePartStep;
        for (int s = 0; s < slots; ++s) {
            const std::int32_t value = cell.slot[s];
            if (value != slot::Hold) {
                if (pending) {
                    write();
                    delta = length;
                    length = 0;
                }
                pending = value;
            }
            length += step;
        }
    }
    // No later value follows the last one, so it is written here.
    if (pending && length != 0) write();
    return notes;
}

std::optional<std::int32_t> TempoMicroseconds(int tempoBpm, Reporter& reporter) {
    if (tempoBpm < 1) {
        reporter.Error(gene::kTempoConversion);
        return std::nullopt;
    }
    // The integer division comes first and drops fractions of a millisecond: 130 gives 461, so
    // 461000.
    return 60000 / tempoBpm * 1000;
}

}  // namespace kotoriba
