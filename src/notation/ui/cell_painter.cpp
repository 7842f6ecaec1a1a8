/*
 * Paints one laid-out cell either into an image or onto any QPainter. The image path writes
 * rectangles and cached glyph pictures straight into the scan lines in device pixels, and opens a
 * QPainter only afterwards for dots, ties and texts. The vector path does everything through the
 * caller's painter in cell pixels and uses no glyph cache. Both share the tie curves and the text
 * fonts, and both turn a glyph's slot into an id through the notation table. The glyph cache
 * belongs to the caller, while the prepared octave and ornament marks live in a static table.
 */
#include "notation/ui/cell_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace kotoriba {
namespace {

// The box of the pixels that are not white.
QRect InkRect(const QImage& image) {
    // The bounds start inside out, so the first ink pixel sets all four; right still at -1 means a
    // blank picture, answered with an empty QRect. Rows are read as QRgb, so the image must have
    // 32-bit pixels.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == 0xFFFFFF) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Draws glyph onto surface at (x, y), clipped: a flat glyph by AND-ing the
// pixels (the white ground leaves the surface as it was), an antialiased one
// by multiplying, which is the same for black and white and exact for the
// grey of its edges.
void BlitGlyph(QImage& surface, const QImage& glyph, const QRect& ink, int x, int y, bool flat) {
    // Only the ink's box is visited, cut to the surface, so a glyph that reaches outside the cell
    // does not write past a scan line.
    const QRect area = ink.translated(x, y).intersected(surface.rect());
    if (area.isEmpty()) return;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        // Shifted back by x so that both rows are indexed by the surface's column: with x = 10,
        // from[12] is the glyph's column 2.
        const QRgb* from = reinterpret_cast<const QRgb*>(glyph.constScanLine(row - y)) - x;
        QRgb* to = reinterpret_cast<QRgb*>(surface.scanLine(row));
        for (int col = area.left(); col <= area.right(); ++col) {
            const QRgb pixel = from[col];
            if ((pixel & 0xFFFFFF) == 0xFFFFFF) continue;
            if (flat || (pixel & 0xFFFFFF) == 0) {
                to[col] &= pixel;
                continue;
            }
            const QRgb ground = to[col];
            const int g = qRed(pixel);  // grey: all three alike
            to[col] = qRgb((qRed(ground) * g + 127) / 255, (qGreen(ground) * g + 127) / 255,
                           (qBlue(ground) * g + 127) / 255);
        }
    }
}

// A rectangle of cell pixels in device pixels: lines stay whole device
// pixels wide at every ratio, the same width all along.
QRect DeviceRect(const QRectF& rect, qreal ratio) {
    const int left = static_cast<int>(std::lround(rect.left() * ratio));
    const int top = static_cast<int>(std::lround(rect.top() * ratio));
    const int width = std::max(1, static_cast<int>(std::lround(rect.width() * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(rect.height() * ratio)));
    return QRect(left, top, width, height);
}

void FillDeviceRect(QImage& surface, const QRect& rect, QRgb colour) {
    const QRect area = rect.intersected(surface.rect());
    for (int row = area.top(); row <= area.bottom(); ++row) {
        QRgb* to = reinterpret_cast<QRgb*>(surface.scanLine(row));
        std::fill(to + area.left(), to + area.right() + 1, colour | 0xFF000000);
    }
}

QPainterPath TiePath(const DrawnTie& tie) {
    QPainterPath path(tie.from);
    const double dx = (tie.to.x() - tie.from.x()) / 3;
    // A cubic curve reaches three quarters of its control points' height at the middle, so 4/3 of
    // rise makes the top exactly rise: for rise 6 the control points lie 8 above the ends and the
    // curve peaks at 6. A negative rise bends it below.
    path.cubicTo(tie.from + QPointF(dx, -tie.rise * 4 / 3),
                 tie.to + QPointF(-dx, -tie.rise * 4 / 3), tie.to);
    return path;
}

const QStaticText& MarkText(TextKind kind, const QString& text, int pixels) {
    // Entries stay for the life of the program and no lock guards them, so calls must come from
    // one thread. Use the returned reference before the next call, as an insertion may move the
    // entries of a QHash.
    static QHash<QString, QStaticText> texts;
    const QString key = text + QString::number(pixels) + QString::number(static_cast<int>(kind));
    auto found = texts.find(key);
    if (found == texts.end()) {
        QStaticText prepared(text);
        prepared.setTextFormat(Qt::PlainText);
        prepared.prepare(QTransform(), CellTextFont(kind, pixels));
        found = texts.insert(key, prepared);
    }
    return *found;
}

// Centred in its box, clipped to it where it does not fit.
void DrawStaticCentred(QPainter& painter, const QStaticText& text, const QRectF& box) {
    const QSizeF extent = text.size();
    // Text larger than the box gets a negative offset and loses the same amount on both sides: 30
    // wide in a box of 20, it starts 5 to the left and is cut by 5 at each end.
    const QPointF at(box.left() + (box.width() - extent.width()) / 2,
                     box.top() + (box.height() - extent.height()) / 2);
    const bool clip = extent.width() > box.width() || extent.height() > box.height();
    if (clip) {
        painter.save();
        painter.setClipRect(box);
    }
    painter.drawStaticText(at, text);
    if (clip) painter.restore();
}

void PaintPictureTexts(QPainter& painter, const CellDrawing& drawing, const LyricText& lyric) {
    for (const DrawnText& text : drawing.texts) {
        painter.setPen(QColor::fromRgb(text.colour));
        // Must be set before a prepared text is drawn: QStaticText is drawn in the painter's font,
        // and one other than it was prepared with would force a new layout and change its size.
        painter.setFont(CellTextFont(text.kind, text.pixels));
        switch (text.kind) {
            case TextKind::Lyric:
                DrawStaticCentred(painter, lyric(text.item, text.pixels), text.box);
                break;
            case TextKind::OctaveMark:
            case TextKind::OrnamentMark:
                DrawStaticCentred(painter, MarkText(text.kind, text.text, text.pixels), text.box);
                break;
            case TextKind::MeasureNumber:
                painter.drawText(text.box, Qt::AlignLeft | Qt::AlignVCenter, text.text);
                break;
        }
    }
}

}  // namespace

QFont CellTextFont(TextKind kind, int pixels) {
    if (kind == TextKind::OrnamentMark) {
        // The trill's "tr" as scores print it: a bold italic serif.
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(pixels);
        font.setStyleHint(QFont::Serif);
        font.setItalic(true);
        font.setBold(true);
        return font;
    }
    QFont font(kind == TextKind::OctaveMark ? QStringLiteral("IPAGothic")
                                            : QStringLiteral("IPAPGothic"));
    font.setPixelSize(pixels);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

const GlyphCache::Picture& GlyphCache::Get(GlyphId id, int width, int height, double lowDotDrop) {
    const int dropPixels = static_cast<int>(std::lround(lowDotDrop * 4));
    // The drop takes the low 16 bits, height and width 12 bits each, and the id the bits from 40
    // up. Width and height must therefore stay below 4096 and the drop must not be negative, or
    // different glyphs could share a key. Drops are told apart by quarters only: 1.0 and 1.1 both
    // give 4 and share the picture made first.
    const quint64 key = (static_cast<quint64>(id) << 40) | (static_cast<quint64>(width) << 28) |
                        (static_cast<quint64>(height) << 16) | static_cast<quint64>(dropPixels);
    auto found = pictures_.find(key);
    if (found == pictures_.end()) {
        Picture picture;
        picture.image = RenderGlyph(id, width, height, lowDotDrop);
        picture.ink = InkRect(picture.image);
        // AND-ing a grey with itself leaves it unchanged, so overlapping grey squares do not
        // darken each other as multiplying would make them.
        picture.flat = id == kGreySquareGlyph;
        found = pictures_.insert(key, picture);
    }
    // The reference lasts only until the next Get that adds a picture, or Clear.
    return *found;
}

void PaintCellPicture(const PictureTarget& target, const CellDrawing& drawing,
                      const NotationTable& ids, GlyphCache& cache, const LyricText& lyric,
                      InkReport* report) {
    QImage& surface = *target.surface;
    const qreal r = target.ratio;
    surface.fill(target.background);
    for (const DrawnRect& rect : drawing.rects) {
        FillDeviceRect(surface, DeviceRect(rect.rect, r), rect.colour);
    }
    for (const DrawnGlyph& glyph : drawing.glyphs) {
        const GlyphId id = ids[glyph.slot] & 0xFFFF;
        const int x = static_cast<int>(std::lround(glyph.box.left() * r));
        const int y = static_cast<int>(std::lround(glyph.box.top() * r));
        const int w = std::max(1, static_cast<int>(std::lround(glyph.box.width() * r)));
        const int h = std::max(1, static_cast<int>(std::lround(glyph.box.height() * r)));
        const GlyphCache::Picture& picture = cache.Get(id, w, h, glyph.lowDotDrop);
        BlitGlyph(surface, picture.image, picture.ink, x, y, picture.flat);
        if (report && !picture.ink.isEmpty()) {
            // The cell pixels that the device pixels of the ink fall in.
            const QRect ink = picture.ink.translated(x, y);
            // Right and bottom are inclusive, so 1 is added to reach the outer edge before
            // dividing and taken off after rounding up. At ratio 1.5, device columns 3 to 7 give
            // floor(2) = 2 and ceil(5.33) - 1 = 5, so cell columns 2 to 5.
            const QRect cellInk(QPoint(static_cast<int>(std::floor(ink.left() / r)),
                                       static_cast<int>(std::floor(ink.top() / r))),
                                QPoint(static_cast<int>(std::ceil((ink.right() + 1) / r)) - 1,
                                       static_cast<int>(std::ceil((ink.bottom() + 1) / r)) - 1));
            // Entries are appended and nothing is cleared here; a caller reusing a report empties
            // it first.
            report->glyphs.push_back(cellInk);
            if (glyph.role == GlyphRole::Sign) report->signs.push_back(cellInk);
        }
    }
    if (drawing.dots.empty() && drawing.ties.empty() && drawing.texts.empty()) return;
    // From here on coordinates are in cell pixels and nothing scales the painter, so the surface's
    // devicePixelRatio must equal target.ratio for dots, ties and texts to line up with the
    // glyphs.
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const DrawnDot& dot : drawing.dots) {
        painter.drawEllipse(dot.centre, dot.diameter / 2, dot.diameter / 2);
    }
    // drawPath also fills an open path, so the dots' black brush has to go or each tie would
    // become a solid black shape.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    for (const DrawnTie& tie : drawing.ties) painter.drawPath(TiePath(tie));
    PaintPictureTexts(painter, drawing, lyric);
}

void PaintCellVector(QPainter& painter, const CellDrawing& drawing, const NotationTable& ids,
                     GlyphText text, const std::function<QString(int item)>& lyric) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangles of a colour in one call: one short operation each in a PDF.
    painter.setPen(Qt::NoPen);
    // Colours are kept in order of first appearance, and all rectangles of one are painted
    // together. Rectangles listed as grey, black, grey come out grey, grey, black, so where
    // different colours overlap the list order does not decide which is on top.
    std::vector<QRgb> colours;
    for (const DrawnRect& rect : drawing.rects) {
        if (std::find(colours.begin(), colours.end(), rect.colour) == colours.end()) {
            colours.push_back(rect.colour);
        }
    }
    for (const QRgb colour : colours) {
        QList<QRectF> rects;
        for (const DrawnRect& rect : drawing.rects) {
            if (rect.colour == colour) rects.push_back(rect.rect);
        }
        painter.setBrush(QColor::fromRgb(colour));
        painter.drawRects(rects.constData(), static_cast<int>(rects.size()));
    }
    // Dots as points of a round pen: a few bytes each in a PDF.
    for (const DrawnDot& dot : drawing.dots) {
        painter.setPen(QPen(Qt::black, dot.diameter, Qt::SolidLine, Qt::RoundCap));
        painter.drawPoint(dot.centre);
    }
    for (const DrawnGlyph& glyph : drawing.glyphs) {
        PaintGlyph(painter, ids[glyph.slot] & 0xFFFF, glyph.box, text, glyph.lowDotDrop);
    }
    if (!drawing.ties.empty()) {
        QPainterPath ties;
        for (const DrawnTie& tie : drawing.ties) ties.addPath(TiePath(tie));
        // Clears the brush left by the last rectangles, which would otherwise fill the curves.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 0.8));
        painter.drawPath(ties);
    }
    for (const DrawnText& t : drawing.texts) {
        painter.setPen(QColor::fromRgb(t.colour));
        painter.setFont(CellTextFont(t.kind, t.pixels));
        const QString words = t.kind == TextKind::Lyric ? lyric(t.item) : t.text;
        const int align =
            t.kind == TextKind::MeasureNumber ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        // Measured in the font just set. Centred text that is too wide sticks out of the box, so
        // contains fails and TextDontClip stays off; lyrics are not made smaller here.
        const QRectF needed = painter.boundingRect(t.box, align, words);
        const bool fits = t.box.contains(needed);
        painter.drawText(t.box, align | (fits ? Qt::TextDontClip : 0), words);
    }
    painter.restore();
}

}  // namespace kotoriba
