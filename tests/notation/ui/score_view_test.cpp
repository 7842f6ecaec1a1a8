#include "notation/ui/score_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>
#include <memory>
#include <set>

#include "controls/gui_test_app.h"
#include "notation/ui/notation_setup.h"

namespace kotoriba {
namespace {

// A view with the five tables, the given notation loaded and its style set,
// and `cells` cells in that notation's layout.
class ScoreViewTest : public ::testing::Test {
  protected:
    void Build(Notation notation, int cells = 2) {
        AddNotationTables(view_);
        ASSERT_TRUE(view_.LoadNotation(static_cast<int>(notation)));
        const NotationStyle style = StyleOf(notation);
        view_.SetLayoutDirection(style.layout);
        view_.SetRhythmLineStyle(style.rhythmLine);
        for (int i = 0; i < cells; ++i) {
            controls_.push_back(std::make_unique<OffscreenControl>(&parent_));
            ASSERT_EQ(view_.AddCell(*controls_.back(), CellRectFor(style.layout, i)), i);
        }
    }

    const QImage& Paint(int cell = 0) {
        view_.PaintCell(cell);
        return view_.CellSurface(cell);
    }

    // True when some pixel of the box differs from the cell's background.
    static bool InkIn(const QImage& image, QRect box, QRgb background = kCellNormalColour) {
        box = box.intersected(image.rect());
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) return true;
            }
        }
        return false;
    }

    static bool IsBlack(const QImage& image, int x, int y) {
        return (image.pixel(x, y) & 0xFFFFFF) == 0;
    }

    // The first row from the top that holds ink within columns [left, right).
    static int TopInkRow(const QImage& image, int left, int right) {
        for (int y = 0; y < image.height(); ++y) {
            if (InkIn(image, QRect(left, y, right - left, 1))) return y;
        }
        return -1;
    }

    QWidget parent_;
    std::vector<std::unique_ptr<OffscreenControl>> controls_;
    ScoreView view_;
};

TEST(CellRectForTest, BothLayouts) {
    struct Case {
        LayoutDirection layout;
        int index;
        PixelRect rect;
    };
    const Case cases[] = {
        {LayoutDirection::Vertical, 0, {1000, 5, 1060, 165}},
        {LayoutDirection::Vertical, 3, {1000, 500, 1060, 660}},
        {LayoutDirection::Vertical, 4, {935, 5, 995, 165}},
        {LayoutDirection::Vertical, 63, {25, 500, 85, 660}},
        {LayoutDirection::Horizontal, 0, {10, 5, 138, 81}},
        {LayoutDirection::Horizontal, 7, {941, 5, 1069, 81}},
        {LayoutDirection::Horizontal, 8, {10, 86, 138, 162}},
        {LayoutDirection::Horizontal, 63, {941, 572, 1069, 648}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellRectFor(c.layout, c.index), c.rect) << c.index;
    }
}

TEST_F(ScoreViewTest, CellsTakeTheirRectanglesAndSurfaces) {
    Build(Notation::TozanShakuhachi);
    EXPECT_EQ(view_.CellRect(1), CellRectFor(LayoutDirection::Vertical, 1));
    EXPECT_EQ(controls_[1]->geometry(), QRect(1000, 170, 60, 160));
    EXPECT_EQ(view_.CellSurface(1).size(), QSize(60, 160));
    EXPECT_EQ(view_.CellSurface(1).pixel(30, 80), kCellNormalColour);

    const PixelRect wide = CellRectFor(LayoutDirection::Horizontal, 1);
    view_.MoveCell(1, wide);
    EXPECT_EQ(view_.CellRect(1), wide);
    EXPECT_EQ(controls_[1]->geometry(), QRect(143, 5, 128, 76));
    EXPECT_EQ(Paint(1).size(), QSize(128, 76));
}

TEST_F(ScoreViewTest, UnderlinesOfShortNotesJustUnderTheirDigits) {
    Build(Notation::Shinobue);
    struct Case {
        const char* name;
        int note, length;
        bool upper, lower;  // the first and the second line
    };
    const Case cases[] = {
        {"quarter", 62, 4, false, false},
        {"eighth", 62, 2, true, false},
        {"dotted eighth", 62, 3, true, false},
        {"sixteenth", 62, 1, true, true},
        {"eighth rest", kRestNote, 2, false, false},
        {"sixteenth rest", kRestNote, 1, false, false},
    };
    const CellGeometry g = view_.Geometry(0);
    const int upper = CellGeometry::UnderlineRow(g.RowSignTop(), g.glyphSize, 1);
    const int lower = CellGeometry::UnderlineRow(g.RowSignTop(), g.glyphSize, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_.ClearCell(0);
        view_.AddItem(0, c.note, "", 4, c.length);
        const QImage& image = Paint();
        const QRect digit = view_.SignBoxes(0).front();
        // A clear row or two between the digit and its line, which spans the digit.
        EXPECT_GE(upper - digit.bottom() - 1, 1);
        EXPECT_LE(upper - digit.bottom() - 1, CellGeometry::kUnderlineGap + 1);
        for (int x = digit.left(); x <= digit.right(); ++x) {
            EXPECT_EQ(IsBlack(image, x, upper), c.upper) << x;
            EXPECT_EQ(IsBlack(image, x, lower), c.lower) << x;
        }
        EXPECT_FALSE(InkIn(image, QRect(digit.right() + 3, upper, 20, lower - upper + 1)));
        EXPECT_FALSE(InkIn(image, QRect(0, lower + 1, 128, 76 - lower - 1)));
    }
}

