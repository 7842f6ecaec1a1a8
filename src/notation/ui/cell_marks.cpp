/*
 * Draws two kinds of small text into a cell through a QPainter: a "tr" beside a sign's ink, and a
 * lyric centred in its box. The lyric's fallback size is measured with the same SizedFont it is
 * then drawn with, so the width found holds on the picture. Both drawing functions save and
 * restore the painter, so the caller's pen, font and clip stay as they were.
 */
#include "notation/ui/cell_marks.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>

namespace kotoriba {
namespace {

QFont SizedFont(const QString& family, int pixels, bool italic = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setItalic(italic);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

constexpr int kOrnamentMarkPixels = 9;

}  // namespace

QRect DrawOrnamentMark(QPainter& painter, const QRect& signInk, int right, const QRect& avoid) {
    static const QFont font = [] {
        QFont f = SizedFont(QStringLiteral("DejaVu Serif"), kOrnamentMarkPixels, true);
        f.setStyleHint(QFont::Serif);
        f.setBold(true);
        return f;
    }();
    static const QString mark = QStringLiteral("tr");
    const QFontMetricsF metrics(font);
    const int width = static_cast<int>(metrics.horizontalAdvance(mark)) + 1;
    const int height = static_cast<int>(metrics.height());
    int x = signInk.right() + 2;
    const int y = std::max(0, signInk.bottom() - height + 2);
    if (!avoid.isEmpty() && avoid.intersects(QRect(x, y, width, height))) x = avoid.right() + 1;
    // The last column taken is right - 1: with right 40 and width 12, x is at most 28 and the mark
    // covers columns 28 to 39. Where the room is narrower than the mark, 0 wins.
    x = std::max(0, std::min(x, right - width));
    const QRect box(x, y, width, height);
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(kOrnamentMarkColour));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, mark);
    painter.restore();
    return box;
}

int FittingPixelSize(const QString& text, const QString& family, int pixels, const QRect& box) {
    // Only the width is measured, one size at a time from pixels down. The smallest size is
    // returned untested, also when pixels is already at or below it.
    for (int size = pixels; size > kSmallestLyricPixels; --size) {
        if (QFontMetricsF(SizedFont(family, size)).horizontalAdvance(text) <= box.width())
            return size;
    }
    return kSmallestLyricPixels;
}

void DrawLyricInBox(QPainter& painter, const QStaticText& prepared, const QString& text,
                    const QString& family, int pixels, const QRect& box, QRgb colour) {
    painter.save();
    painter.setPen(QColor::fromRgb(colour));
    const QSizeF extent = prepared.size();
    if (extent.width() <= box.width() && extent.height() <= box.height()) {
        // drawStaticText uses the painter's current font, so the caller must have set the one that
        // prepared was made with.
        painter.drawStaticText(QPointF(box.left() + (box.width() - extent.width()) / 2,
                                       box.top() + (box.height() - extent.height()) / 2),
                               prepared);
    } else {
        // A long syllable (a word of Latin letters) in smaller type, never over
        // its neighbours: what still does not fit is cut at the room's edge.
        painter.setFont(SizedFont(family, FittingPixelSize(text, family, pixels, box)));
        painter.setClipRect(box);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter.restore();
}

}  // namespace kotoriba
