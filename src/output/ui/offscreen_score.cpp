/*
 * Builds a score view on controls whose parent is a window that this code leaves unshown, then
 * applies notation, scale and a first painting in that order.
 */
#include "output/ui/offscreen_score.h"

#include "controls/offscreen_control.h"
#include "notation/ui/fingering_chart.h"
#include "notation/ui/notation_setup.h"

namespace kotoriba {

OffscreenScore::OffscreenScore(Notation notation, double scale)
    : host_(std::make_unique<QWidget>()) {
    for (OffscreenControl*& control : cellControls_) control = new OffscreenControl(host_.get());
    view_ = std::make_unique<ScoreView>();
    SetUpScoreView(*view_, cellControls_);
    // The notation change needs the hole chart it also sets up.
    auto* holeControl = new OffscreenControl(host_.get());
    holes_ = std::make_unique<HoleChart>(*holeControl, view_->CellRect(0));
    ApplyNotation(notation, *view_, *holes_);
    view_->SetScale(scale);
    view_->PaintAllCells();
}

OffscreenScore::~OffscreenScore() {
    // host_ deletes the controls as its children, so chart and view go first.
    holes_.reset();
    view_.reset();
}

}  // namespace kotoriba