TEST_F(ScoreViewTest, UnderlinesJoinWithinABeat) {
    Build(Notation::Shinobue);
    // Two eighths, then four sixteenths: one line under each beat, the
    // second line under the sixteenths only; the beats' lines stay apart.
    view_.AddItem(0, 62, "", 0, 2);
    view_.AddItem(0, 64, "", 2, 2);
    for (int p = 4; p < 8; ++p) view_.AddItem(0, 65, "", p, 1);
    const QImage& image = Paint();
    const std::vector<QRect> digits = view_.SignBoxes(0);
    ASSERT_EQ(digits.size(), 6u);
    const CellGeometry g = view_.Geometry(0);
    const int upper = CellGeometry::UnderlineRow(g.RowSignTop(), g.glyphSize, 1);
    const int lower = CellGeometry::UnderlineRow(g.RowSignTop(), g.glyphSize, 2);
    const auto solid = [&](int row, int from, int to) {
        for (int x = from; x <= to; ++x) {
            if (!IsBlack(image, x, row)) return false;
        }
        return true;
    };
    EXPECT_TRUE(solid(upper, digits[0].left(), digits[1].right()));
    EXPECT_TRUE(solid(upper, digits[2].left(), digits[5].right()));
    EXPECT_FALSE(solid(upper, digits[1].right() + 1, digits[2].left() - 1));
    EXPECT_TRUE(solid(lower, digits[2].left(), digits[5].right()));
    EXPECT_FALSE(
        InkIn(image, QRect(digits[0].left(), lower, digits[1].right() - digits[0].left() + 1, 1)));
}

// At the screen's scale factors the cell's lines stay whole device pixels,
// the same width all along, and the signs are drawn at the device's pixels.
TEST_F(ScoreViewTest, SharpAtFractionalScaleFactors) {
    Build(Notation::TozanShakuhachi);
    for (int b = 0; b < 4; ++b) view_.AddItem(0, 62, "", 4 * b, 2);
    for (const qreal ratio : {1.25, 1.5}) {
        SCOPED_TRACE(ratio);
        view_.SetPictureRatio(ratio);
        const QImage& image = view_.CellSurface(0);
        ASSERT_EQ(image.width(), qRound(60 * ratio));
        // The rhythm line's black columns, row by row where it is drawn.
        std::set<int> widths;
        for (int y = 0; y < image.height(); ++y) {
            int width = 0;
            for (int x = qRound(45 * ratio); x < image.width(); ++x) {
                width += (image.pixel(x, y) & 0xFFFFFF) == 0;
            }
            if (width > 0) widths.insert(width);
        }
        EXPECT_EQ(widths, (std::set<int>{qRound(ratio)}));
        // Each sign's picture has its own device size, not a scaled 30.
        const QRect sign = view_.SignBoxes(0).front();
        EXPECT_GE(sign.height(), 16);
    }
}

TEST_F(ScoreViewTest, RhythmLineStartsLowerOffTheBeat) {
    Build(Notation::TozanShakuhachi);  // lines at the right edge, x = 50
    struct Case {
        int position;
        bool onBeat;
    };
    for (const Case c : {Case{0, true}, Case{2, false}, Case{4, true}, Case{7, false}}) {
        SCOPED_TRACE(c.position);
        view_.ClearCell(0);
        view_.AddItem(0, 62, "", c.position, 4);
        const QImage& image = Paint();
        // Where the sign's square went: its place, or lower where the cell's
        // margin keeps the first sign off the edge.
        const int y = static_cast<int>(view_.Drawing(0).glyphs.front().box.top());
        EXPECT_GE(y, c.position * 9 - 7);
        EXPECT_LE(y, c.position * 9 - 7 + 5);
        const int start = c.onBeat ? y + 10 : y + 6;
        for (int row = std::max(0, y); row < y + 30; ++row) {
            EXPECT_EQ(IsBlack(image, 50, row), row >= start && row < y + 24) << row;
        }
        EXPECT_FALSE(InkIn(image, QRect(55, 0, 5, 160)));  // no second line
    }
}

TEST_F(ScoreViewTest, SixteenthGetsASecondShorterRhythmLine) {
    Build(Notation::TozanShakuhachi);
    view_.AddItem(0, 62, "", 4, 1);
    const QImage& image = Paint();
    const int y = 4 * 9 - 7;
    for (int row = y; row < y + 30; ++row) {
        EXPECT_EQ(IsBlack(image, 55, row), row >= y + 10 && row < y + 18) << row;
    }
    // Rests and notes longer than a quarter have none.
    view_.ClearCell(0);
    view_.AddItem(0, kRestNote, "", 4, 1);
    view_.AddItem(0, 62, "", 8, 6);
    EXPECT_FALSE(InkIn(Paint(), QRect(45, 0, 15, 160)));
}

TEST_F(ScoreViewTest, HalfAndWholeNotesDropThirtyPixelsInColumns) {
    Build(Notation::KinkoShakuhachi, 3);
    view_.SetRhythmLineStyle(RhythmLineStyle::RightEdge);  // keep the glyph column clear
    // On the second beat, so that no glyph is cut by the cell's top edge.
    view_.AddItem(0, 62, "", 4, 4);
    view_.AddItem(1, 62, "", 4, 8);
    view_.AddItem(2, 62, "", 4, 16);
    const int quarter = TopInkRow(Paint(0), 15, 45);
    ASSERT_GE(quarter, 0);
    EXPECT_EQ(TopInkRow(Paint(1), 15, 45), quarter + 30);
    EXPECT_EQ(TopInkRow(Paint(2), 15, 45), quarter + 30);
    // The whole note's four length strokes beside the glyph cover more rows
    // than the quarter's single one.
    const auto markRows = [&](int cell) {
        int rows = 0;
        for (int y = 0; y < 160; ++y) rows += InkIn(Paint(cell), QRect(46, y, 14, 1));
        return rows;
    };
    EXPECT_GT(markRows(2), markRows(0));
}

