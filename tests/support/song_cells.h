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

// The slots of the song's first count cells.
Cells CellsOf(const SongData& song, int count);

}  // namespace kotoriba::test
