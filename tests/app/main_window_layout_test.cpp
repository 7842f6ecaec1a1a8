// The main window at other sizes than the standard one: the controls below
// the score stay whole and apart, the page holds the cells that fit, and the
// page's users (scroll bar, label, playback, the loop's picks) count with it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <algorithm>

#include "app/chart_panel.h"
#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "app/main_window_fixtures.h"
#include "app/practice_panel.h"
#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

class MainWindowLayoutTest : public RecordedWindowTest {
  protected:
    void ResizeTo(QSize size) {
        window_->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->size() == size; }, 3000));
        QCoreApplication::processEvents();
    }
    // The lowest edge of the shown cells, and the highest of the bottom rows.
    int CellsBottom() const {
        int bottom = 0;
        for (int i = 0; i < window_->View().CellCount(); ++i)
            bottom = std::max(bottom, window_->View().CellRect(i).bottom);
        return bottom;
    }
};

TEST_F(MainWindowLayoutTest, EverySizeKeepsTheControlsWholeAndApart) {
    const struct {
        QSize size;
        int vertical;    // cells of a page in columns (shakuhachi)
        int horizontal;  // and in rows (shinobue)
    } kSizes[] = {
        {kStandardWindowSize, 64, 64}, {{1024, 600}, 24, 30},  // a small laptop: the rows wrap
        {{1366, 700}, 51, 56},  // 1366 × 768 less a panel and a title bar
        {{1920, 1080}, 156, 144},      {{640, 690}, 18, 18},  // half a 2560 × 1440 screen at 2×
        {kMinimumWindowSize, 12, 12},
    };
    Open(std::vector<int>(200, 69));
    MainWindow& w = *window_;
    for (const auto& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.size.width()) + "x" + std::to_string(size.size.height()));
        ResizeTo(size.size);
        EXPECT_EQ(testing::OverlappingControls(w), std::vector<std::string>{});
        EXPECT_EQ(w.MeasuresPerPage(), size.vertical);
        EXPECT_EQ(w.View().CellCount(), size.vertical);
        // Every cell below the last holds its measure.
        EXPECT_EQ(w.View().Items(size.vertical - 1).size(), 1u);
        const int pages = (200 + size.vertical - 1) / size.vertical;
        EXPECT_EQ(w.PageLabelText(), QStringLiteral("1 / %1").arg(pages));
        EXPECT_EQ(testing::PageScrollBar(w).maximum(), pages - 1);
        // The score stands above every control of the bottom rows.
        EXPECT_LT(CellsBottom(), testing::NotationCombo(w).geometry().top());
        EXPECT_LT(CellsBottom(), testing::ButtonControl(w, 0).geometry().top());
        testing::NotationCombo(w).setCurrentIndex(static_cast<int>(Notation::Shinobue));
        EXPECT_EQ(w.MeasuresPerPage(), size.horizontal);
        EXPECT_EQ(testing::OverlappingControls(w), std::vector<std::string>{});
        testing::NotationCombo(w).setCurrentIndex(static_cast<int>(Notation::TozanShakuhachi));
    }
}

// The page follows the size: its first measure stays on the page shown, and
// the loop's Shift+click reaches every cell of a large page.
TEST_F(MainWindowLayoutTest, PagingCountsTheCellsThatFit) {
    Open(std::vector<int>(200, 69));
    MainWindow& w = *window_;
    ResizeTo({1024, 600});
    ASSERT_EQ(w.MeasuresPerPage(), 24);
    w.OnHScroll(ScrollCode::ThumbPosition, 2);
    EXPECT_EQ(w.FirstMeasure(), 48);
    EXPECT_EQ(w.PageLabelText(), QStringLiteral("3 / 9"));
    EXPECT_EQ(w.View().MeasureNumberShown(0), 49);
    EXPECT_EQ(w.View().MeasureNumberShown(2), 51);  // columns of two
    w.OnHScroll(ScrollCode::RightEnd, 0);
    EXPECT_EQ(w.FirstMeasure(), 192);
    EXPECT_EQ(w.View().Items(7).size(), 1u);
    EXPECT_TRUE(w.View().Items(8).empty());  // past the song's end
    ResizeTo({1920, 1080});
    ASSERT_EQ(w.MeasuresPerPage(), 156);
    EXPECT_EQ(w.FirstMeasure(), 156);  // measure 193 is on the second page
    EXPECT_EQ(w.PageLabelText(), QStringLiteral("2 / 2"));
    EXPECT_EQ(testing::PageScrollBar(w).value(), 1);
    w.PickLoopMeasure(40);
    EXPECT_EQ(w.Practice().FirstSpin().value(), 197);
    w.PickLoopMeasure(100);  // past the song's end: no measure
    EXPECT_EQ(w.Practice().LastSpin().value(), 197);
    ResizeTo(kStandardWindowSize);
    EXPECT_EQ(w.FirstMeasure(), 128);
    EXPECT_EQ(w.PageLabelText(), QStringLiteral("3 / 4"));
    // While editing, the page is the one of the cursor.
    w.StartEditing();
    w.Editor().MoveToMeasure(190);
    ResizeTo({1024, 600});
    EXPECT_EQ(w.FirstMeasure(), 168);
    EXPECT_EQ(w.View().CursorCell(), 22);
}

TEST_F(MainWindowLayoutTest, PlaybackTurnsPagesOfTheWindowsSize) {
    std::vector<int> notes(30, slot::Rest);
    for (int m = 22; m < 30; ++m) notes[m] = 69 + m % 3;
    Open(notes);
    MainWindow& w = *window_;
    ResizeTo({1024, 600});
    ASSERT_EQ(w.MeasuresPerPage(), 24);
    w.PlayOrStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(w) == 22; }, 5000));
    EXPECT_EQ(w.FirstMeasure(), 0);
    // The chart shows beside the score, clear of it and of the rows below.
    auto* chart = w.findChild<OffscreenControl*>(QLatin1String(kHoleChartControlName));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->isVisible(); }, 5000));
    EXPECT_EQ(testing::OverlappingControls(w), std::vector<std::string>{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.FirstMeasure() == 24; }, 8000));
    EXPECT_EQ(w.PageLabelText(), QStringLiteral("2 / 2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(w) == 0; }, 5000));
    w.PlayOrStop();
}

// A size the window was left at comes back with its place.
TEST_F(MainWindowLayoutTest, TheKeptGeometryHoldsTheSize) {
    ResizeTo({1366, 700});
    const QByteArray kept = window_->saveGeometry();
    MainWindow other(test::WindowServicesOf(services_));
    ASSERT_TRUE(other.restoreGeometry(kept));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_EQ(other.size(), QSize(1366, 700));
    EXPECT_EQ(other.MeasuresPerPage(), 51);
}

}  // namespace
}  // namespace kotoriba