TEST_F(ScoreViewTest, BeatRepeatsOnlyInTheNewTaishogotoFormat) {
    struct Case {
        const char* name;
        Notation notation;
        int note, length;
        int repeats;
    };
    const Case cases[] = {
        {"half", Notation::TaishogotoNew, 60, 8, 1},
        {"whole", Notation::TaishogotoNew, 60, 16, 3},
        {"dotted quarter", Notation::TaishogotoNew, 60, 6, 1},
        {"quarter", Notation::TaishogotoNew, 60, 4, 0},
        {"half rest", Notation::TaishogotoNew, kRestNote, 8, 1},
        {"whole, standard", Notation::TaishogotoStandard, 60, 16, 0},
        {"whole, shinobue", Notation::Shinobue, 60, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreView view;
        for (int n = 0; n < kNotationCount; ++n) {
            view.AddNotationTable(NotationTableOf(static_cast<Notation>(n)));
        }
        view.SetBeatRepeatFlag(4, true);
        view.LoadNotation(static_cast<int>(c.notation));
        view.SetLayoutDirection(LayoutDirection::Horizontal);
        OffscreenControl control(&parent_);
        view.AddCell(control, CellRectFor(LayoutDirection::Horizontal, 0));
        view.AddItem(0, c.note, "", 0, c.length);
        view.PaintCell(0);
        const QImage& image = view.CellSurface(0);
        const int y = 76 / 2 - 15;
        EXPECT_TRUE(InkIn(image, QRect(0, y, 28, 30)));
        for (int beat = 1; beat <= 3; ++beat) {
            // Each repeat lands one beat (4 x 7 pixels) further along.
            EXPECT_EQ(InkIn(image, QRect(28 * beat + 2, y, 26, 30)), beat <= c.repeats) << beat;
        }
        if (c.repeats > 0 && c.note != kRestNote) {
            // The barred zero: a bar above the digit that a plain note lacks.
            EXPECT_TRUE(InkIn(image, QRect(28 + 11, y + 3, 8, 2)));
            EXPECT_FALSE(InkIn(image, QRect(11, y + 3, 8, 2)));
        }
    }
}

TEST_F(ScoreViewTest, GlyphsAreAndedAndScaled) {
    Build(Notation::Shinobue);
    view_.AddItem(0, 62, "", 0, 4);  // the digit 2, centred in its 30 x 30 picture
    const QImage& standard = Paint();
    const int y = 76 / 2 - 15;
    // The white ground of the picture leaves the cell colour.
    EXPECT_EQ(standard.pixel(1, y + 1), kCellNormalColour);
    EXPECT_TRUE(InkIn(standard, QRect(20, y, 10, 30)));
    view_.SetScale(kReducedScale);
    const QImage& reduced = Paint();
    EXPECT_TRUE(InkIn(reduced, QRect(0, y, 20, 20)));
    EXPECT_FALSE(InkIn(reduced, QRect(20, y, 10, 30)));
    EXPECT_FALSE(InkIn(reduced, QRect(0, y + 20, 30, 10)));
}

TEST_F(ScoreViewTest, LengthMarkSitsBesideTheNote) {
    // A table whose note 60 is blank and whose quarter length mark is the grey
    // square, so that the mark's square shows exactly where it is drawn.
    NotationTable table;
    table.fill(kGreySquareGlyph);
    table[60] = 229;  // blank
    const QRgb grey = qRgb(196 & 223, 196 & 223, 196 & 127);
    struct Case {
        const char* name;
        LayoutDirection layout;
        double scale;
        int position;
        QRect square;  // where the mark lands in the cell
    };
    // Columns: x = 60 / 2 - 15, y = 4 x 9 - 7 (- 4 when reduced); rows: x = 0,
    // y = 76 / 2 - 15. The mark goes 15 and 7 pixels (10 and 5 when reduced)
    // right of and below them.
    const Case cases[] = {
        {"rows", LayoutDirection::Horizontal, kStandardScale, 0, QRect(15, 30, 30, 30)},
        {"rows, reduced", LayoutDirection::Horizontal, kReducedScale, 0, QRect(10, 28, 20, 20)},
        {"columns", LayoutDirection::Vertical, kStandardScale, 4, QRect(30, 36, 30, 30)},
        {"columns, reduced", LayoutDirection::Vertical, kReducedScale, 4, QRect(25, 37, 20, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreView view;
        view.AddNotationTable(table);
        ASSERT_TRUE(view.LoadNotation(0));
        view.SetLayoutDirection(c.layout);
        view.SetRhythmLineStyle(RhythmLineStyle::Underline);  // columns: the line at x = 0
        view.SetScale(c.scale);
        OffscreenControl control(&parent_);
        view.AddCell(control, CellRectFor(c.layout, 0));
        view.AddItem(0, 60, "", c.position, 4);
        view.PaintCell(0);
        const QImage& image = view.CellSurface(0);
        const QRect square = c.square.intersected(image.rect());
        EXPECT_EQ(image.pixel(square.topLeft()), grey);
        EXPECT_EQ(image.pixel(square.bottomRight()), grey);
        EXPECT_EQ(image.pixel(square.left() - 1, square.top()), kCellNormalColour);
        EXPECT_EQ(image.pixel(square.left(), square.top() - 1), kCellNormalColour);
        if (square.right() + 1 < image.width()) {
            EXPECT_EQ(image.pixel(square.right() + 1, square.bottom()), kCellNormalColour);
        }
        EXPECT_EQ(image.pixel(square.right(), square.bottom() + 1), kCellNormalColour);
    }
}

TEST_F(ScoreViewTest, ControlsThatOutliveTheViewIgnoreClicks) {
    OffscreenControl control(&parent_);
    auto view = std::make_unique<ScoreView>();
    view->AddCell(control, CellRectFor(LayoutDirection::Vertical, 0));
    view.reset();
    // A click ends with a release, which repainted the cells of the living view.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &press);
    QCoreApplication::sendEvent(&control, &release);
    EXPECT_FALSE(control.IsDown());
}

TEST_F(ScoreViewTest, GreySquareForNotesOutOfRange) {
    Build(Notation::KinkoShakuhachi);
    view_.AddItem(0, 59, "", 0, 16);
    const QImage& image = Paint();
    // AND of mid-grey 196 with the cell colour.
    EXPECT_EQ(image.pixel(20, 0 - 7 + 30 + 15), qRgb(196 & 223, 196 & 223, 196 & 127));
}

TEST_F(ScoreViewTest, LyricsInTheirBoxes) {
    Build(Notation::Shinobue);
    view_.AddItem(0, 62, "\x82\xA0", 0, 4);  // あ
    const QImage& image = Paint();
    bool green = false;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const QRgb p = image.pixel(x, y);
            green |= qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p);
        }
    }
    EXPECT_TRUE(green);
    EXPECT_FALSE(InkIn(image, QRect(30, 0, 98, 20)));
}

