#include "notation/ui/fingering_chart.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <vector>

#include "controls/gui_test_app.h"
#include "notation/ui/score_view.h"

namespace kotoriba {
namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kGrey = qRgb(127, 127, 127);

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

const PixelRect kColumnCell = CellRectFor(LayoutDirection::Vertical, 0);  // 60 x 160
const PixelRect kRowCell = CellRectFor(LayoutDirection::Horizontal, 0);   // 128 x 76

class FingeringChartTest : public ::testing::Test {
  protected:
    QWidget parent_;
    OffscreenControl holeControl_{&parent_};
    OffscreenControl keyControl_{&parent_};
};

TEST_F(FingeringChartTest, ShakuhachiHolesInAColumn) {
    HoleChart chart(holeControl_, kColumnCell);
    chart.SetHoleCount(5);
    struct Case {
        const char* name;
        int note;
        // Colour at the upper and the lower part of each hole, top hole first.
        QRgb upper[5], lower[5];
    };
    const Case cases[] = {
        {"D#4: bottom hole half covered",
         63,
         {kBlack, kBlack, kBlack, kBlack, kWhite},
         {kBlack, kBlack, kBlack, kBlack, kBlack}},
        {"E6: only hole 1 closed",
         88,
         {kWhite, kBlack, kWhite, kWhite, kWhite},
         {kWhite, kBlack, kWhite, kWhite, kWhite}},
        {"C#6: back hole half covered",
         85,
         {kWhite, kWhite, kWhite, kWhite, kBlack},
         {kBlack, kWhite, kWhite, kWhite, kBlack}},
        {"B3: no fingering",
         59,
         {kGrey, kGrey, kGrey, kGrey, kGrey},
         {kGrey, kGrey, kGrey, kGrey, kGrey}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart.SetChartNote(c.note);
        chart.DrawChart();
        const QImage& image = chart.Surface();
        ASSERT_EQ(image.size(), QSize(60, 160));
        for (int hole = 0; hole < 5; ++hole) {
            // 16 x 16 circles 32 pixels apart, the first from y = 8.
            const int centre = 8 + 32 * hole + 8;
            EXPECT_EQ(At(image, 30, centre - 4), c.upper[hole]) << hole;
            EXPECT_EQ(At(image, 30, centre + 4), c.lower[hole]) << hole;
        }
        EXPECT_EQ(At(image, 5, 5), qRgb(223, 223, 223));
        EXPECT_EQ(At(image, 30, 2), qRgb(223, 223, 223));  // between the holes
    }
}

TEST_F(FingeringChartTest, ShinobueHolesInARow) {
    HoleChart chart(holeControl_, kRowCell);
    chart.SetHoleCount(7);
    chart.SetHolesInColumn(false);
    chart.SetFingeringSet(FingeringSet::Shinobue);
    struct Case {
        int note;
        QRgb holes[7];
    };
    const Case cases[] = {
        {60, {kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}},
        {71, {kBlack, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite}},
        {124, {kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey}},
        {127, {kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        chart.SetChartNote(c.note);
        chart.DrawChart();
        for (int hole = 0; hole < 7; ++hole) {
            // 9 x 8 ellipses 18 pixels apart, the first from x = 4.
            EXPECT_EQ(At(chart.Surface(), 4 + 18 * hole + 4, 38), c.holes[hole]) << hole;
        }
    }
}

TEST_F(FingeringChartTest, NoHolesDrawsTheGroundOnly) {
    HoleChart chart(holeControl_, kColumnCell);
    chart.SetChartNote(60);
    chart.DrawChart();
    for (int y = 0; y < 160; y += 4) EXPECT_EQ(At(chart.Surface(), 30, y), qRgb(223, 223, 223));
}

TEST_F(FingeringChartTest, TaishogotoKeyInRed) {
    KeyboardChart chart(keyControl_, kRowCell);
    const auto& keys = chart.Keys();
    EXPECT_EQ(keys.front().note, 56);
    EXPECT_EQ(keys.back().note, 82);
    // 128 wide: steps of 7; G#3 first, in the upper row; A3 the first natural.
    EXPECT_EQ(keys[0].x, 10);
    EXPECT_EQ(keys[0].y, 22);
    EXPECT_EQ(keys[1].x, 14);
    EXPECT_EQ(keys[1].y, 47);
    const auto centreOf = [&](int note) {
        const KeyboardChart::Key& key = keys[note - KeyboardChart::kFirstNote];
        return At(chart.Surface(), key.x + 2, key.y + 2);
    };
    chart.SetCurrentNote(60);
    chart.DrawChart();
    EXPECT_EQ(centreOf(60), qRgb(255, 0, 0));
    EXPECT_EQ(centreOf(62), kWhite);
    EXPECT_EQ(centreOf(61), kBlack);
    EXPECT_EQ(At(chart.Surface(), 1, 1), qRgb(191, 191, 191));
    for (int note : {55, 83}) {
        chart.SetCurrentNote(note);
        chart.DrawChart();
        for (const KeyboardChart::Key& key : keys) {
            EXPECT_NE(centreOf(key.note), qRgb(255, 0, 0)) << key.note;
        }
    }
    // Moving lays the keys out again for the new width.
    chart.MoveChart(kColumnCell);
    EXPECT_EQ(keys[1].x, 6);
    EXPECT_EQ(keys[1].y, 103);
}

TEST_F(FingeringChartTest, ControlsThatOutliveTheirChartsIgnoreClicks) {
    auto holes = std::make_unique<HoleChart>(holeControl_, kColumnCell);
    auto keys = std::make_unique<KeyboardChart>(keyControl_, kRowCell);
    holes.reset();
    keys.reset();
    // A release redrew the chart of the living module.
    for (OffscreenControl* control : {&holeControl_, &keyControl_}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &press);
        QCoreApplication::sendEvent(control, &release);
        EXPECT_FALSE(control->IsDown());
    }
}

TEST(ChartCellForTest, OneColumnOrOneRowOn) {
    struct Case {
        int measure;
        Notation notation;
        bool hasPlayer;
        int cell;
    };
    const Case cases[] = {
        {3, Notation::TozanShakuhachi, true, 7}, {62, Notation::KinkoShakuhachi, true, 2},
        {3, Notation::Shinobue, true, 11},       {60, Notation::TaishogotoNew, true, 4},
        {3, Notation::Shinobue, false, 7},       {64 + 3, Notation::TozanShakuhachi, true, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChartCellFor(c.measure, c.notation, c.hasPlayer), c.cell) << c.measure;
    }
}

class PlayedNoteTest : public FingeringChartTest {
  protected:
    PlayedNoteTest() {
        for (int i = 0; i < kScoreCellCount; ++i) {
            cells_.push_back(std::make_unique<OffscreenControl>(&parent_));
            view_.AddCell(*cells_.back(), CellRectFor(LayoutDirection::Vertical, i));
        }
        holes_.SetHoleCount(5);
        parent_.show();
    }
    bool CellVisible(int i) const { return cells_[i]->isVisible(); }

    std::vector<std::unique_ptr<OffscreenControl>> cells_;
    ScoreView view_;
    HoleChart holes_{holeControl_, view_.CellRect(0)};
    KeyboardChart keys_{keyControl_, view_.CellRect(0)};
    ChartPlace place_;
};

TEST_F(PlayedNoteTest, ChartTakesTheCellAfterThePlayingMeasure) {
    MoveChartToPlayedNote(3, 63, Notation::TozanShakuhachi, true, view_, holes_, keys_, place_);
    EXPECT_EQ(place_.chartCell, 7);
    EXPECT_EQ(place_.chartNote, 63);
    EXPECT_FALSE(CellVisible(7));
    EXPECT_TRUE(holeControl_.isVisible());
    EXPECT_EQ(holeControl_.geometry(), QRect(935, 500, 60, 160));
    EXPECT_EQ(holes_.States()[4], HoleState::HalfCovered);
    EXPECT_EQ(At(holeControl_.ShownPicture(), 30, 148), kBlack);

    // The same note again in the same measure changes nothing.
    view_.ShowCellWindow(7, true);
    MoveChartToPlayedNote(3, 63, Notation::TozanShakuhachi, true, view_, holes_, keys_, place_);
    EXPECT_TRUE(CellVisible(7));

    // The next measure: the chart moves on and the cell it leaves shows again.
    view_.ShowCellWindow(7, false);
    MoveChartToPlayedNote(4, 65, Notation::TozanShakuhachi, true, view_, holes_, keys_, place_);
    EXPECT_TRUE(CellVisible(7));
    EXPECT_FALSE(CellVisible(8));
    EXPECT_EQ(holes_.States()[4], HoleState::Open);
}

TEST_F(PlayedNoteTest, TaishogotoMovesTheKeyboard) {
    MoveChartToPlayedNote(0, 62, Notation::TaishogotoStandard, true, view_, holes_, keys_, place_);
    EXPECT_EQ(place_.chartCell, 8);
    EXPECT_EQ(keyControl_.geometry().topLeft(), QPoint(870, 5));  // cells still in columns
    EXPECT_TRUE(keys_.Keys()[62 - KeyboardChart::kFirstNote].current);
}

TEST_F(PlayedNoteTest, ChartNotShownStaysHidden) {
    holes_.SetChartShown(false);
    EXPECT_FALSE(holeControl_.isVisible());
    MoveChartToPlayedNote(3, 63, Notation::TozanShakuhachi, true, view_, holes_, keys_, place_);
    EXPECT_FALSE(holeControl_.isVisible());
    EXPECT_TRUE(holeControl_.ShownPicture().isNull());
    holes_.SetChartShown(true);
    holes_.ShowChart();
    EXPECT_TRUE(holeControl_.isVisible());
}

}  // namespace
}  // namespace kotoriba
