#pragma once
// ChartPanel: the two fingering charts right of the score, the five-hole
// column of the shakuhachi and the keyboard, each on an owner-drawn control
// of the window. Neither shows until a playback shows the one of the
// notation; the chart then follows the played notes.

#include <memory>

#include "controls/offscreen_control.h"
#include "notation/notation_tables.h"
#include "notation/ui/fingering_chart.h"

class QWidget;

namespace kotoriba {

// The object names of the charts' controls (QObject::findChild finds them).
inline constexpr const char* kHoleChartControlName = "holeChart";
inline constexpr const char* kKeyboardChartControlName = "keyboardChart";

class ChartPanel {
  public:
    // Both charts drawn and hidden, on controls of window.
    explicit ChartPanel(QWidget& window);

    HoleChart& Holes() { return *holes_; }
    KeyboardChart& Keyboard() { return *keyboard_; }
    // The chart notation plays on.
    ChartPicture& ChartOf(Notation notation);

    // A playback's start: no chart shows a note of the last playback.
    void ForgetNote();
    // The chart of notation shows note (nothing is redrawn for the note shown).
    void ShowNote(int note, Notation notation);
    // Both charts hidden; a playback that goes on shows its note again.
    void HideBoth();
    // Both charts moved into rect (window pixels) and drawn there.
    void MoveBoth(const PixelRect& rect);

  private:
    OffscreenControl* holesControl_;
    OffscreenControl* keyboardControl_;
    std::unique_ptr<HoleChart> holes_;
    std::unique_ptr<KeyboardChart> keyboard_;
    ChartPlace place_;
};

}  // namespace kotoriba