// A word of Latin letters wider than its note's room is set smaller, whole
// within the room, not cut at its ends.
TEST_F(ScoreViewTest, ALongSyllableIsSetSmallerInItsRoom) {
    Build(Notation::Shinobue);
    view_.AddItem(0, 62, "walking", 0, 4);
    const QImage& image = Paint();
    int left = image.width(), right = -1;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0);
    // At the lyric's own size the word is some 36 pixels wide; cut to its
    // 30-pixel room it would fill it to the edges.
    EXPECT_LE(right - left + 1, 28);
}

// The "tr" of a note with an ornament, drawn beside its sign in its own
// colour in both layouts, and nothing of it on a plain note.
TEST(ScoreViewMarksTest, AnOrnamentedNoteCarriesItsMark) {
    auto hasMarkInk = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60) return true;
            }
        }
        return false;
    };
    for (const Notation notation : {Notation::TozanShakuhachi, Notation::Shinobue}) {
        SCOPED_TRACE(static_cast<int>(notation));
        QWidget parent;
        ScoreView view;
        AddNotationTables(view);
        ASSERT_TRUE(view.LoadNotation(static_cast<int>(notation)));
        const NotationStyle style = StyleOf(notation);
        view.SetLayoutDirection(style.layout);
        view.SetRhythmLineStyle(style.rhythmLine);
        std::vector<std::unique_ptr<OffscreenControl>> controls;
        for (int i = 0; i < 2; ++i) {
            controls.push_back(std::make_unique<OffscreenControl>(&parent));
            view.AddCell(*controls.back(), CellRectFor(style.layout, i));
        }
        view.AddItem(0, 62, "", 0, 4, true);
        view.AddItem(1, 62, "", 0, 4, false);
        view.PaintCell(0);
        view.PaintCell(1);
        EXPECT_TRUE(hasMarkInk(view.CellSurface(0)));
        EXPECT_FALSE(hasMarkInk(view.CellSurface(1)));
    }
}

// WCAG's contrast of two colours, 1 to 21.
double Contrast(QRgb a, QRgb b) {
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Lyrics and measure numbers read on every ground a cell takes, and are
// drawn in their full colour.
TEST_F(ScoreViewTest, LyricsAndMeasureNumbersStandOutFromTheirGround) {
    for (QRgb ground : {kCellNormalColour, kCellPlayingColour, kCellPrintColour}) {
        EXPECT_GE(Contrast(kLyricColour, ground), 4.5) << std::hex << ground;
        EXPECT_GE(Contrast(kMeasureNumberColour, ground), 4.5) << std::hex << ground;
    }
    Build(Notation::TozanShakuhachi);
    view_.SetPage(0, 1);
    view_.AddItem(0, 62, "\x82\xA0", 0, 4);  // あ
    // As drawn, smoothed at ten pixels: the strokes' darkest pixels still do.
    const QImage& image = Paint();
    QRgb lyric = kCellNormalColour, number = kCellNormalColour;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < CellGeometry::kLyricStripWidth; ++x) {
            const QRgb p = image.pixel(x, y);
            QRgb& darkest = y < image.height() - CellGeometry::kNumberBand ? lyric : number;
            if (qGray(p) < qGray(darkest)) darkest = p;
        }
    }
    EXPECT_GE(Contrast(lyric, kCellNormalColour), 4.5);
    EXPECT_GE(Contrast(number, kCellNormalColour), 4.5);
}

TEST_F(ScoreViewTest, FrameAndMidLine) {
    Build(Notation::TozanShakuhachi);
    view_.SetCellColour(0, kCellPrintColour);
    view_.SetFrameFlag(0, true);
    view_.SetMidLineFlag(0, true);
    const QImage& image = Paint();
    EXPECT_EQ(image.pixel(0, 40), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(59, 40), qRgb(127, 127, 127));
    // Round the whole cell, so that the measure number stands inside it.
    EXPECT_EQ(image.pixel(30, 159), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(30, 0), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(30, 158), kCellPrintColour);
    EXPECT_EQ(image.pixel(30, 74), qRgb(191, 191, 191));
}

