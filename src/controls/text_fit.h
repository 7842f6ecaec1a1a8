#pragma once
// Controls placed at fixed positions that keep their texts whole in every
// language: a row of them grows where a text needs more room and gives that
// room back from the spare width of the controls after it, so that the row's
// end stays where the layout put it while it can.

#include <span>

class QWidget;

namespace kotoriba {

// The width control needs to show its text whole (a label, a button, a check
// box, a tool button with its menu arrow, a combo's widest item, a spin box's
// widest value with its prefix and suffix); its own width for any other.
int NeededWidth(const QWidget& control);

// Widens each control of row (left to right) that is narrower than its text
// needs, moving the controls after it right by what it took and narrowing
// them down to their own needs to take it back.
void FitRowToTexts(std::span<QWidget* const> row);

}  // namespace kotoriba
