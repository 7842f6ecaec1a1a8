#pragma once
// What a judged take comes to: counts of each verdict, a line per measure
// (notes in tune, the worst deviation), the meri and kari notes that were
// flattest and sharpest, and whether the take was a clean pass. No Qt.

#include <optional>
#include <vector>

#include "notation/notation_tables.h"
#include "practice/take_judge.h"

namespace kotoriba {

struct MeasureSummary {
    int measure = 0;  // from 0
    int notes = 0;
    int inTune = 0;
    // The heard note (of the right pitch) furthest from its pitch; none when
    // no such note was heard.
    std::optional<double> worstCents;
};

struct TakeSummary {
    int notes = 0, heard = 0, inTune = 0, flat = 0, sharp = 0, wrong = 0, missed = 0;
    std::vector<MeasureSummary> measures;  // the measures that hold notes, in order
    // Notes that need a half hole or a bent pitch on the notation's
    // instrument and were flat (most flat first) or sharp (most sharp first).
    std::vector<JudgedNote> flattest, sharpest;
};

inline constexpr std::size_t kListedHardNotes = 5;

TakeSummary SummariseTake(const std::vector<JudgedNote>& notes, Notation notation);

// Every note heard at its pitch within toleranceCents: the take may move
// the tempo ladder on.
bool IsCleanPass(const std::vector<JudgedNote>& notes, double toleranceCents);

}  // namespace kotoriba