TEST_F(ScoreViewTest, ItemsAreCappedAndLyricsCut) {
    Build(Notation::Shinobue);
    for (int i = 0; i < 20; ++i) view_.AddItem(0, 60 + i, "abcdefghijklmnop", i, 1);
    const std::vector<CellItem> items = view_.Items(0);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[15].note, 75);
    EXPECT_STREQ(items[0].lyric.data(), "abcdefghijk");
    // A double-byte character that would not fit whole is left out.
    view_.ClearCell(0);
    view_.AddItem(0, 60, "abcdefghij\x82\xA0", 0, 1);  // ...あ
    EXPECT_STREQ(view_.Items(0)[0].lyric.data(), "abcdefghij");
    view_.ClearCell(0);
    EXPECT_TRUE(view_.Items(0).empty());
}

TEST_F(ScoreViewTest, NotationLoadsOnlyIntoAnEmptySet) {
    Build(Notation::TozanShakuhachi);
    EXPECT_EQ(view_.LoadedNotation(), 1);
    EXPECT_FALSE(view_.LoadNotation(2));
    view_.UnloadNotation();
    EXPECT_EQ(view_.LoadedNotation(), -1);
    EXPECT_FALSE(view_.LoadNotation(5));
    EXPECT_TRUE(view_.LoadNotation(2));
    // Without a set a cell shows its background only.
    view_.UnloadNotation();
    view_.AddItem(0, 62, "", 0, 4);
    EXPECT_FALSE(InkIn(Paint(), QRect(0, 0, 60, 160)));
}

TEST_F(ScoreViewTest, PlaybackTintFollowsTheMeasureOnTheShownPage) {
    Build(Notation::TozanShakuhachi, 4);
    view_.ResetPlaybackTint();
    view_.TintPlayingMeasure(1, 0);
    EXPECT_EQ(view_.CellColour(1), kCellPlayingColour);
    EXPECT_EQ(view_.CellSurface(1).pixel(30, 80), kCellPlayingColour);
    EXPECT_EQ(controls_[1]->ShownPicture().pixel(30, 80), kCellPlayingColour);
    view_.TintPlayingMeasure(2, 0);
    EXPECT_EQ(view_.CellColour(1), kCellNormalColour);
    EXPECT_EQ(controls_[1]->ShownPicture().pixel(30, 80), kCellNormalColour);
    EXPECT_EQ(view_.CellColour(2), kCellPlayingColour);
    // The user pages on: the tinted cell keeps its colour, the new measure is off the page.
    view_.TintPlayingMeasure(3, 64);
    EXPECT_EQ(view_.CellColour(2), kCellPlayingColour);
    EXPECT_EQ(view_.CellColour(3), kCellNormalColour);
    EXPECT_EQ(view_.LastTintedMeasure(), 3);
    view_.TintPlayingMeasure(66, 64);
    EXPECT_EQ(view_.CellColour(2), kCellPlayingColour);
    view_.ClearAllTints();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(view_.CellColour(i), kCellNormalColour);
}

// A view of the five tables with notation loaded, its style and marks set,
// and `cells` cells in its layout.
struct Page {
    Page(Notation notation, int cells) {
        AddNotationTables(view);
        UseNotation(view, notation);
        const NotationStyle style = StyleOf(notation);
        for (int i = 0; i < cells; ++i) {
            controls.push_back(std::make_unique<OffscreenControl>(&parent));
            view.AddCell(*controls.back(), CellRectFor(style.layout, i));
        }
    }
    const QImage& Paint(int cell = 0) {
        view.PaintCell(cell);
        return view.CellSurface(cell);
    }
    QWidget parent;
    std::vector<std::unique_ptr<OffscreenControl>> controls;
    ScoreView view;
};

// Dark ink: the glyphs, lines and dots, not the red octave marks nor lyrics.
bool IsInk(QRgb pixel) { return qRed(pixel) < 200 && std::abs(qRed(pixel) - qGreen(pixel)) < 60; }

struct Note {
    int position, note, length;
};

// Sixteenths alternating between two notes over a whole 4/4 measure.
std::vector<Note> Alternating(int first, int second) {
    std::vector<Note> notes;
    for (int p = 0; p < 16; ++p) notes.push_back({p, p % 2 == 0 ? first : second, 1});
    return notes;
}

int DarkPixels(const QImage& image, const QRect& box) {
    int dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) dark += qGray(image.pixel(x, y)) < 100;
    }
    return dark;
}

// True when two boxes share or adjoin a pixel.
bool Touch(const QRect& a, const QRect& b) { return a.adjusted(-1, -1, 1, 1).intersects(b); }

