#include "notation/ui/glyph_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

QImage Picture(Notation notation, int note, int size = kGlyphDesignSize) {
    return RenderGlyph(NotationTableOf(notation)[note], size, size);
}

bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) return true;
        }
    }
    return false;
}

TEST(GlyphPainterTest, EveryIdOfEveryTableHasADrawing) {
    for (GlyphId id : UsedGlyphIds()) EXPECT_TRUE(HasGlyphDrawing(id)) << id;
    EXPECT_FALSE(HasGlyphDrawing(kFirstGlyphId - 1));
    // A sign that is drawn has ink, a blank length mark has none.
    EXPECT_FALSE(GlyphInk(NotationTableOf(Notation::TozanShakuhachi)[60]).isEmpty());
    EXPECT_TRUE(
        GlyphInk(NotationTableOf(Notation::TozanShakuhachi)[kFirstLengthMarkSlot]).isEmpty());
}

TEST(GlyphPainterTest, TaishogotoWritesSharpsAndShinobueFlats) {
    const QRect digitPart(12, 11, 18, 14);  // right of the accidental, between the octave dots
    const QRect accidentalPart(0, 0, 12, 15);
    for (Notation taishogoto : {Notation::TaishogotoStandard, Notation::TaishogotoNew}) {
        // G#4 is a sharpened 5 on the taishogoto, a flattened 6 on the shinobue.
        const QImage gSharp = Picture(taishogoto, 68);
        EXPECT_EQ(gSharp.copy(digitPart), Picture(taishogoto, 67).copy(digitPart));
        EXPECT_TRUE(HasInk(gSharp.copy(accidentalPart)));
        EXPECT_FALSE(HasInk(Picture(taishogoto, 67).copy(accidentalPart)));
        EXPECT_NE(gSharp.copy(accidentalPart),
                  Picture(Notation::Shinobue, 68).copy(accidentalPart));
    }
    EXPECT_EQ(Picture(Notation::Shinobue, 68).copy(digitPart),
              Picture(Notation::Shinobue, 69).copy(digitPart));
}

TEST(GlyphPainterTest, ShakuhachiSignsKeepTheirMargins) {
    // Both schools' signs leave the square's top rows free, so that the
    // first sign of a measure is not cut by the cell's edge.
    for (Notation notation : {Notation::KinkoShakuhachi, Notation::TozanShakuhachi}) {
        for (int note = 60; note <= 88; ++note) {
            const QRectF ink = GlyphInk(NotationTableOf(notation)[note]);
            EXPECT_GE(ink.top(), 4) << static_cast<int>(notation) << " " << note;
            EXPECT_LE(ink.height(), 22) << static_cast<int>(notation) << " " << note;
        }
    }
}

// The meri mark (a small メ of strokes) stays dark where the sign is small:
// left of where the plain sign's ink starts, a black mark.
TEST(GlyphPainterTest, TheMeriMarkStaysDarkAtTheReducedSize) {
    const auto firstDarkColumn = [](const QImage& image) {
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(x, y)) < 100) return x;
            }
        }
        return image.width();
    };
    for (Notation notation : {Notation::KinkoShakuhachi, Notation::TozanShakuhachi}) {
        for (int size : {30, 20}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(notation) << " " << size);
            const QImage meri = Picture(notation, 76, size);   // E5
            const QImage plain = Picture(notation, 77, size);  // F5
            const int markLeft = firstDarkColumn(meri);
            const int plainLeft = firstDarkColumn(plain);
            EXPECT_LT(markLeft, plainLeft);
            int darkest = 255;
            for (int y = 0; y < size; ++y) {
                for (int x = markLeft; x < plainLeft; ++x) {
                    darkest = std::min(darkest, qGray(meri.pixel(x, y)));
                }
            }
            EXPECT_LT(darkest, 60);
        }
    }
}

// The rows of ink of ロ at a column through its middle: the top and the bottom
// strokes come out equally thick, the ink's edges on whole pixels.
TEST(GlyphPainterTest, SignsAreSharpAtEveryScaleFactor) {
    const GlyphId ro = NotationTableOf(Notation::TozanShakuhachi)[62];
    for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const int size = static_cast<int>(std::lround(30 * ratio));
        const QImage image = RenderGlyph(ro, size, size);
        const int x = size / 2;
        std::vector<int> dark;
        for (int y = 0; y < size; ++y) {
            if (qGray(image.pixel(x, y)) < 128) dark.push_back(y);
        }
        ASSERT_GE(dark.size(), 2u);
        int top = 1, bottom = 1;
        while (top < static_cast<int>(dark.size()) && dark[top] == dark[top - 1] + 1) ++top;
        while (bottom < static_cast<int>(dark.size()) &&
               dark[dark.size() - 1 - bottom] == dark[dark.size() - bottom] - 1) {
            ++bottom;
        }
        EXPECT_LE(std::abs(top - bottom), 1) << top << " " << bottom;
        // The stroke's first row is nearly black: its edge lies on a pixel's.
        EXPECT_LT(qGray(image.pixel(x, dark.front())), 100);
    }
}

// Painted as vectors the sign covers the same place as its picture.
TEST(GlyphPainterTest, VectorsAndPicturesAgree) {
    const GlyphId tsu = NotationTableOf(Notation::KinkoShakuhachi)[77];
    QImage painted(60, 60, QImage::Format_RGB32);
    painted.fill(Qt::white);
    {
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintGlyph(painter, tsu, QRectF(0, 0, 60, 60), GlyphText::AsPaths);
    }
    const QImage picture = RenderGlyph(tsu, 60, 60);
    int differing = 0, inked = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool a = qGray(painted.pixel(x, y)) < 128;
            const bool b = qGray(picture.pixel(x, y)) < 128;
            inked += a;
            differing += a != b;
        }
    }
    EXPECT_GT(inked, 100);
    EXPECT_LT(differing, inked / 4);
}

}  // namespace
}  // namespace kotoriba
