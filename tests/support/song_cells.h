#pragma once
// Songs written cell by cell in a test: {slot0, slot1, slot2} per cell, the
// song's first cells first.

#include <array>
#include <memory>
#include <vector>

#include "song/song_data.h"

namespace kotoriba::test {

using CellSlots = std::array<int, 3>;
using Cells = std::vector<CellSlots>;

inline constexpr int H = slot::Hold;
inline constexpr int R = slot::Rest;
inline constexpr int T = slot::TwoPart;

// measures empty measures of beats beats in key, then cells from the first cell on.
std::unique_ptr<SongData> SongOfCells(int measures, int beats, const Cells& cells, int key = 0);

// measures of 4/4: a quarter 60, an eighth 62, sixteenths 64 and 66, a
// quarter rest, a quarter 67; then 69 held over the bar line to the end of
// the second measure; empty measures after. The edits' fixture.
std::unique_ptr<SongData> EditingSong(int measures);

// The slots of the song's first count cells.
Cells CellsOf(const SongData& song, int count);

}  // namespace kotoriba::test
