#pragma once
// The steps of the main window that set the score view and the hole chart up
// at start-up and switch them to another notation.

#include <span>

#include "notation/notation_tables.h"
#include "notation/ui/score_view.h"

namespace kotoriba {

class OffscreenControl;
class HoleChart;
class ScoreView;

// Adds the 64 cell controls in columns (cell 0 first), the five notation
// tables (beat repeats in the new taishogoto format) and loads the Tozan
// table: the start-up state of the notation "尺八(都山流)".
void SetUpScoreView(ScoreView& view, std::span<OffscreenControl* const> cellControls);

// Adds the five notation tables in notation order with their marks: beat
// repeats in the new taishogoto format, octave marks in the shakuhachi
// notations, dashes and dots in the numbered ones.
void AddNotationTables(ScoreView& view);

// Loads notation into a view of the five tables and sets its layout and
// rhythm lines (cells are not moved): for views built outside the window.
void UseNotation(ScoreView& view, Notation notation);

// Switches view and chart to notation: layout, rhythm lines, hole layout,
// fingering set and hole count (flutes only), every cell moved, the glyphs
// reloaded, every cell painted and shown. The items stay as they are. The
// cells go to their places in area.
void ApplyNotation(Notation notation, ScoreView& view, HoleChart& holes,
                   const ScoreArea& area = {});

}  // namespace kotoriba
