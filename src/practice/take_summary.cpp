/*
 * Reduces the judged notes of a take to totals, one entry per measure and two short lists of hard
 * notes, in a single pass over the notes. The lists are gathered whole during that pass and only
 * then sorted and cut. A separate test decides whether the take was clean, from the cents and not
 * from the totals.
 */
#include "practice/take_summary.h"

#include <algorithm>
#include <cmath>

#include "practice/key_fit.h"

namespace kotoriba {

TakeSummary SummariseTake(const std::vector<JudgedNote>& notes, Notation notation) {
    TakeSummary summary;
    for (const JudgedNote& note : notes) {
        ++summary.notes;
        switch (note.verdict) {
            case Verdict::InTune:
                ++summary.inTune;
                break;
            case Verdict::Flat:
                ++summary.flat;
                break;
            case Verdict::Sharp:
                ++summary.sharp;
                break;
            case Verdict::WrongNote:
                ++summary.wrong;
                break;
            case Verdict::Missed:
                ++summary.missed;
                break;
        }
        summary.heard += note.verdict != Verdict::Missed;
        // Only the last entry is compared, so the notes of a measure must stand next to each other
        // to share one.
        if (summary.measures.empty() || summary.measures.back().measure != note.score.measure) {
            summary.measures.push_back({note.score.measure, 0, 0, std::nullopt});
        }
        MeasureSummary& measure = summary.measures.back();
        ++measure.notes;
        measure.inTune += note.verdict == Verdict::InTune;
        const bool atPitch = note.cents && note.verdict != Verdict::WrongNote;
        // The sign is kept and a tie keeps the earlier note: -20, 15, 20 leaves -20.
        if (atPitch &&
            (!measure.worstCents || std::abs(*note.cents) > std::abs(*measure.worstCents))) {
            measure.worstCents = note.cents;
        }
        // Must come after the counting, which takes in every note.
        if (!IsHardNote(notation, note.score.note)) continue;
        if (note.verdict == Verdict::Flat) summary.flattest.push_back(note);
        if (note.verdict == Verdict::Sharp) summary.sharpest.push_back(note);
    }
    auto keep = [](std::vector<JudgedNote>& list, auto before) {
        std::stable_sort(list.begin(), list.end(), before);
        if (list.size() > kListedHardNotes) list.resize(kListedHardNotes);
    };
    // Both comparators dereference cents, so a Flat or Sharp note must carry one.
    keep(summary.flattest,
         [](const JudgedNote& a, const JudgedNote& b) { return *a.cents < *b.cents; });
    keep(summary.sharpest,
         [](const JudgedNote& a, const JudgedNote& b) { return *a.cents > *b.cents; });
    return summary;
}

// A note without cents fails the take; an empty list passes.
bool IsCleanPass(const std::vector<JudgedNote>& notes, double toleranceCents) {
    return std::all_of(notes.begin(), notes.end(), [toleranceCents](const JudgedNote& note) {
        return note.cents && note.verdict != Verdict::WrongNote &&
               std::abs(*note.cents) <= toleranceCents;
    });
}

}  // namespace kotoriba
