#include "notation/fingering_table.h"

#include <iterator>

namespace kotoriba {

namespace {

// One row per note from the first note on; digits are HoleStates, index 0 first.
struct FingeringRows {
    int firstNote;
    int holeCount;
    const char* const* rows;
    int rowCount;
};

// Notes 60 (C4) .. 88 (E6): back hole, then the four front holes from the top.
constexpr const char* kShakuhachiRows[] = {
    "44444", "44444", "44444", "44443", "44442", "44441", "44431", "44411",  // C4-G4
    "44311", "44111", "43144", "42144", "41144",                             // G#4-C5
    "44444", "44444", "44443", "44442", "44441", "44431", "44411",           // C#5-G5
    "44311", "44111", "43144", "42144", "41114",                             // G#5-C6
    "31114", "11114", "14144", "14111",                                      // C#6-E6
};

// Notes 58 (A#3) .. 86 (D6), hole 0 the one opened first as the pitch rises.
constexpr const char* kShinobueRows[] = {
    "4444444", "4444444",                                   // A#3, B3
    "1444444", "1344444", "1144444", "1134444", "1114444",  // C4-E4
    "1111444", "4111344", "4111144", "4111134", "4111114",  // F4-A4
    "4111113", "4111111",                                   // A#4, B4
    "1444444", "1344444", "1144444", "1134444", "1114444",  // C5-E5
    "1111444", "4111344", "4111144", "4111134", "4111114",  // F5-A5
    "4111113", "4111111",                                   // A#5, B5
    "1441441", "1441341", "1144144",                        // C6-D6
};

constexpr FingeringRows kSets[kFingeringSetCount] = {
    {60, 5, kShakuhachiRows, static_cast<int>(std::size(kShakuhachiRows))},
    {58, 7, kShinobueRows, static_cast<int>(std::size(kShinobueRows))},
};

}  // namespace

Fingering FingeringOf(FingeringSet set, int note) {
    Fingering fingering{};
    const int index = static_cast<int>(set);
    if (index < 0 || index >= kFingeringSetCount) return fingering;
    const FingeringRows& rows = kSets[index];
    const int row = note - rows.firstNote;
    if (row < 0 || row >= rows.rowCount) return fingering;
    for (int hole = 0; hole < rows.holeCount; ++hole) {
        fingering[hole] = static_cast<HoleState>(rows.rows[row][hole] - '0');
    }
    return fingering;
}

}  // namespace kotoriba