// The dense cases: every sign drawn at a readable size, kept apart from its
// neighbours and the cell's edges, and the small signs still told apart.
TEST(ScoreViewLayoutTest, DenseMeasuresStayReadable) {
    struct Case {
        const char* name;
        Notation notation;
        std::vector<Note> notes;
        // The two notes alternate: the second's sign is smaller (Tozan's
        // small kana) or has a mark at its left (meri, an accidental).
        enum class Differs { Smaller, Marked, No } differs;
    };
    const Case cases[] = {
        {"Tozan D5 and C#5", Notation::TozanShakuhachi, Alternating(74, 73),
         Case::Differs::Smaller},
        {"Kinko F5 and E5", Notation::KinkoShakuhachi, Alternating(77, 76), Case::Differs::Marked},
        {"shinobue D4 and D#4", Notation::Shinobue, Alternating(62, 63), Case::Differs::Marked},
        {"taishogoto G4 and G#4", Notation::TaishogotoStandard, Alternating(67, 68),
         Case::Differs::Marked},
        {"new taishogoto G4 and G#4", Notation::TaishogotoNew, Alternating(67, 68),
         Case::Differs::Marked},
        {"Tozan octaves every note", Notation::TozanShakuhachi, Alternating(62, 74),
         Case::Differs::No},
        {"Kinko octaves every note", Notation::KinkoShakuhachi, Alternating(62, 74),
         Case::Differs::No},
        {"shinobue octaves every note", Notation::Shinobue, Alternating(60, 72), Case::Differs::No},
        {"quarter, sixteenths, quarters",
         Notation::TozanShakuhachi,
         {{0, 69, 4}, {4, 65, 1}, {5, 67, 1}, {6, 65, 1}, {7, 67, 1}, {8, 69, 4}, {12, 72, 4}},
         Case::Differs::No},
    };
    for (const Case& c : cases) {
        for (const double scale : {kStandardScale, kReducedScale}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", scale " << scale);
            Page page(c.notation, 1);
            page.view.SetScale(scale);
            // A syllable on each beat.
            for (const Note& n : c.notes) {
                page.view.AddItem(0, n.note, n.position % 4 == 0 ? "\x82\xA0" : "", n.position,
                                  n.length);
            }
            const QImage& image = page.Paint();
            const bool vertical = StyleOf(c.notation).layout == LayoutDirection::Vertical;
            const std::vector<QRect> signs = page.view.SignBoxes(0);
            ASSERT_EQ(signs.size(), c.notes.size());
            // No sign smaller than a player reads: ロ 14 pixels high at the
            // standard size (its square 24), no square below the reduced
            // display's 20.
            const CellDrawing& drawn = page.view.Drawing(0);
            const int smallest = vertical && scale == kStandardScale ? 24 : 20;
            for (const DrawnGlyph& glyph : drawn.glyphs) {
                if (glyph.role == GlyphRole::Sign) {
                    EXPECT_GE(glyph.box.height(), smallest);
                }
            }
            if (c.differs == Case::Differs::Smaller && scale == kStandardScale) {
                EXPECT_GE(signs[0].height(), 14);
            }
            // In order along the line (a second line starts over), a clear
            // pixel between neighbours, inside the cell's margin.
            const int m = CellGeometry::kMargin;
            const QRect inside = image.rect().adjusted(m, m, -m, -m);
            const CellDrawing& drawing = page.view.Drawing(0);
            for (std::size_t i = 0; i < signs.size(); ++i) {
                EXPECT_TRUE(inside.contains(signs[i])) << i;
                if (i == 0 || (drawing.lines == 2 && i == signs.size() / 2)) continue;
                const int gap = vertical ? signs[i].top() - signs[i - 1].bottom() - 1
                                         : signs[i].left() - signs[i - 1].right() - 1;
                EXPECT_GE(gap, 1) << i;
            }
            // No two inks touch: signs, length marks and octave marks.
            std::vector<QRect> inks = page.view.InkBoxes(0);
            for (const DrawnText& text : drawing.texts) {
                if (text.kind == TextKind::OctaveMark) inks.push_back(text.box.toAlignedRect());
            }
            for (std::size_t i = 0; i < inks.size(); ++i) {
                for (std::size_t j = i + 1; j < inks.size(); ++j) {
                    EXPECT_FALSE(
                        Touch(inks[i].adjusted(0, 0, -1, -1), inks[j].adjusted(0, 0, -1, -1)))
                        << i << " " << j;
                }
            }
            // The alternating signs stay distinct. Where a sign's ink starts
            // in its square:
            std::vector<double> inkLeft;
            for (const DrawnGlyph& glyph : drawing.glyphs) {
                if (glyph.role == GlyphRole::Sign) inkLeft.push_back(glyph.box.left());
            }
            ASSERT_EQ(inkLeft.size(), signs.size());
            for (std::size_t i = 0; i < signs.size(); ++i)
                inkLeft[i] = signs[i].left() - inkLeft[i];
            for (std::size_t i = 0; i + 1 < signs.size(); i += 2) {
                if (c.differs == Case::Differs::Smaller) {
                    EXPECT_LT(signs[i + 1].height(), signs[i].height() * 4 / 5) << i;
                } else if (c.differs == Case::Differs::Marked) {
                    // A mark at the left (meri, the accidental) that the other lacks.
                    EXPECT_LE(inkLeft[i + 1], inkLeft[i] - 1) << i;
                    EXPECT_GT(DarkPixels(image, signs[i + 1]), DarkPixels(image, signs[i])) << i;
                }
            }
        }
    }
}

TEST(ScoreViewLayoutTest, AMeasureTakesASecondLineBeforeItsSignsShrink) {
    struct Case {
        const char* name;
        std::vector<Note> notes;
        int lines;
    };
    const Case cases[] = {
        {"quarters", {{0, 69, 4}, {4, 65, 4}, {8, 69, 4}, {12, 72, 4}}, 1},
        {"a beat of sixteenths",
         {{0, 69, 4}, {4, 65, 1}, {5, 67, 1}, {6, 65, 1}, {7, 67, 1}, {8, 69, 4}, {12, 72, 4}},
         1},
        {"sixteenths", Alternating(74, 73), 2},
    };
    for (Notation notation : {Notation::TozanShakuhachi, Notation::Shinobue}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(notation) << " " << c.name);
            Page page(notation, 1);
            for (const Note& n : c.notes) page.view.AddItem(0, n.note, "", n.position, n.length);
            page.Paint();
            EXPECT_EQ(page.view.Drawing(0).lines, c.lines);
            // Every sign of a measure is drawn at one size.
            const std::vector<DrawnGlyph>& glyphs = page.view.Drawing(0).glyphs;
            for (const DrawnGlyph& glyph : glyphs) {
                EXPECT_EQ(glyph.box.height(), glyphs.front().box.height());
            }
            if (c.lines == 1 && c.notes.size() == 4) {
                EXPECT_EQ(glyphs.front().box.height(), 30);  // quarters as ever
            }
        }
    }
}

