#include "notation/ui/score_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>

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

TEST_F(ScoreViewTest, UnderlinesOfShortNotesInRows) {
    Build(Notation::Shinobue);
    struct Case {
        const char* name;
        int note, length;
        bool upper, lower;  // lines at H - 10 and H - 5
    };
    const Case cases[] = {
        {"quarter", 62, 4, false, false},
        {"eighth", 62, 2, true, false},
        {"dotted eighth", 62, 3, true, false},
        {"sixteenth", 62, 1, true, true},
        {"eighth rest", kRestNote, 2, false, false},
        {"sixteenth rest", kRestNote, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_.ClearCell(0);
        view_.AddItem(0, c.note, "", 4, c.length);  // x = 4 * 7 = 28
        const QImage& image = Paint();
        const int h = image.height();
        for (int x = 28 + 6; x < 28 + 24; ++x) {
            EXPECT_EQ(IsBlack(image, x, h - 10), c.upper) << x;
            EXPECT_EQ(IsBlack(image, x, h - 5), c.lower) << x;
        }
        EXPECT_FALSE(IsBlack(image, 28 + 24, h - 10));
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
        const int y = c.position * 9 - 7;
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

// A word of Latin letters wider than its note's room is set smaller, whole
// inside the room, not cut at both its ends.
TEST_F(ScoreViewTest, ALongSyllableIsSetSmallerInItsRoom) {
    Build(Notation::Shinobue);
    view_.AddItem(0, 62, "walking", 0, 4);
    const QImage& image = Paint();
    auto greenIn = [&image](int x) {
        for (int y = 0; y < 20; ++y) {
            const QRgb p = image.pixel(x, y);
            if (qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p)) return true;
        }
        return false;
    };
    bool inside = false;
    for (int x = 2; x < 28; ++x) inside |= greenIn(x);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(greenIn(0));
    EXPECT_FALSE(greenIn(29));
    EXPECT_FALSE(InkIn(image, QRect(30, 0, 98, 20)));
}

TEST_F(ScoreViewTest, FrameAndMidLine) {
    Build(Notation::TozanShakuhachi);
    view_.SetCellColour(0, kCellPrintColour);
    view_.SetFrameFlag(0, true);
    view_.SetMidLineFlag(0, true);
    const QImage& image = Paint();
    EXPECT_EQ(image.pixel(0, 40), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(59, 40), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(30, 153), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(30, 0), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(30, 158), kCellPrintColour);  // below the frame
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

TEST(ScoreViewLayoutTest, CrowdedSignsNeverOverlap) {
    // Sixteenths with accidentals everywhere, at both sizes in every notation:
    // the signs' ink boxes are apart, all the ink lies in them, and none
    // shrinks below a legible size.
    const int notes[] = {61, 63, 66, 68, 70, 73, 75, 78, 80, 82, 85, 66, 61, 70, 63, 68};
    for (int n = 0; n < kNotationCount; ++n) {
        for (const double scale : {kStandardScale, kReducedScale}) {
            SCOPED_TRACE(::testing::Message() << "notation " << n << " scale " << scale);
            Page page(static_cast<Notation>(n), 1);
            page.view.SetScale(scale);
            for (int p = 0; p < 16; ++p) page.view.AddItem(0, notes[p], "", p, 1);
            const QImage& image = page.Paint();
            const std::vector<QRect> boxes = page.view.InkBoxes(0);
            ASSERT_GE(boxes.size(), 16u);
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_GE(std::min(boxes[i].width(), boxes[i].height()), 1);
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
                }
            }
            const bool vertical =
                StyleOf(static_cast<Notation>(n)).layout == LayoutDirection::Vertical;
            // Along the layout, every line of glyph ink lies in a box: the
            // signs' ink, accidentals included, never runs into a neighbour's.
            const int length = vertical ? image.height() : image.width();
            for (int a = 0; a < length; ++a) {
                bool ink = false;
                if (vertical) {
                    // The glyph column, without the rhythm lines.
                    for (int x = 15; x < 45; ++x) {
                        if (x == 25 || x == 30) continue;
                        ink |= IsInk(image.pixel(x, a));
                    }
                } else {
                    for (int y = 76 / 2 - 15; y < 76 / 2 + 15; ++y) ink |= IsInk(image.pixel(a, y));
                }
                if (!ink) continue;
                bool inBox = false;
                for (const QRect& box : boxes) {
                    inBox |= vertical ? a >= box.top() && a <= box.bottom()
                                      : a >= box.left() && a <= box.right();
                }
                EXPECT_TRUE(inBox) << "ink outside the boxes at " << a;
            }
            // Legible: the note signs keep at least 6 pixels across.
            const std::vector<QRect> signs = page.view.SignBoxes(0);
            ASSERT_EQ(signs.size(), 16u);
            for (const QRect& box : signs) EXPECT_GE(std::max(box.width(), box.height()), 6);
            // No sign loses its top or bottom to the cell's edges.
            for (const QRect& box : signs) EXPECT_TRUE(image.rect().contains(box)) << box.top();
            // Clear of the rhythm lines (and a sixteenth's second line) beside them.
            if (vertical) {
                const int line = n == 0 ? 25 : 50;
                for (const QRect& box : boxes) {
                    EXPECT_FALSE(box.left() <= line + 5 && box.right() >= line) << box.left();
                }
            }
        }
    }
}

TEST(ScoreViewLayoutTest, QuarterNotesKeepTheirPlaceBesideSixteenths) {
    for (Notation notation : {Notation::TozanShakuhachi, Notation::Shinobue}) {
        SCOPED_TRACE(static_cast<int>(notation));
        Page page(notation, 2);
        page.view.AddItem(0, 70, "", 0, 4);
        page.view.AddItem(0, 70, "", 8, 4);
        page.Paint(0);
        page.view.AddItem(1, 70, "", 0, 4);
        for (int p = 4; p < 8; ++p) page.view.AddItem(1, 66, "", p, 1);
        page.view.AddItem(1, 70, "", 8, 4);
        page.Paint(1);
        const std::vector<QRect> alone = page.view.SignBoxes(0);
        const std::vector<QRect> crowded = page.view.SignBoxes(1);
        ASSERT_GE(crowded.size(), 6u);
        EXPECT_EQ(crowded.front(), alone.front());
        EXPECT_EQ(crowded.back(), alone.back());
        // The sixteenths between them are drawn smaller than the quarters.
        EXPECT_LT(crowded[1].height(), alone.front().height());
    }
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

TEST(GlyphPicturesTest, TaishogotoWritesSharpsAndShinobueFlats) {
    const auto picture = [](Notation notation, int note) {
        return QImage(QStringLiteral(":/glyphs/%1.png").arg(NotationTableOf(notation)[note]))
            .convertToFormat(QImage::Format_RGB32);
    };
    const QRect digitPart(12, 11, 18, 14);  // right of the accidental, between the octave dots
    const QRect accidentalPart(0, 0, 12, 15);
    const auto part = [](const QImage& image, QRect r) { return image.copy(r); };
    const auto hasInk = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) return true;
            }
        }
        return false;
    };
    for (Notation taishogoto : {Notation::TaishogotoStandard, Notation::TaishogotoNew}) {
        // G#4 is a sharpened 5 on the taishogoto, a flattened 6 on the shinobue.
        const QImage gSharp = picture(taishogoto, 68);
        EXPECT_EQ(part(gSharp, digitPart), part(picture(taishogoto, 67), digitPart));
        EXPECT_TRUE(hasInk(part(gSharp, accidentalPart)));
        EXPECT_FALSE(hasInk(part(picture(taishogoto, 67), accidentalPart)));
        EXPECT_NE(part(gSharp, accidentalPart),
                  part(picture(Notation::Shinobue, 68), accidentalPart));
    }
    EXPECT_EQ(part(picture(Notation::Shinobue, 68), digitPart),
              part(picture(Notation::Shinobue, 69), digitPart));
}

TEST(GlyphPicturesTest, ShakuhachiSignsKeepTheirMargins) {
    // Both schools' signs leave the picture's top rows free, so that the
    // first sign of a measure is not cut by the cell's edge.
    for (Notation notation : {Notation::KinkoShakuhachi, Notation::TozanShakuhachi}) {
        for (int note = 60; note <= 88; ++note) {
            const QImage image(
                QStringLiteral(":/glyphs/%1.png").arg(NotationTableOf(notation)[note]));
            ASSERT_FALSE(image.isNull()) << note;
            int top = -1;
            int bottom = -1;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qGray(image.pixel(x, y)) >= 200) continue;
                    if (top < 0) top = y;
                    bottom = y;
                }
            }
            EXPECT_GE(top, 5) << static_cast<int>(notation) << " " << note;
            EXPECT_LE(bottom - top + 1, 22) << static_cast<int>(notation) << " " << note;
        }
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
