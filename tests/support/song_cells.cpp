/*
 * Turns short tables of slot values into songs and back, so that a test can state its input and
 * its expected result in the same notation.
 */
#include "support/song_cells.h"

#include "song/song_edit.h"

namespace kotoriba::test {

std::unique_ptr<SongData> SongOfCells(int measures, int beats, const Cells& cells, int key) {
    auto song = NewSong(beats, measures, key);
    // Surplus cells are dropped at the end of the song's array; cells not given stay as NewSong
    // made them.
    for (std::size_t i = 0; i < cells.size() && i < std::size(song->cells); ++i) {
        for (int s = 0; s < 3; ++s) song->cells[i].slot[s] = cells[i][static_cast<std::size_t>(s)];
    }
    return song;
}

// Each row is one cell: 60 fills a row and is held through the next, while 64 and 66 share one
// row.
std::unique_ptr<SongData> EditingSong(int measures) {
    return SongOfCells(measures, 4,
                       {{60, H, T},
                        {H, H, T},
                        {62, H, T},
                        {64, 66, T},
                        {R, H, T},
                        {H, H, T},
                        {67, H, T},
                        {H, H, T},
                        {69, H, T},
                        {H, H, T},
                        {H, H, T},
                        {H, H, T},
                        {H, H, T},
                        {H, H, T},
                        {H, H, T},
                        {H, H, T},
                        {H, H, T},
                        {H, H, T}});
}

// Copies slots only, so lyrics and ornaments are not seen by a test that compares the result.
Cells CellsOf(const SongData& song, int count) {
    Cells cells;
    for (int i = 0; i < count && i < kMaxCells; ++i)
        cells.push_back({song.cells[i].slot[0], song.cells[i].slot[1], song.cells[i].slot[2]});
    return cells;
}

}  // namespace kotoriba::test
