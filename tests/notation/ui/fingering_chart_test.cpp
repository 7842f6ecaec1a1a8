/*
 * Draws fingering charts on offscreen controls and checks single pixels of the result. HoleChart
 * shows the holes of a wind instrument and KeyboardChart the keys of a taishogoto; both take a
 * control and a rectangle, are given a note and then paint it with DrawChart. The later tests go
 * through ShowPlayedNote, which picks the chart for the notation and remembers the last note in a
 * ChartPlace. Sample points follow from the layout of the charts, so a change of spacing means new
 * coordinates here.
 */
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

// Sets alpha to opaque, as qRgb does, so that only the colour decides the comparison.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

const PixelRect kColumnCell = CellRectFor(LayoutDirection::Vertical, 0);  // 60 x 160
const PixelRect kRowCell = CellRectFor(LayoutDirection::Horizontal, 0);   // 128 x 76

class FingeringChartTest : public ::testing::Test {
  protected:
    // Declared before the controls, so it is destroyed after them. The other way round, the widget
    // would try to delete its children, which are members here and not heap objects.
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
    // A half-covered hole is black in its lower part only, so one sample in each half tells it
    // from an open or a closed one. A note without a fingering turns the holes grey instead of
    // leaving them open.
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
            // The samples lie 4 pixels above and below the middle, clear of the dividing line and
            // the rim. The middle is at 16 for the first hole and at 144 for the fifth.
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
        // The middles run from x = 8 to 4 + 18 * 6 + 4 = 116, and y = 38 is half of the 76-pixel
        // height.
        for (int hole = 0; hole < 7; ++hole) {
            // 9 x 8 ellipses 18 pixels apart, the first from x = 4.
            EXPECT_EQ(At(chart.Surface(), 4 + 18 * hole + 4, 38), c.holes[hole]) << hole;
        }
    }
}

TEST_F(FingeringChartTest, NoHolesDrawsTheGroundOnly) {
    // The hole count is deliberately not set: a new chart has none, whatever its note.
    HoleChart chart(holeControl_, kColumnCell);
    chart.SetChartNote(60);
    chart.DrawChart();
    for (int y = 0; y < 160; y += 4) EXPECT_EQ(At(chart.Surface(), 30, y), qRgb(223, 223, 223));
}

TEST_F(FingeringChartTest, TaishogotoKeyInRed) {
    KeyboardChart chart(keyControl_, kRowCell);
    // A reference, read again after MoveChart, so the new layout has to be written into the same
    // container.
    const auto& keys = chart.Keys();
    EXPECT_EQ(keys.front().note, 56);
    EXPECT_EQ(keys.back().note, 82);
    // 128 wide: steps of 7; G#3 first, in the upper row; A3 the first natural.
    EXPECT_EQ(keys[0].x, 10);
    EXPECT_EQ(keys[0].y, 22);
    EXPECT_EQ(keys[1].x, 14);
    EXPECT_EQ(keys[1].y, 47);
    // Keys are stored by note without gaps, so 60 is at index 60 - 56 = 4. The sample lies 2
    // pixels inside the key's corner.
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
    // One note below and one above the keyboard: no key may turn red, and the red of the note
    // before must be gone.
    for (int note : {55, 83}) {
        chart.SetCurrentNote(note);
        chart.DrawChart();
        for (const KeyboardChart::Key& key : keys) {
            EXPECT_NE(centreOf(key.note), qRgb(255, 0, 0)) << key.note;
        }
    }
    // Moving lays the keys out again for the new width.
    chart.MoveChart(kColumnCell);
    // The same key was at x = 14 in the 128-pixel-wide cell; in 60 pixels it moves to 6.
    EXPECT_EQ(keys[1].x, 6);
    EXPECT_EQ(keys[1].y, 103);
}

TEST_F(FingeringChartTest, ControlsThatOutliveTheirChartsIgnoreClicks) {
    // Heap objects, so that the charts can go while the controls of the fixture live on.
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
        // Sent directly and handled before the call returns, so a handler still tied to a
        // destroyed chart would run inside this test. The release must also end the pressed state.
        QCoreApplication::sendEvent(control, &press);
        QCoreApplication::sendEvent(control, &release);
        EXPECT_FALSE(control->IsDown());
    }
}

