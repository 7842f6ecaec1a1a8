#pragma once
// A score view of 64 cells that is never shown, for the tool and for tests:
// the cells' controls live on a hidden window, the notation and display size
// are set as the main window's combos set them.

#include <QWidget>
#include <array>
#include <memory>

#include "notation/notation_tables.h"
#include "notation/ui/score_view.h"

namespace kotoriba {

class HoleChart;
class OffscreenControl;

class OffscreenScore {
  public:
    explicit OffscreenScore(Notation notation, double scale = kStandardScale);
    ~OffscreenScore();
    OffscreenScore(const OffscreenScore&) = delete;
    OffscreenScore& operator=(const OffscreenScore&) = delete;

    ScoreView& View() { return *view_; }

  private:
    std::unique_ptr<QWidget> host_;
    std::array<OffscreenControl*, kScoreCellCount> cellControls_{};
    std::unique_ptr<ScoreView> view_;
    std::unique_ptr<HoleChart> holes_;
};

}  // namespace kotoriba