TEST(ScoreViewLayoutTest, AThreeBeatMeasureFillsItsCell) {
    for (Notation notation : {Notation::TozanShakuhachi, Notation::Shinobue}) {
        SCOPED_TRACE(static_cast<int>(notation));
        const bool vertical = StyleOf(notation).layout == LayoutDirection::Vertical;
        std::vector<QRect> last;
        for (int beats : {4, 3}) {
            Page page(notation, 1);
            page.view.SetMeasureBeats(beats);
            for (int b = 0; b < beats; ++b) page.view.AddItem(0, 69, "", 4 * b, 4);
            page.Paint();
            last.push_back(page.view.SignBoxes(0).back());
        }
        // The last beat's sign stands about where the 4/4 measure's last one does.
        const int four = vertical ? last[0].top() : last[0].left();
        const int three = vertical ? last[1].top() : last[1].left();
        EXPECT_NEAR(three, four, 12);
    }
}

TEST(ScoreViewLayoutTest, ANoteTiedOverTheBarLineGoesOnWithItsDashes) {
    Page page(Notation::Shinobue, 2);
    // A half note from the measure's last beat: a quarter here, a beat more
    // in the next measure, drawn there as a dash, with a tie across.
    page.view.AddItem(0, 62, "", 12, 8);
    page.view.SetHeldInto(1, 62, 4);
    page.view.AddItem(1, 64, "", 4, 12);
    page.Paint(0);
    page.Paint(1);
    const CellDrawing& first = page.view.Drawing(0);
    const CellDrawing& second = page.view.Drawing(1);
    ASSERT_EQ(first.ties.size(), 1u);
    EXPECT_EQ(first.ties[0].to.x(), 128);  // to the cell's right edge
    ASSERT_EQ(second.ties.size(), 1u);
    EXPECT_EQ(second.ties[0].from.x(), 0);
    // No dash in the first measure (its part is a quarter); the second
    // starts with one, then the dotted half's digit, two dashes and no dot.
    EXPECT_TRUE(first.rects.empty());
    ASSERT_GE(second.rects.size(), 3u);
    EXPECT_LT(second.rects[0].rect.left(), page.view.SignBoxes(1).front().left());
    EXPECT_EQ(page.view.SignBoxes(1).size(), 1u);
    // A rest held over shows its 0 again, untied.
    page.view.ClearCell(1);
    page.view.SetHeldInto(1, kRestNote, 2);
    page.Paint(1);
    EXPECT_EQ(page.view.SignBoxes(1).size(), 1u);
    EXPECT_TRUE(page.view.Drawing(1).ties.empty());
}

TEST(ScoreViewLayoutTest, NumberedNotationLeavesAGapAfterEveryBeat) {
    Page page(Notation::Shinobue, 1);
    // 6 | 6 4 3 (eighth, sixteenths) | 5 - : the beats' groups stand apart.
    page.view.AddItem(0, 69, "", 0, 4);
    page.view.AddItem(0, 69, "", 4, 2);
    page.view.AddItem(0, 65, "", 6, 1);
    page.view.AddItem(0, 64, "", 7, 1);
    page.view.AddItem(0, 67, "", 8, 8);
    page.Paint();
    const std::vector<QRect> digits = page.view.SignBoxes(0);
    ASSERT_EQ(digits.size(), 5u);
    const auto gap = [&](int i) { return digits[i + 1].left() - digits[i].right() - 1; };
    EXPECT_GE(gap(0), CellGeometry::kBeatGap);
    EXPECT_GT(gap(2 + 1), std::max(gap(1), gap(2)));
    EXPECT_GE(gap(3), CellGeometry::kBeatGap);
}

TEST(ScoreViewLayoutTest, OctaveMarksWhereTheRegisterChanges) {
    const auto redRows = [](const QImage& image) {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > qGreen(p) + 80 && qRed(p) > qBlue(p) + 40) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    };
    for (Notation notation : {Notation::KinkoShakuhachi, Notation::TozanShakuhachi}) {
        SCOPED_TRACE(static_cast<int>(notation));
        Page page(notation, 2);
        // Cell 0: lower, upper (mark), upper, lower (mark). Cell 1 goes on
        // from the lower register: a rest, lower, then upper (mark).
        const int notes[] = {69, 74, 77, 72};
        for (int i = 0; i < 4; ++i) page.view.AddItem(0, notes[i], "", 4 * i, 4);
        page.view.AddItem(1, kRestNote, "", 0, 4);
        page.view.AddItem(1, 71, "", 4, 4);
        page.view.AddItem(1, 84, "", 8, 8);
        struct Expect {
            int cell;
            std::vector<bool> marked;  // per beat
        };
        for (const Expect& e :
             {Expect{0, {false, true, false, true}}, Expect{1, {false, false, true}}}) {
            const std::vector<int> rows = redRows(page.Paint(e.cell));
            for (int beat = 0; beat < static_cast<int>(e.marked.size()); ++beat) {
                // A mark stands by the top of its sign (long notes drop 30 pixels).
                const int top = beat * 36 - 7 + (e.cell == 1 && beat == 2 ? 30 : 0);
                const bool found = std::any_of(rows.begin(), rows.end(),
                                               [&](int y) { return y >= top && y < top + 18; });
                EXPECT_EQ(found, e.marked[beat]) << "cell " << e.cell << " beat " << beat;
            }
        }
        // 甲 and 乙 are different marks.
        const QImage& first = page.Paint(0);
        QImage upper = first.copy(0, 36 - 7, 60, 18);
        QImage lower = first.copy(0, 3 * 36 - 7, 60, 18);
        EXPECT_NE(upper, lower);
        // A page that starts in the upper register says so.
        page.view.ClearCell(0);
        page.view.AddItem(0, 76, "", 0, 4);
        EXPECT_FALSE(redRows(page.Paint(0)).empty());
        page.view.ClearCell(0);
        page.view.AddItem(0, 64, "", 0, 4);
        EXPECT_TRUE(redRows(page.Paint(0)).empty());
    }
}

