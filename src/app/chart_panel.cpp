/*
 * Keeps two fingering charts drawn in one shared rectangle and passes each played note, with both
 * charts, to the shared note helpers. place_ goes along with those calls, so it links one ShowNote
 * to the next until ForgetNote or HideBoth breaks the link.
 */
#include "app/chart_panel.h"

#include <QWidget>

namespace kotoriba {

ChartPanel::ChartPanel(QWidget& window)
    : holesControl_(new OffscreenControl(&window)),
      keyboardControl_(new OffscreenControl(&window)) {
    // The charts sit on the panel right of the score and are not shown until
    // playback moves them.
    holesControl_->setObjectName(kHoleChartControlName);
    holes_ = std::make_unique<HoleChart>(*holesControl_, ChartPanelRect());
    holes_->SetHoleCount(5);
    holes_->DrawChart();
    holes_->SetChartShown(false);
    keyboardControl_->setObjectName(kKeyboardChartControlName);
    keyboard_ = std::make_unique<KeyboardChart>(*keyboardControl_, ChartPanelRect());
    keyboard_->DrawChart();
    keyboard_->SetChartShown(false);
}

ChartPicture& ChartPanel::ChartOf(Notation notation) {
    // Every style whose chart is not the keyboard falls through to the holes.
    if (StyleOf(notation).chart == FingeringChartKind::KeyboardChart) return *keyboard_;
    return *holes_;
}

void ChartPanel::ForgetNote() { ClearPlayedNote(*holes_, *keyboard_, place_); }

void ChartPanel::ShowNote(int note, Notation notation) {
    ShowPlayedNote(note, notation, *holes_, *keyboard_, place_);
}

void ChartPanel::HideBoth() {
    holes_->SetChartShown(false);
    keyboard_->SetChartShown(false);
    // Without this reset, ShowNote could take the same note as already shown and leave its chart
    // hidden.
    place_ = {};
}

void ChartPanel::MoveBoth(const PixelRect& rect) {
    holes_->MoveChart(rect);
    holes_->DrawChart();
    keyboard_->MoveChart(rect);
    keyboard_->DrawChart();
}

}  // namespace kotoriba
