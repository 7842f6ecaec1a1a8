/*
 * Puts a score view into its start-up state and later switches it, together with the hole chart,
 * between notations. The numeric value of a Notation doubles as its table's index in the view, so
 * the tables must go in first and in that order. A switch then loads by that index and takes
 * layout and rhythm lines from StyleOf.
 */
#include "notation/ui/notation_setup.h"

#include "notation/ui/fingering_chart.h"
#include "notation/ui/score_view.h"

namespace kotoriba {

void SetUpScoreView(ScoreView& view, std::span<OffscreenControl* const> cellControls) {
    // Controls beyond kMaxScoreCells are ignored, and a shorter span just gives fewer cells.
    for (std::size_t i = 0; i < cellControls.size() && i < kMaxScoreCells; ++i) {
        view.AddCell(*cellControls[i], CellRectFor(LayoutDirection::Vertical, static_cast<int>(i)));
    }
    AddNotationTables(view);
    view.LoadNotation(static_cast<int>(Notation::TozanShakuhachi));
    view.SetRhythmLineStyle(RhythmLineStyle::RightEdge);
    view.PaintAllCells();
}

void AddNotationTables(ScoreView& view) {
    for (int n = 0; n < kNotationCount; ++n) {
        view.AddNotationTable(NotationTableOf(static_cast<Notation>(n)));
    }
    // The marks are set by table index, so they follow the loop that adds the tables.
    view.SetBeatRepeatFlag(static_cast<int>(Notation::TaishogotoNew), true);
    for (Notation n : {Notation::KinkoShakuhachi, Notation::TozanShakuhachi}) {
        view.SetOctaveMarkFlag(static_cast<int>(n), true);
    }
    for (Notation n : {Notation::Shinobue, Notation::TaishogotoStandard, Notation::TaishogotoNew}) {
        view.SetNumberedLengthFlag(static_cast<int>(n), true);
    }
}

void UseNotation(ScoreView& view, Notation notation) {
    view.UnloadNotation();
    view.LoadNotation(static_cast<int>(notation));
    const NotationStyle style = StyleOf(notation);
    view.SetLayoutDirection(style.layout);
    view.SetRhythmLineStyle(style.rhythmLine);
}

void ApplyNotation(Notation notation, ScoreView& view, HoleChart& holes, const ScoreArea& area) {
    const NotationStyle style = StyleOf(notation);
    view.SetLayoutDirection(style.layout);
    view.SetRhythmLineStyle(style.rhythmLine);
    // For any other kind of chart the holes keep their previous settings.
    if (style.chart == FingeringChartKind::HoleChart) {
        holes.SetHolesInColumn(style.holesInColumn);
        holes.SetFingeringSet(static_cast<FingeringSet>(style.fingeringSet));
        holes.SetHoleCount(style.holeCount);
    }
    // Cells move before the repaint below, to rectangles worked out for the new layout.
    for (int i = 0; i < view.CellCount(); ++i) view.MoveCell(i, CellRectFor(style.layout, i, area));
    view.UnloadNotation();
    view.LoadNotation(static_cast<int>(notation));
    view.PaintAllCells();
    view.ShowAllCells();
}

}  // namespace kotoriba
