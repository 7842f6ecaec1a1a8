// Draws the glyph pictures of the notation tables: one 30 x 30 PNG per glyph
// id, black ink on white, into the folder given on the command line, and
// writes the Qt resource list beside it.
//
//   QT_QPA_PLATFORM=offscreen draw_glyphs resources/glyphs resources/glyphs.qrc [--with-2x]
//
// --with-2x also draws each glyph at 60 x 60 as ID@2x.png, the picture Qt
// takes on screens of device pixel ratio 2.
//
// The shakuhachi signs are katakana of an IPA font, at full or small size,
// with the strokes, ticks, boxes and compound signs of the written notation;
// the numeral notations print the scale degree (1 = C) with a flat (shinobue)
// or a sharp (taishogoto) at its upper left and octave dots above or below.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "notation/notation_tables.h"

namespace {

using kotoriba::GlyphId;
using kotoriba::Notation;
using kotoriba::NotationTableOf;

constexpr int kSize = 30;
// The shakuhachi signs fill this part of their picture.
constexpr qreal kSignWidth = 0.62;
constexpr qreal kSignHeight = 0.7;
constexpr qreal kSignTop = 4.5;
using Recipe = std::function<void(QPainter&)>;

QPen Ink(qreal width) { return QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap); }

// Draws text (one character) with its ink box centred on centre, scaled so
// that the ink is height pixels high and at most maxWidth wide.
void DrawChar(QPainter& p, const QString& text, QPointF centre, qreal height,
              const char* family = "IPAMincho", qreal angle = 0, qreal maxWidth = 0) {
    QFont font(family);
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    if (maxWidth <= 0) maxWidth = height * 1.1;
    const qreal scale = std::min(height / box.height(), maxWidth / box.width());
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.scale(scale, scale);
    p.translate(-box.center());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
    // A thin outline keeps hair strokes of the font visible at 20 pixels.
    p.setPen(QPen(Qt::black, 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void FullKana(QPainter& p, const QString& kana) { DrawChar(p, kana, {15, 15}, 24); }
void SmallKana(QPainter& p, const QString& kana) { DrawChar(p, kana, {16, 17}, 14); }

// The main sign pushed right, a small メ at its left (a lowered, meri note).
void KanaWithSmallMeLeft(QPainter& p, const QString& kana) {
    DrawChar(p, kana, {19, 15}, 22, "IPAMincho", 0, 20);
    DrawChar(p, "メ", {5, 16}, 8, "IPAGothic");
}

// A メ of two strokes drawn over the middle of the sign.
void MeAcross(QPainter& p) {
    p.setPen(Ink(2.2));
    p.drawLine(QPointF(9, 10), QPointF(22, 24));
    p.drawLine(QPointF(22, 9), QPointF(8, 25));
}

// The sign to the left, a メ at its upper right.
void KanaWithMe(QPainter& p, const QString& kana) {
    DrawChar(p, kana, {13, 17}, 22, "IPAMincho", 0, 22);
    DrawChar(p, "メ", {25, 5}, 8, "IPAGothic");
}

void Tick(QPainter& p, QPointF from, QPointF to) {
    p.setPen(Ink(2.2));
    p.drawLine(from, to);
}

// A rest circle near the top with strokes below it.
void RestCircle(QPainter& p, int strokes, bool crossed) {
    const bool hasStrokes = strokes > 0;
    const QPointF centre(15, hasStrokes ? 9 : 15);
    const qreal r = hasStrokes ? 6 : 8;
    p.setPen(Ink(2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r, r);
    if (crossed) p.drawLine(QPointF(15, centre.y() - r - 2), QPointF(15, centre.y() + r + 2));
    for (int i = 0; i < strokes; ++i) {
        const qreal x = 15 - (strokes - 1) * 2.5 + i * 5;
        p.drawLine(QPointF(x + 2, 18), QPointF(x - 2, 28));
    }
}

// Length marks land beside the note, shifted half a glyph right and a
// quarter down: their ink sits in the middle third of the picture.
void LengthMarks(QPainter& p, int strokes, qreal length) {
    p.setPen(Ink(2));
    const qreal step = 5.5;
    const qreal top = 12 - (strokes - 1) * step / 2;
    for (int i = 0; i < strokes; ++i) {
        const qreal y = top + i * step;
        p.drawLine(QPointF(17, y + length / 3), QPointF(17 + length, y - length / 3));
    }
}

enum class Accidental { Flat, Sharp };

void Numeral(QPainter& p, int digit, const char* accidental, int octave) {
    DrawChar(p, QString::number(digit), {17, 16.5}, 14, "IPAGothic");
    // Tucked against the digit's top left, so that it widens the sign little.
    if (accidental) DrawChar(p, QString::fromUtf8(accidental), {9, 8.5}, 9, "IPAGothic");
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const qreal r = 1.7;
    if (octave == 1) p.drawEllipse(QPointF(17, 5), r, r);
    if (octave >= 2) {
        p.drawEllipse(QPointF(17, 1.9), r, r);
        p.drawEllipse(QPointF(17, 6.1), r, r);
    }
    if (octave <= -1) p.drawEllipse(QPointF(17, 27.5), r, r);
}

// The scale degree of a note from C. The shinobue writes a black key as the
// flattened degree above it; the taishogoto's buttons carry sharps, so it
// writes the sharpened degree below (G#4 is #5, not b6).
Recipe NumeralOfNote(int note, Accidental accidental) {
    static const int kFlatDegree[12] = {1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 7, 7};
    static const int kSharpDegree[12] = {1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7};
    static const bool kBlack[12] = {false, true,  false, true,  false, false,
                                    true,  false, true,  false, true,  false};
    const int pc = note % 12;
    const int octave = note / 12 - 5;
    const bool sharp = accidental == Accidental::Sharp;
    const int digit = sharp ? kSharpDegree[pc] : kFlatDegree[pc];
    const char* sign = kBlack[pc] ? (sharp ? "♯" : "♭") : nullptr;
    return [=](QPainter& p) { Numeral(p, digit, sign, octave); };
}

// The note signs of the Tozan table (not its rests and marks).
std::vector<GlyphId> TozanNoteGlyphs() {
    std::vector<GlyphId> ids;
    const auto& table = NotationTableOf(Notation::TozanShakuhachi);
    for (int note = 0; note < 128; ++note) {
        const GlyphId id = table[note];
        if (id != kotoriba::kGreySquareGlyph &&
            std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
    return ids;
}

void Zero(QPainter& p) { DrawChar(p, "0", {15, 15}, 15, "IPAGothic"); }

void Blank(QPainter&) {}

std::map<GlyphId, Recipe> Recipes() {
    std::map<GlyphId, Recipe> r;
    const auto full = [](const char* k) { return [=](QPainter& p) { FullKana(p, k); }; };
    const auto small = [](const char* k) { return [=](QPainter& p) { SmallKana(p, k); }; };
    const auto meLeft = [](const char* k) {
        return [=](QPainter& p) { KanaWithSmallMeLeft(p, k); };
    };
    const auto withMe = [](const char* k) { return [=](QPainter& p) { KanaWithMe(p, k); }; };
    const auto meAcross = [](const char* k) {
        return [=](QPainter& p) {
            FullKana(p, k);
            MeAcross(p);
        };
    };

    // Tozan school.
    r[131] = [](QPainter& p) { DrawChar(p, "皿", {15, 15}, 22); };
    r[132] = meLeft("ロ");
    r[133] = small("ロ");
    r[134] = full("ロ");
    r[135] = small("ツ");
    r[136] = meLeft("ツ");
    r[137] = full("ツ");
    r[138] = small("レ");
    r[139] = full("レ");
    r[140] = small("チ");
    r[141] = full("チ");
    r[142] = small("ハ");
    r[143] = meLeft("ハ");
    r[144] = full("ハ");
    for (GlyphId id = 145; id <= 153; ++id) r[id] = r[id - 12];  // the upper octave
    r[154] = [](QPainter& p) { Tick(p, {19, 9}, {11, 22}); };
    r[156] = [](QPainter& p) { RestCircle(p, 0, false); };
    r[157] = full("タ");
    r[158] = small("ハ");
    r[159] = meLeft("ハ");
    r[160] = full("ハ");
    r[161] = small("ヒ");
    r[162] = [](QPainter& p) {
        p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPolyline(QPolygonF({{27, 3}, {3, 3}, {3, 27}, {27, 27}}));
        DrawChar(p, "ヒ", {16, 15}, 16);
    };
    r[241] = r[156];
    r[242] = r[156];
    // The Tozan signs get the Kinko set's margins, centred: a full-size sign
    // would lose its top to the cell's edge on the first beat of a measure.
    for (GlyphId id : TozanNoteGlyphs()) {
        r[id] = [sign = r[id]](QPainter& p) {
            p.save();
            p.translate(kSize * (1 - kSignWidth) / 2, kSignTop);
            p.scale(kSignWidth, kSignHeight);
            sign(p);
            p.restore();
        };
    }

    // Kinko school.
    r[197] = [](QPainter& p) { RestCircle(p, 1, true); };
    r[198] = [](QPainter& p) { DrawChar(p, "田", {15, 15}, 22); };
    r[199] = [](QPainter& p) {
        DrawChar(p, "ロ", {16, 16}, 20, "IPAMincho", -14);
        Tick(p, {2, 3}, {7, 8});
    };
    r[200] = full("ロ");
    r[201] = meAcross("ツ");
    r[202] = meLeft("ツ");
    r[203] = full("ツ");
    r[204] = withMe("レ");
    r[205] = full("レ");
    r[206] = withMe("チ");
    r[207] = full("チ");
    r[208] = meAcross("リ");
    r[209] = meLeft("リ");
    r[210] = full("リ");
    r[211] = [](QPainter& p) {
        DrawChar(p, "ロ", {15, 15}, 18, "IPAMincho", -14);
        Tick(p, {2, 3}, {7, 8});
        Tick(p, {23, 22}, {28, 27});
    };
    r[212] = [](QPainter& p) {
        DrawChar(p, "ロ", {17, 17}, 21);
        Tick(p, {2, 2}, {6, 6});
    };
    r[213] = withMe("ツ");
    r[214] = meLeft("ツ");
    r[215] = full("ツ");
    r[216] = withMe("レ");
    r[217] = full("レ");
    r[218] = withMe("チ");
    r[219] = full("チ");
    r[220] = [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.8));
        p.drawPolygon(QPolygonF({{7, 2}, {28, 2}, {23, 28}, {2, 28}}));
        DrawChar(p, "由", {15, 15}, 16);
    };
    r[221] = [](QPainter& p) {
        DrawChar(p, "ヒ", {18, 17}, 21);
        DrawChar(p, "メ", {5, 5}, 8, "IPAGothic");
    };
    r[222] = [](QPainter& p) {
        FullKana(p, "ヒ");
        Tick(p, {3, 15}, {14, 11});
    };
    r[223] = full("ヒ");
    r[224] = meAcross("イ");
    r[225] = full("イ");
    r[226] = [](QPainter& p) {
        DrawChar(p, "全", {18, 15}, 22);
        Tick(p, {3, 6}, {3, 24});
    };
    r[227] = [](QPainter& p) { RestCircle(p, 1, false); };
    r[246] = [](QPainter& p) { RestCircle(p, 2, false); };
    r[247] = [](QPainter& p) { RestCircle(p, 4, false); };
    // Kinko rhythm lines run a third of the way into the glyph, and the length
    // marks land on its right: the note signs sit between, in the right
    // two thirds of the picture.
    for (GlyphId id = 198; id <= 226; ++id) {
        r[id] = [sign = r[id]](QPainter& p) {
            p.save();
            p.translate(11.5, kSignTop);
            p.scale(kSignWidth, kSignHeight);
            sign(p);
            p.restore();
        };
    }
    r[236] = [](QPainter& p) { LengthMarks(p, 1, 5); };
    r[237] = [](QPainter& p) { LengthMarks(p, 4, 9); };
    r[238] = [](QPainter& p) { LengthMarks(p, 2, 9); };
    r[239] = [](QPainter& p) { LengthMarks(p, 1, 9); };
    for (GlyphId id : {228, 229, 230, 231}) r[id] = Blank;

    // Shinobue and taishogoto: numerals by note, zeros for rests, blank marks.
    for (Notation n : {Notation::Shinobue, Notation::TaishogotoStandard}) {
        const auto& table = NotationTableOf(n);
        const Accidental accidental =
            n == Notation::Shinobue ? Accidental::Flat : Accidental::Sharp;
        for (int note = 0; note < 128; ++note) {
            if (table[note] != kotoriba::kGreySquareGlyph) {
                r[table[note]] = NumeralOfNote(note, accidental);
            }
        }
    }
    for (GlyphId id : {244, 245, 196, 195, 278, 279, 280, 250}) r[id] = Zero;
    for (GlyphId id : {232, 233, 234, 235, 274, 275, 276, 277}) r[id] = Blank;
    r[290] = [](QPainter& p) {
        Zero(p);
        p.setPen(Ink(2));
        p.drawLine(QPointF(11, 4), QPointF(19, 4));
    };

    r[kotoriba::kGreySquareGlyph] = [](QPainter& p) {
        p.fillRect(0, 0, kSize, kSize, QColor(196, 196, 196));
    };
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool with2x = argc == 4 && std::string_view(argv[3]) == "--with-2x";
    if (argc != 3 && !with2x) {
        std::fprintf(stderr, "usage: draw_glyphs OUTPUT_FOLDER QRC_FILE [--with-2x]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const std::map<GlyphId, Recipe> recipes = Recipes();
    QFile qrc(QString::fromLocal8Bit(argv[2]));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/glyphs\">\n";
    const QString relative = QFileInfo(qrc).absoluteDir().relativeFilePath(folder.absolutePath());
    int missing = 0;
    for (GlyphId id : kotoriba::UsedGlyphIds()) {
        const auto recipe = recipes.find(id);
        if (recipe == recipes.end()) {
            std::fprintf(stderr, "no drawing for glyph %d\n", id);
            ++missing;
            continue;
        }
        for (int scale = 1; scale <= (with2x ? 2 : 1); ++scale) {
            QImage image(kSize * scale, kSize * scale, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                // The same drawing in the 30 x 30 coordinates, at more pixels.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(scale, scale);
                recipe->second(painter);
            }
            const QString name = QString::number(id) + (scale == 1 ? ".png" : "@2x.png");
            if (!image.save(folder.filePath(name), "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
                return 1;
            }
            list << "    <file alias=\"" << name << "\">" << relative << "/" << name << "</file>\n";
        }
    }
    list << "  </qresource>\n</RCC>\n";
    return missing == 0 ? 0 : 1;
}
