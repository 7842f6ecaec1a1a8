#pragma once
// The rhythms an eighth-note cell can hold: two straight sixteenths or three
// sixteenth triplets. A melody whose notes start elsewhere (a triplet that
// begins on the second sixteenth of a cell, a run of 32nds) is written with
// the nearest rhythm the cells hold: the same notes in the same order, each
// on a start of its own, none dropped.

#include <cstdint>
#include <span>
#include <vector>

namespace kotoriba {

// Ticks per eighth-note cell, at 96 per quarter.
inline constexpr std::int64_t kCellTicks = 48;

// The start a cell can hold that lies nearest to tick (at 96 per quarter):
// 0, 16, 24, 32 or 48 within its eighth; of two equally near, the earlier.
std::int64_t NearestCellStart(double tick);

// New starts for notes starting at starts (ticks at 96 per quarter, never
// decreasing), one per note and strictly increasing, each a start of a cell's
// straight sixteenths (0, 24) or of its triplets (0, 16, 32) and never both in
// one cell, with the least moving of the notes in all.
std::vector<std::int64_t> FitToCells(std::span<const double> starts);

}  // namespace kotoriba
