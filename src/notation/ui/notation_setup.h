#pragma once
// The steps of the main window that set the score view and the hole chart up
// at start-up and switch them to another notation.

#include <span>

#include "notation/notation_tables.h"

namespace kotoriba {

class OffscreenControl;
class HoleChart;
class ScoreView;

// Adds the 64 cell controls in columns (cell 0 first), the five notation
// tables (beat repeats in the new taishogoto format) and loads the Tozan
// table: the start-up state of the notation "尺八(都山流)".
void SetUpScoreView(ScoreView& view, std::span<OffscreenControl* const> cellControls);

// Sets the marks of the five tables added in notation order: octave marks
// in the shakuhachi notations, dashes and dots in the numbered ones.
void SetNotationMarks(ScoreView& view);

// Switches view and chart to notation: layout, rhythm lines, hole layout,
// fingering set and hole count (flutes only), every cell moved, the glyphs
// reloaded, every cell painted and shown. The items stay as they are.
void ApplyNotation(Notation notation, ScoreView& view, HoleChart& holes);

}  // namespace kotoriba