TEST_F(FingeringChartTest, LargeChartsAreLabelled) {
    // In their own place the charts carry the note's name on top and the hole
    // and key numbers beside the holes and keys.
    const PixelRect place = ChartPanelRect();
    // Counts the pixel rows of a box with at least one pixel off the ground colour. It finds that
    // something is written there, not what. The bottom and right of a QRect are inside it, hence
    // the <= in both loops.
    const auto inkRows = [](const QImage& image, QRect box, QRgb ground) {
        int rows = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            bool ink = false;
            for (int x = box.left(); x <= box.right(); ++x) ink |= At(image, x, y) != ground;
            rows += ink;
        }
        return rows;
    };
    HoleChart holes(holeControl_, place);
    holes.SetHoleCount(5);
    holes.SetChartNote(74);
    holes.DrawChart();
    const QImage& hole = holes.Surface();
    EXPECT_GT(inkRows(hole, QRect(0, 0, place.Width(), 40), qRgb(223, 223, 223)), 10);  // "D5"
    // Left of the holes, their numbers.
    EXPECT_GT(inkRows(hole, QRect(0, 44, place.Width() / 2 - 20, 300), qRgb(223, 223, 223)), 40);
    // Holes of a readable size: the first is at least 40 pixels across.
    int across = 0;
    // Measures the width along the row at y = 76 by counting black pixels, which works because
    // this note closes the first hole.
    for (int x = 0; x < place.Width(); ++x) across += At(hole, x, 44 + 32) == kBlack;
    EXPECT_GE(across, 40);

    KeyboardChart keys(keyControl_, place);
    keys.SetCurrentNote(68);
    keys.DrawChart();
    EXPECT_GE(keys.KeySize(), 20);
    // Index 68 - 56 = 12. This is an upper-row key, black unless it is the current one.
    const KeyboardChart::Key& gSharp = keys.Keys()[68 - KeyboardChart::kFirstNote];
    EXPECT_EQ(At(keys.Surface(), gSharp.x + keys.KeySize() / 2, gSharp.y + keys.KeySize() / 2),
              qRgb(255, 0, 0));
    // Its button number at its left.
    EXPECT_GT(inkRows(keys.Surface(), QRect(gSharp.x - 40, gSharp.y, 34, keys.KeySize()),
                      qRgb(191, 191, 191)),
              5);
    // Names use the real sharp sign, not #, and count octaves so that 60 is C4.
    EXPECT_EQ(ChartNoteName(68), QString::fromUtf8("G♯4"));
    EXPECT_EQ(ChartNoteName(60), QStringLiteral("C4"));
}

// Adds both charts at the large panel's place. The controls belong to the base class, so they
// exist before the charts and outlast them.
class PlayedNoteTest : public FingeringChartTest {
  protected:
    PlayedNoteTest() {
        holes_.SetHoleCount(5);
        // A child widget counts as visible only while its parent is shown, so the visibility
        // checks would fail without this.
        parent_.show();
    }

    HoleChart holes_{holeControl_, ChartPanelRect()};
    KeyboardChart keys_{keyControl_, ChartPanelRect()};
    // Keeps the note last shown from one ShowPlayedNote call to the next.
    ChartPlace place_;
};

TEST_F(PlayedNoteTest, ChartShowsThePlayedNoteInItsPlace) {
    ShowPlayedNote(63, Notation::TozanShakuhachi, holes_, keys_, place_);
    EXPECT_EQ(place_.chartNote, 63);
    EXPECT_TRUE(holeControl_.isVisible());
    const PixelRect place = ChartPanelRect();
    EXPECT_EQ(holeControl_.geometry(), QRect(place.left, place.top, place.Width(), place.Height()));
    // Note 63 leaves the fifth hole half covered.
    EXPECT_EQ(holes_.States()[4], HoleState::HalfCovered);
    // A copy, not a reference: it has to keep the first picture for the comparisons after later
    // calls.
    const QImage shown = holeControl_.ShownPicture();

    // The same note again redraws nothing; the next one does.
    holes_.SetChartNote(65);
    // The chart was just given 65 without being drawn. place_ still has 63, so this call leaves
    // the picture alone.
    ShowPlayedNote(63, Notation::TozanShakuhachi, holes_, keys_, place_);
    EXPECT_EQ(holeControl_.ShownPicture(), shown);
    ShowPlayedNote(65, Notation::TozanShakuhachi, holes_, keys_, place_);
    EXPECT_EQ(holes_.States()[4], HoleState::Open);
    EXPECT_NE(holeControl_.ShownPicture(), shown);
}

TEST_F(PlayedNoteTest, TaishogotoShowsTheKeyboard) {
    ShowPlayedNote(62, Notation::TaishogotoStandard, holes_, keys_, place_);
    EXPECT_TRUE(keys_.Keys()[62 - KeyboardChart::kFirstNote].current);
    EXPECT_TRUE(keyControl_.isVisible());
}

TEST_F(PlayedNoteTest, ChartNotShownStaysHidden) {
    // While the chart is switched off, a played note must neither show the control nor give it a
    // picture. Switching it on again and calling ShowChart brings it back.
    holes_.SetChartShown(false);
    EXPECT_FALSE(holeControl_.isVisible());
    ShowPlayedNote(63, Notation::TozanShakuhachi, holes_, keys_, place_);
    EXPECT_FALSE(holeControl_.isVisible());
    EXPECT_TRUE(holeControl_.ShownPicture().isNull());
    holes_.SetChartShown(true);
    holes_.ShowChart();
    EXPECT_TRUE(holeControl_.isVisible());
}

}  // namespace
}  // namespace kotoriba