TEST(ScoreViewLayoutTest, NumberedNotationWritesLengths) {
    struct Case {
        const char* name;
        Notation notation;
        int length;
        int dashes;  // one per further beat
        bool dot;
    };
    const Case cases[] = {
        {"half", Notation::Shinobue, 8, 1, false},
        {"dotted half", Notation::TaishogotoStandard, 12, 2, false},
        {"whole", Notation::Shinobue, 16, 3, false},
        {"dotted quarter", Notation::Shinobue, 6, 0, true},
        {"dotted eighth", Notation::TaishogotoStandard, 3, 0, true},
        {"quarter", Notation::Shinobue, 4, 0, false},
        {"half, repeats stand for dashes", Notation::TaishogotoNew, 8, 0, false},
        {"dotted quarter, repeats", Notation::TaishogotoNew, 6, 0, false},
        {"dotted eighth, repeats", Notation::TaishogotoNew, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(c.notation, 1);
        page.view.AddItem(0, 62, "", 0, c.length);
        const QImage& image = page.Paint();
        const QRect digit = page.view.SignBoxes(0).front();
        const int middle = 76 / 2 - 15 + 16;
        for (int beat = 1; beat <= 3; ++beat) {
            // A dash is a short bar at the digit's middle, one beat (28 pixels) on.
            const bool dash = IsInk(image.pixel(28 * beat + 17, middle)) &&
                              !IsInk(image.pixel(28 * beat + 17, middle - 4));
            EXPECT_EQ(dash, beat <= c.dashes) << beat;
        }
        bool dot = false;
        for (int x = digit.right() + 1; x <= digit.right() + 5; ++x) {
            dot |= IsInk(image.pixel(x, middle)) || IsInk(image.pixel(x, middle - 1));
        }
        EXPECT_EQ(dot, c.dot);
    }
}

TEST(MeasureOfTickTest, CountsWholeMeasures) {
    EXPECT_EQ(MeasureOfTick(0, 4), 0);
    EXPECT_EQ(MeasureOfTick(383, 4), 0);
    EXPECT_EQ(MeasureOfTick(384, 4), 1);
    EXPECT_EQ(MeasureOfTick(288, 3), 1);
    EXPECT_EQ(MeasureOfTick(1000, 0), 0);
}

}  // namespace
}  // namespace kotoriba

namespace kotoriba {
namespace {

int CursorPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (kCursorColour & 0xFFFFFF)) ++count;
        }
    }
    return count;
}

// The edit cursor frames its sign in the window's picture and nowhere else,
// and a click near a sign or its lyric finds that sign's note.
TEST_F(ScoreViewTest, TheCursorFramesItsSignAndAClickFindsTheNote) {
    for (const Notation notation : {Notation::TozanShakuhachi, Notation::Shinobue}) {
        SCOPED_TRACE(NotationName(notation));
        if (view_.CellCount() == 0) {
            Build(notation);
        } else {
            view_.UnloadNotation();
            ASSERT_TRUE(view_.LoadNotation(static_cast<int>(notation)));
            view_.SetLayoutDirection(StyleOf(notation).layout);
            for (int i = 0; i < view_.CellCount(); ++i)
                view_.MoveCell(i, CellRectFor(StyleOf(notation).layout, i));
            view_.ClearCell(0);
        }
        view_.AddItem(0, 62, "\x82\xb3", 0, 4);  // さ
        view_.AddItem(0, 65, "", 4, 2);
        view_.AddItem(0, 67, "", 6, 2);
        Paint(0);
        EXPECT_EQ(CursorPixels(view_.CellSurface(0)), 0);
        view_.SetCursor(0, 4);
        const QRectF sign = view_.SignBox(0, 4);
        ASSERT_FALSE(sign.isEmpty());
        const QImage& picture = view_.CellSurface(0);
        EXPECT_GT(CursorPixels(picture), 20);
        // Only around the sign: nothing of the cursor's colour far from it.
        const QRect around = sign.adjusted(-3, -3, 3, 3).toAlignedRect();
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if ((picture.pixel(x, y) & 0xFFFFFF) == (kCursorColour & 0xFFFFFF)) {
                    ASSERT_TRUE(around.contains(x, y)) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(view_.PositionAt(0, sign.center()), 4);
        EXPECT_EQ(view_.PositionAt(0, view_.SignBox(0, 6).center()), 6);
        EXPECT_EQ(view_.PositionAt(0, view_.LyricBox(0, 0).center()), 0);
        EXPECT_FALSE(view_.LyricBox(0, 4).isEmpty());  // where a lyric would go
        // A picture export paints the cells white, and them without the cursor.
        view_.SetCellColour(0, kCellPrintColour);
        EXPECT_EQ(CursorPixels(Paint(0)), 0);
        view_.SetCellColour(0, kCellNormalColour);
        EXPECT_GT(CursorPixels(Paint(0)), 20);
        view_.ClearCursor();
        EXPECT_EQ(CursorPixels(view_.CellSurface(0)), 0);
        EXPECT_EQ(view_.PositionAt(1, QPointF(5, 5)), -1);  // no items
    }
}

}  // namespace
}  // namespace kotoriba
