// The drawings of the signs. The shakuhachi signs are katakana of IPA Mincho,
// at full or small size, with the strokes, ticks, boxes and compound signs of
// the written notation; the numeral notations print the scale degree (1 = C)
// in IPA Gothic with a flat (shinobue) or a sharp (taishogoto) at its upper
// left and octave dots above or below.

#include "notation/ui/glyph_painter.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace kotoriba {
namespace {

constexpr qreal kSize = kGlyphDesignSize;
// The shakuhachi signs fill this part of their square.
constexpr qreal kSignWidth = 0.62;
constexpr qreal kSignHeight = 0.7;
constexpr qreal kSignTop = 4.5;
// The Kinko signs stand in the right two thirds: the rhythm line runs left
// of them and the length marks land on their right.
constexpr qreal kKinkoSignLeft = 11.5;
// Characters are laid out at this pixel size and scaled to their place.
constexpr int kFontPixels = 100;
// A thin outline around a character, in font pixels, keeps the hair strokes
// of the Mincho face visible at 20 pixels.
constexpr qreal kCharOutline = 3.0;
constexpr qreal kStroke = 2.2;
// On a picture, strokes and outlines are at least this many pixels wide.
constexpr qreal kMinStrokePixels = 1.0;
constexpr qreal kMinOutlinePixels = 0.5;

struct GlyphPart {
    enum class Kind { Text, Stroke, Fill };
    Kind kind = Kind::Fill;
    QPainterPath path;  // design units; a character's outline for Text
    qreal width = 0;    // Stroke: the pen; Text: the thickening outline
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    QColor colour = Qt::black;
    bool lowDot = false;  // an octave dot below a numeral
    // A round dot (Fill): drawn as a point of a round pen where vectors are
    // kept, which a PDF holds in a few bytes.
    bool dot = false;
    QPointF centre;
    qreal radius = 0;
    // Text only: the character, its font and the map from the font's
    // coordinates (baseline at 0) into design units.
    QString text;
    QString family;
    QTransform place;
};

struct GlyphShape {
    std::vector<GlyphPart> parts;
};

// The mean scale of a transform, for pen widths under it.
qreal MeanScale(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

QFont DesignFont(const QString& family) {
    QFont font(family);
    font.setPixelSize(kFontPixels);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// The outline of text at 100 pixels, baseline at 0; made once per character.
const QPainterPath& CharPath(const QString& family, const QString& text) {
    static QHash<QString, QPainterPath> paths;
    const QString key = family + QLatin1Char('/') + text;
    auto found = paths.find(key);
    if (found == paths.end()) {
        QPainterPath path;
        path.addText(0, 0, DesignFont(family), text);
        found = paths.insert(key, path);
    }
    return *found;
}

// Records the parts of a sign in design units.
class ShapeBuilder {
  public:
    explicit ShapeBuilder(GlyphShape& shape) : shape_(shape) {}

    // text (one character) with its ink box centred on centre, scaled so that
    // the ink is height high and at most maxWidth (1.1 height) wide; a
    // condensed character keeps its height and narrows to maxWidth.
    void Char(const char* text, QPointF centre, qreal height, const char* family = "IPAMincho",
              qreal angle = 0, qreal maxWidth = 0, bool condensed = false) {
        GlyphPart part;
        part.kind = GlyphPart::Kind::Text;
        part.text = QString::fromUtf8(text);
        part.family = QString::fromUtf8(family);
        const QPainterPath& path = CharPath(part.family, part.text);
        const QRectF box = path.boundingRect();
        if (box.isEmpty()) return;
        if (maxWidth <= 0) maxWidth = height * 1.1;
        const qreal scale = std::min(height / box.height(), maxWidth / box.width());
        const qreal scaleY = condensed ? height / box.height() : scale;
        QTransform local;
        local.translate(centre.x(), centre.y());
        local.rotate(angle);
        local.scale(scale, scaleY);
        local.translate(-box.center().x(), -box.center().y());
        part.place = local * transform_;
        part.path = part.place.map(path);
        part.width = kCharOutline * std::sqrt(scale * scaleY) * MeanScale(transform_);
        shape_.parts.push_back(std::move(part));
    }

    void Line(QPointF from, QPointF to, qreal width = kStroke) {
        QPainterPath path(from);
        path.lineTo(to);
        AddStroke(path, width, Qt::RoundCap, Qt::RoundJoin);
    }

    void Polyline(const QPolygonF& points, qreal width, bool closed, Qt::PenCapStyle cap,
                  Qt::PenJoinStyle join) {
        QPainterPath path;
        path.addPolygon(points);
        if (closed) path.closeSubpath();
        AddStroke(path, width, cap, join);
    }

    void Circle(QPointF centre, qreal radius, qreal width) {
        QPainterPath path;
        path.addEllipse(centre, radius, radius);
        AddStroke(path, width, Qt::RoundCap, Qt::RoundJoin);
    }

    void Dot(QPointF centre, qreal radius, bool low = false) {
        QPainterPath path;
        path.addEllipse(centre, radius, radius);
        GlyphPart part;
        part.kind = GlyphPart::Kind::Fill;
        part.path = transform_.map(path);
        part.lowDot = low;
        part.dot = transform_.isAffine() && transform_.m11() == transform_.m22() &&
                   transform_.m12() == 0 && transform_.m21() == 0;
        part.centre = transform_.map(centre);
        part.radius = radius * transform_.m11();
        shape_.parts.push_back(std::move(part));
    }

    void Square(const QRectF& rect, QColor colour) {
        QPainterPath path;
        path.addRect(rect);
        GlyphPart part;
        part.kind = GlyphPart::Kind::Fill;
        part.path = transform_.map(path);
        part.colour = colour;
        shape_.parts.push_back(std::move(part));
    }

    // Records what draw adds with t applied first.
    void Within(const QTransform& t, const std::function<void(ShapeBuilder&)>& draw) {
        const QTransform saved = transform_;
        transform_ = t * transform_;
        draw(*this);
        transform_ = saved;
    }

  private:
    void AddStroke(const QPainterPath& path, qreal width, Qt::PenCapStyle cap,
                   Qt::PenJoinStyle join) {
        GlyphPart part;
        part.kind = GlyphPart::Kind::Stroke;
        part.path = transform_.map(path);
        part.width = width * MeanScale(transform_);
        part.cap = cap;
        part.join = join;
        shape_.parts.push_back(std::move(part));
    }

    GlyphShape& shape_;
    QTransform transform_;
};

using Recipe = std::function<void(ShapeBuilder&)>;

QTransform Squeeze(qreal left) {
    QTransform t;
    t.translate(left, kSignTop);
    t.scale(kSignWidth, kSignHeight);
    return t;
}

void FullKana(ShapeBuilder& b, const char* kana) { b.Char(kana, {15, 15}, 24); }
void SmallKana(ShapeBuilder& b, const char* kana) { b.Char(kana, {16, 17}, 14); }

// メ in two strokes within box: a long stroke falling to the left, a short
// one crossing it. Strokes, not the font's character: it must stay dark
// when the sign is small.
void MeStrokes(ShapeBuilder& b, const QRectF& box, qreal width) {
    b.Line({box.right(), box.top()}, {box.left(), box.bottom()}, width);
    b.Line({box.left() + box.width() * 0.15, box.top() + box.height() * 0.3},
           {box.right(), box.top() + box.height() * 0.8}, width);
}

// The main sign pushed right, a small メ at its left (a lowered, meri note),
// with a clear gap between them that survives at small sizes.
void KanaWithSmallMeLeft(ShapeBuilder& b, const char* kana) {
    b.Char(kana, {20, 15}, 24, "IPAMincho", 0, 17, true);
    MeStrokes(b, QRectF(0.5, 9, 7, 12), 2.6);
}

// A メ of two strokes drawn over the middle of the sign.
void MeAcross(ShapeBuilder& b) {
    b.Line({9, 10}, {22, 24});
    b.Line({22, 9}, {8, 25});
}

// The sign to the left, a メ at its upper right.
void KanaWithMe(ShapeBuilder& b, const char* kana) {
    b.Char(kana, {12.5, 17}, 22, "IPAMincho", 0, 21);
    MeStrokes(b, QRectF(22, 0.5, 7.5, 9), 2.4);
}

// A rest circle near the top with strokes below it.
void RestCircle(ShapeBuilder& b, int strokes, bool crossed) {
    const bool hasStrokes = strokes > 0;
    const QPointF centre(15, hasStrokes ? 9 : 15);
    const qreal r = hasStrokes ? 6 : 8;
    b.Circle(centre, r, 2);
    if (crossed) b.Line({15, centre.y() - r - 2}, {15, centre.y() + r + 2}, 2);
    for (int i = 0; i < strokes; ++i) {
        const qreal x = 15 - (strokes - 1) * 2.5 + i * 5;
        b.Line({x + 2, 18}, {x - 2, 28}, 2);
    }
}

// Length marks land beside the note, shifted half a glyph right and a
// quarter down: their ink sits in the middle third of the square.
void LengthMarks(ShapeBuilder& b, int strokes, qreal length) {
    const qreal step = 5.5;
    const qreal top = 12 - (strokes - 1) * step / 2;
    for (int i = 0; i < strokes; ++i) {
        const qreal y = top + i * step;
        b.Line({17, y + length / 3}, {17 + length, y - length / 3}, 2);
    }
}

enum class Accidental { Flat, Sharp };

void Numeral(ShapeBuilder& b, int digit, const char* accidental, int octave) {
    const QByteArray text = QByteArray::number(digit);
    b.Char(text.constData(), {17, 16.5}, 14, "IPAGothic");
    // Tucked against the digit's top left, so that it widens the sign little.
    if (accidental) b.Char(accidental, {9, 8.5}, 9, "IPAGothic");
    const qreal r = 1.7;
    if (octave == 1) b.Dot({17, 5}, r);
    if (octave >= 2) {
        b.Dot({17, 1.9}, r);
        b.Dot({17, 6.1}, r);
    }
    if (octave <= -1) b.Dot({17, 27.5}, r, true);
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
    return [=](ShapeBuilder& b) { Numeral(b, digit, sign, octave); };
}

void Zero(ShapeBuilder& b) { b.Char("0", {15, 15}, 15, "IPAGothic"); }

void AddTozanRecipes(std::map<GlyphId, Recipe>& recipes) {
    std::map<GlyphId, Recipe> r;
    const auto full = [](const char* k) { return [=](ShapeBuilder& b) { FullKana(b, k); }; };
    const auto small = [](const char* k) { return [=](ShapeBuilder& b) { SmallKana(b, k); }; };
    const auto meLeft = [](const char* k) {
        return [=](ShapeBuilder& b) { KanaWithSmallMeLeft(b, k); };
    };
    r[131] = [](ShapeBuilder& b) { b.Char("皿", {15, 15}, 22); };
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
    r[157] = full("タ");
    r[158] = small("ハ");
    r[159] = meLeft("ハ");
    r[160] = full("ハ");
    r[161] = small("ヒ");
    r[162] = [](ShapeBuilder& b) {
        b.Polyline(QPolygonF({{27, 3}, {3, 3}, {3, 27}, {27, 27}}), 2, false, Qt::SquareCap,
                   Qt::MiterJoin);
        b.Char("ヒ", {16, 15}, 16);
    };
    // The Tozan signs get the Kinko set's margins, centred: a full-size sign
    // would lose its top to the cell's edge on the first beat of a measure.
    for (auto& [id, sign] : r) {
        recipes[id] = [sign = sign](ShapeBuilder& b) {
            b.Within(Squeeze(kSize * (1 - kSignWidth) / 2), sign);
        };
    }
    recipes[154] = [](ShapeBuilder& b) { b.Line({19, 9}, {11, 22}); };
    recipes[156] = [](ShapeBuilder& b) { RestCircle(b, 0, false); };
    recipes[241] = recipes[156];
    recipes[242] = recipes[156];
    for (GlyphId id : {228, 229, 230, 231}) recipes[id] = [](ShapeBuilder&) {};
}

void AddKinkoRecipes(std::map<GlyphId, Recipe>& r) {
    std::map<GlyphId, Recipe> signs;
    const auto full = [](const char* k) { return [=](ShapeBuilder& b) { FullKana(b, k); }; };
    const auto meLeft = [](const char* k) {
        return [=](ShapeBuilder& b) { KanaWithSmallMeLeft(b, k); };
    };
    const auto withMe = [](const char* k) { return [=](ShapeBuilder& b) { KanaWithMe(b, k); }; };
    const auto meAcross = [](const char* k) {
        return [=](ShapeBuilder& b) {
            FullKana(b, k);
            MeAcross(b);
        };
    };
    signs[198] = [](ShapeBuilder& b) { b.Char("田", {15, 15}, 22); };
    signs[199] = [](ShapeBuilder& b) {
        b.Char("ロ", {16, 16}, 20, "IPAMincho", -14);
        b.Line({2, 3}, {7, 8});
    };
    signs[200] = full("ロ");
    signs[201] = meAcross("ツ");
    signs[202] = meLeft("ツ");
    signs[203] = full("ツ");
    signs[204] = withMe("レ");
    signs[205] = full("レ");
    signs[206] = withMe("チ");
    signs[207] = full("チ");
    signs[208] = meAcross("リ");
    signs[209] = meLeft("リ");
    signs[210] = full("リ");
    signs[211] = [](ShapeBuilder& b) {
        b.Char("ロ", {15, 15}, 18, "IPAMincho", -14);
        b.Line({2, 3}, {7, 8});
        b.Line({23, 22}, {28, 27});
    };
    signs[212] = [](ShapeBuilder& b) {
        b.Char("ロ", {17, 17}, 21);
        b.Line({2, 2}, {6, 6});
    };
    signs[213] = withMe("ツ");
    signs[214] = meLeft("ツ");
    signs[215] = full("ツ");
    signs[216] = withMe("レ");
    signs[217] = full("レ");
    signs[218] = withMe("チ");
    signs[219] = full("チ");
    signs[220] = [](ShapeBuilder& b) {
        b.Polyline(QPolygonF({{7, 2}, {28, 2}, {23, 28}, {2, 28}}), 1.8, true, Qt::SquareCap,
                   Qt::MiterJoin);
        b.Char("由", {15, 15}, 16);
    };
    signs[221] = [](ShapeBuilder& b) {
        b.Char("ヒ", {18.5, 17}, 21);
        MeStrokes(b, QRectF(0.5, 0.5, 7.5, 9), 2.4);
    };
    signs[222] = [](ShapeBuilder& b) {
        FullKana(b, "ヒ");
        b.Line({3, 15}, {14, 11});
    };
    signs[223] = full("ヒ");
    signs[224] = meAcross("イ");
    signs[225] = full("イ");
    signs[226] = [](ShapeBuilder& b) {
        b.Char("全", {18, 15}, 22);
        b.Line({3, 6}, {3, 24});
    };
    for (auto& [id, sign] : signs) {
        r[id] = [sign = sign](ShapeBuilder& b) { b.Within(Squeeze(kKinkoSignLeft), sign); };
    }
}

// The Kinko rests: a circle with strokes below by the length; the length marks.
void AddKinkoRestsAndMarks(std::map<GlyphId, Recipe>& r) {
    r[197] = [](ShapeBuilder& b) { RestCircle(b, 1, true); };
    r[227] = [](ShapeBuilder& b) { RestCircle(b, 1, false); };
    r[246] = [](ShapeBuilder& b) { RestCircle(b, 2, false); };
    r[247] = [](ShapeBuilder& b) { RestCircle(b, 4, false); };
    r[236] = [](ShapeBuilder& b) { LengthMarks(b, 1, 5); };
    r[237] = [](ShapeBuilder& b) { LengthMarks(b, 4, 9); };
    r[238] = [](ShapeBuilder& b) { LengthMarks(b, 2, 9); };
    r[239] = [](ShapeBuilder& b) { LengthMarks(b, 1, 9); };
}

// Shinobue and taishogoto: numerals by note, zeros for rests, blank marks.
void AddNumeralRecipes(std::map<GlyphId, Recipe>& r) {
    for (Notation n : {Notation::Shinobue, Notation::TaishogotoStandard}) {
        const NotationTable& table = NotationTableOf(n);
        const Accidental accidental =
            n == Notation::Shinobue ? Accidental::Flat : Accidental::Sharp;
        for (int note = 0; note < 128; ++note) {
            if (table[note] != kGreySquareGlyph) r[table[note]] = NumeralOfNote(note, accidental);
        }
    }
    for (GlyphId id : {244, 245, 196, 195, 278, 279, 280, 250}) r[id] = Zero;
    for (GlyphId id : {232, 233, 234, 235, 274, 275, 276, 277}) r[id] = [](ShapeBuilder&) {};
    r[290] = [](ShapeBuilder& b) {
        Zero(b);
        b.Line({11, 4}, {19, 4}, 2);
    };
}

const std::map<GlyphId, GlyphShape>& Shapes() {
    static const std::map<GlyphId, GlyphShape> shapes = [] {
        std::map<GlyphId, Recipe> recipes;
        AddTozanRecipes(recipes);
        AddKinkoRecipes(recipes);
        AddKinkoRestsAndMarks(recipes);
        AddNumeralRecipes(recipes);
        recipes[kGreySquareGlyph] = [](ShapeBuilder& b) {
            b.Square(QRectF(0, 0, kSize, kSize), QColor(196, 196, 196));
        };
        std::map<GlyphId, GlyphShape> made;
        for (const auto& [id, recipe] : recipes) {
            ShapeBuilder builder(made[id]);
            recipe(builder);
        }
        return made;
    }();
    return shapes;
}

const GlyphShape* ShapeOf(GlyphId id) {
    const auto& shapes = Shapes();
    const auto found = shapes.find(id);
    return found == shapes.end() ? nullptr : &found->second;
}

QPainterPath Dropped(const GlyphPart& part, qreal lowDotDrop) {
    return part.lowDot && lowDotDrop != 0 ? part.path.translated(0, lowDotDrop) : part.path;
}

QRectF PartInk(const GlyphPart& part, qreal lowDotDrop) {
    const qreal half = part.kind == GlyphPart::Kind::Fill ? 0 : part.width / 2;
    return Dropped(part, lowDotDrop).boundingRect().adjusted(-half, -half, half, half);
}

// How the parts are painted: characters as text or as outlines, thickened
// by their outline or not; thin strokes and outlines widened to the minimum
// widths (design units).
struct PaintStyle {
    GlyphText text = GlyphText::AsPaths;
    bool thicken = true;
    qreal minStroke = 0;
    qreal minOutline = 0;
};

void PaintParts(QPainter& painter, const GlyphShape& shape, const PaintStyle& style,
                qreal lowDotDrop) {
    const qreal minStroke = style.minStroke;
    for (const GlyphPart& part : shape.parts) {
        switch (part.kind) {
            case GlyphPart::Kind::Fill:
                painter.fillPath(Dropped(part, lowDotDrop), part.colour);
                break;
            case GlyphPart::Kind::Stroke:
                painter.strokePath(part.path, QPen(part.colour, std::max(part.width, minStroke),
                                                   Qt::SolidLine, part.cap, part.join));
                break;
            case GlyphPart::Kind::Text:
                if (style.text == GlyphText::AsText) {
                    painter.save();
                    painter.setTransform(part.place, true);
                    painter.setFont(DesignFont(part.family));
                    painter.setPen(part.colour);
                    painter.drawText(QPointF(0, 0), part.text);
                    painter.restore();
                } else {
                    painter.fillPath(part.path, part.colour);
                    if (style.thicken) {
                        painter.strokePath(
                            part.path, QPen(part.colour, std::max(part.width, style.minOutline)));
                    }
                }
                break;
        }
    }
}

// Snaps a span of ink (design units, at scale pixels a unit) to whole pixels:
// the factor and offset of the map from design units to pixels.
std::pair<qreal, qreal> SnapSpan(qreal low, qreal high, qreal scale) {
    const qreal from = low * scale;
    const qreal to = high * scale;
    const qreal snappedFrom = std::round(from);
    const qreal snappedTo = std::max(snappedFrom + 1, std::round(to));
    if (to - from < 1e-6) return {scale, 0};
    const qreal factor = scale * (snappedTo - snappedFrom) / (to - from);
    return {factor, snappedFrom - low * factor};
}

}  // namespace

bool HasGlyphDrawing(GlyphId id) { return ShapeOf(id) != nullptr; }

QRectF GlyphInk(GlyphId id, qreal lowDotDrop) {
    const auto inkOf = [](GlyphId glyph, qreal drop) {
        const GlyphShape* shape = ShapeOf(glyph);
        QRectF ink;
        if (!shape) return ink;
        for (const GlyphPart& part : shape->parts) ink = ink.united(PartInk(part, drop));
        return ink;
    };
    if (lowDotDrop != 0 || id < 0 || id > kLastGlyphId) return inkOf(id, lowDotDrop);
    // The layout asks for these on every paint.
    static const std::vector<QRectF> inks = [&] {
        std::vector<QRectF> all(kLastGlyphId + 1);
        for (GlyphId glyph = 0; glyph <= kLastGlyphId; ++glyph) all[glyph] = inkOf(glyph, 0);
        return all;
    }();
    return inks[id];
}

void PaintGlyph(QPainter& painter, GlyphId id, const QRectF& box, GlyphText text,
                qreal lowDotDrop) {
    const GlyphShape* shape = ShapeOf(id);
    if (!shape || shape->parts.empty() || box.isEmpty()) return;
    // Each part is drawn under its own full transform, and pen and brush
    // change only where they must (they are left as the last part set
    // them): a PDF then holds little besides the signs themselves.
    const QTransform outer = painter.worldTransform();
    const QTransform base = QTransform::fromScale(box.width() / kSize, box.height() / kSize) *
                            QTransform::fromTranslate(box.left(), box.top()) * outer;
    for (const GlyphPart& part : shape->parts) {
        if (part.kind == GlyphPart::Kind::Text && text == GlyphText::AsText) {
            painter.setWorldTransform(part.place * base);
            painter.setFont(DesignFont(part.family));
            painter.setPen(part.colour);
            painter.drawText(QPointF(0, 0), part.text);
            continue;
        }
        painter.setWorldTransform(base);
        if (part.dot) {
            painter.setPen(QPen(part.colour, 2 * part.radius, Qt::SolidLine, Qt::RoundCap));
            painter.drawPoint(part.centre + QPointF(0, part.lowDot ? lowDotDrop : 0));
            continue;
        }
        if (part.kind == GlyphPart::Kind::Stroke) {
            painter.setPen(QPen(part.colour, part.width, Qt::SolidLine, part.cap, part.join));
            painter.setBrush(Qt::NoBrush);
        } else {
            // A character as its outline is thickened as on the pictures.
            if (part.kind == GlyphPart::Kind::Text) {
                painter.setPen(QPen(part.colour, part.width));
            } else {
                painter.setPen(Qt::NoPen);
            }
            painter.setBrush(part.colour);
        }
        painter.drawPath(Dropped(part, lowDotDrop));
    }
    painter.setWorldTransform(outer);
}

QImage RenderGlyph(GlyphId id, int width, int height, qreal lowDotDrop) {
    const int below = static_cast<int>(std::ceil(std::max<qreal>(0, lowDotDrop) * height / kSize));
    QImage image(std::max(1, width), std::max(1, height + below), QImage::Format_RGB32);
    image.fill(Qt::white);
    const GlyphShape* shape = ShapeOf(id);
    if (!shape || width <= 0 || height <= 0) return image;
    const qreal sx = width / kSize;
    const qreal sy = height / kSize;
    // The edges of the sign's main character (the kana, the digit) land on
    // whole pixels, so that it looks the same whatever marks go with it.
    const QRectF ink = shape->parts.empty() ? QRectF() : PartInk(shape->parts.front(), 0);
    const auto [fx, ox] = SnapSpan(ink.left(), ink.right(), sx);
    const auto [fy, oy] = SnapSpan(ink.top(), ink.bottom(), sy);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(QTransform(fx, 0, 0, fy, ox, oy));
    const qreal mean = std::sqrt(fx * fy);
    PaintParts(painter, *shape,
               {GlyphText::AsPaths, true, kMinStrokePixels / mean, kMinOutlinePixels / mean},
               lowDotDrop);
    return image;
}

}  // namespace kotoriba
