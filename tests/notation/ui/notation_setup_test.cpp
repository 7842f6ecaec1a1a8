/*
 * Checks that applying a notation sets up the score view and the hole chart together. The fixture
 * sets up the view over its offscreen cells and gives the chart five holes. The second test then
 * applies several notations in turn to the same two objects, so each step starts from what the one
 * before left.
 */
#include "notation/ui/notation_setup.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <vector>

#include "controls/gui_test_app.h"
#include "notation/ui/fingering_chart.h"
#include "notation/ui/score_view.h"

namespace kotoriba {
namespace {

class NotationSetupTest : public ::testing::Test {
  protected:
    NotationSetupTest() {
        // Plain pointers for the setup call; controls_ keeps the ownership.
        std::vector<OffscreenControl*> cells;
        for (int i = 0; i < kScoreCellCount; ++i) {
            controls_.push_back(std::make_unique<OffscreenControl>(&parent_));
            cells.push_back(controls_.back().get());
        }
        SetUpScoreView(view_, cells);
        holes_.SetHoleCount(5);
    }

    QWidget parent_;
    std::vector<std::unique_ptr<OffscreenControl>> controls_;
    ScoreView view_;
    // Declared before holes_, whose initializer takes it.
    OffscreenControl holeControl_{&parent_};
    HoleChart holes_{holeControl_, CellRectFor(LayoutDirection::Vertical, 0)};
};

TEST_F(NotationSetupTest, StartsAsTozan) {
    EXPECT_EQ(view_.CellCount(), kScoreCellCount);
    EXPECT_EQ(view_.LoadedNotation(), 1);
    EXPECT_EQ(view_.Layout(), LayoutDirection::Vertical);
    EXPECT_EQ(view_.CellRect(63), CellRectFor(LayoutDirection::Vertical, 63));
}

TEST_F(NotationSetupTest, NotationChangeMovesCellsAndSetsTheChart) {
    view_.AddItem(0, 62, "", 0, 2);
    ApplyNotation(Notation::Shinobue, view_, holes_);
    EXPECT_EQ(view_.LoadedNotation(), 2);
    EXPECT_EQ(view_.Layout(), LayoutDirection::Horizontal);
    // Rows hold eight cells, so cell 9 is the second of the second row: 10 + 133 = 143 across, 5 +
    // 81 = 86 down.
    EXPECT_EQ(controls_[9]->geometry(), QRect(143, 86, 128, 76));
    EXPECT_EQ(view_.Items(0).size(), 1u);  // the items stay
    // The underline of the eighth, just under its digit, shows at once.
    const int row = CellGeometry::UnderlineRow(view_.Geometry(0).RowSignTop(), 30, 1);
    // No test code paints the cell, so the black pixel shows that ApplyNotation repainted it.
    EXPECT_EQ(controls_[0]->ShownPicture().pixel(17, row) & 0xFFFFFF, 0u);
    EXPECT_EQ(holes_.HoleCount(), 7);

    // The taishogoto leaves the hole chart as it was.
    ApplyNotation(Notation::TaishogotoNew, view_, holes_);
    EXPECT_EQ(holes_.HoleCount(), 7);
    EXPECT_EQ(view_.LoadedNotation(), 4);

    ApplyNotation(Notation::KinkoShakuhachi, view_, holes_);
    EXPECT_EQ(holes_.HoleCount(), 5);
    // In columns of four, cell 9 is the second of the third column: 1000 - 2 x 65 = 870, 5 + 165 =
    // 170.
    EXPECT_EQ(controls_[9]->geometry(), QRect(870, 170, 60, 160));
    holes_.SetChartNote(63);  // the shakuhachi set again
    EXPECT_EQ(holes_.States()[4], HoleState::HalfCovered);
}

}  // namespace
}  // namespace kotoriba
