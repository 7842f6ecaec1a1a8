// The layout of a cell's signs: the glyph pictures at every size with their
// ink boxes, and runs of short signs shrunk and pushed apart so that no two
// overlap.

#include "notation/ui/score_layout.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <array>

#include "notation/ui/score_view.h"

namespace kotoriba {

using score_layout::DotDiameter;
using score_layout::kGlyphSize;
using score_layout::kSignGap;

namespace {

// Crowded signs shrink down to this picture size and no further.
constexpr int kMinGlyphSize = 8;
// Pixels of a smoothly shrunk glyph lighter than this are ground.
constexpr int kFaintInk = 215;

// The box of the pixels that are not white.
QRect InkRect(const QImage& image) {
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

// Shrinks or stretches a glyph to size x size keeping every ink pixel: each
// new pixel is the AND of the pixels it covers, so thin strokes survive.
QImage StretchKeepingInk(const QImage& glyph, int size) {
    if (size == glyph.width() && size == glyph.height()) return glyph;
    QImage scaled(size, size, QImage::Format_RGB32);
    const int w = glyph.width();
    const int h = glyph.height();
    for (int y = 0; y < size; ++y) {
        const int y0 = y * h / size;
        const int y1 = std::max(y0 + 1, ((y + 1) * h + size - 1) / size);
        QRgb* to = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const int x0 = x * w / size;
            const int x1 = std::max(x0 + 1, ((x + 1) * w + size - 1) / size);
            QRgb value = 0xFFFFFFFF;
            for (int sy = y0; sy < y1 && sy < h; ++sy) {
                const QRgb* from = reinterpret_cast<const QRgb*>(glyph.constScanLine(sy));
                for (int sx = x0; sx < x1 && sx < w; ++sx) value &= from[sx];
            }
            to[x] = value;
        }
    }
    return scaled;
}

// A smooth scale of a glyph with its faint fringe dropped and its thin
// strokes, which come out grey, twice as dark: that reads better.
QImage ShrinkSmoothly(const QImage& glyph, int width, int height) {
    QImage image = glyph.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(row[x]);
            const int dark = std::max(0, 255 - 2 * (255 - grey));
            row[x] = grey > kFaintInk ? 0xFFFFFFFF : qRgb(dark, dark, dark);
        }
    }
    return image;
}

}  // namespace

const ScoreView::SizedGlyph& ScoreView::Glyph(int slot, int size) {
    size = std::clamp(size, 1, kGlyphSize);
    SizedGlyph& glyph = sized_[slot][size];
    if (glyph.image.isNull()) {
        if (size == kGlyphSize) {
            glyph.image = glyphs_[slot];
            glyph.blend = Blend::And;
        } else if ((tables_[loaded_].ids[slot] & 0xFFFF) == kGreySquareGlyph) {
            // The flat grey of a missing glyph is tinted by the AND as ever.
            glyph.image = StretchKeepingInk(glyphs_[slot], size);
            glyph.blend = Blend::And;
        } else {
            // Reduced, or smaller still where signs crowd: a smooth scale keeps
            // the strokes apart (keeping every ink pixel would merge them),
            // its faint fringe is dropped.
            // Crowded signs only need to be shorter along the layout: they
            // keep up to half as much again across it, where there is room.
            const int across = std::min(StandardGlyphSize(), size * 3 / 2);
            const bool rows = layout_ == LayoutDirection::Horizontal;
            const int width = rows ? size : (size == StandardGlyphSize() ? size : across);
            const int height = rows ? (size == StandardGlyphSize() ? size : across) : size;
            glyph.image = ShrinkSmoothly(glyphs_[slot], width, height);
            glyph.blend = Blend::Darken;
        }
        glyph.ink = InkRect(glyph.image);
        glyph.device = ratio_ == 1 ? glyph.image : DeviceGlyph(slot, glyph);
    }
    return glyph;
}

QImage ScoreView::DeviceGlyph(int slot, const SizedGlyph& glyph) const {
    // Drawn from the 60-pixel picture above a ratio of 1, so that the edges
    // stay about one device pixel wide; the layout stays that of the 30-pixel one.
    const bool sharp = ratio_ > 1 && !sharpGlyphs_[slot].isNull();
    const QImage& source = sharp ? sharpGlyphs_[slot] : glyphs_[slot];
    const int width = qRound(glyph.image.width() * ratio_);
    const int height = qRound(glyph.image.height() * ratio_);
    if (source.width() == width && source.height() == height) return source;
    if (glyph.blend == Blend::And) {
        // Shrinking smoothly keeps the strokes' weight; enlarging copies pixels.
        const Qt::TransformationMode mode =
            source.width() > width ? Qt::SmoothTransformation : Qt::FastTransformation;
        return source.scaled(width, height, Qt::IgnoreAspectRatio, mode)
            .convertToFormat(QImage::Format_RGB32);
    }
    return ShrinkSmoothly(source, width, height);
}

int ScoreView::StandardGlyphSize() const { return static_cast<int>(kGlyphSize * scale_); }

void ScoreView::LayOutSigns(const Cell& cell, int w, int h, std::vector<Sign>& signs) {
    signs.clear();
    const bool vertical = layout_ == LayoutDirection::Vertical;
    const int step = vertical ? h / 16 - 1 : w / 16 - 1;
    const int extent = vertical ? h : w;
    const int size0 = StandardGlyphSize();
    const bool numbered = loaded_ >= 0 && tables_[loaded_].numberedLengths;
    const bool beatRepeat = loaded_ >= 0 && tables_[loaded_].beatRepeat;
    for (int i = 0; i < cell.itemCount; ++i) {
        const CellItem& item = cell.items[i];
        Sign sign;
        sign.item = i;
        sign.slot = GlyphSlotOf(item.note, item.length);
        sign.size = size0;
        if (vertical) {
            sign.x = w / 2 - 15;
            sign.y = item.position * step - static_cast<int>(scale_ * ((30 - step) / 3));
            if (item.length >= 8) sign.y += 30;  // long notes sit below the beat they start on
        } else {
            sign.x = item.position * step;
            sign.y = h / 2 - 15;
        }
        // A measure's first sign may start above the cell: the sign alone
        // comes down just far enough to keep its top, its lines stay.
        const int inkTop = Glyph(sign.slot, size0).ink.top() + sign.y;
        if (vertical && inkTop < 0) sign.drop = -inkTop;
        sign.naturalX = sign.x;
        sign.naturalY = sign.y;
        const QRect ink = Glyph(sign.slot, size0).ink.translated(sign.x, sign.y + sign.drop);
        sign.lo = vertical ? ink.top() : ink.left();
        sign.hi = (vertical ? ink.bottom() : ink.right()) + 1;
        if (!vertical && numbered && item.note != kRestNote) {
            sign.hi += DotTail(item.length, size0);
        }
        // What a long sign draws after itself (repeats, dashes) keeps the
        // next signs off.
        sign.reach = sign.hi;
        if (!vertical && item.length > 4) {
            const int beats = beatRepeat                           ? BeatRepeatCount(item.length)
                              : numbered && item.note != kRestNote ? item.length / 4 - 1
                                                                   : 0;
            sign.reach = std::max(sign.reach, sign.x + 4 * step * beats + 26);
        }
        sign.fixed = item.length >= 4;
        signs.push_back(sign);
    }
    // Runs of signs shorter than a beat share the room between the longer
    // signs around them: each shrinks to its own share first, then all of the
    // run together until they fit, and they are pushed apart from the middle
    // of their natural places.
    const int count = static_cast<int>(signs.size());
    for (int a = 0; a < count;) {
        if (signs[a].fixed) {
            ++a;
            continue;
        }
        int b = a;
        while (b < count && !signs[b].fixed) ++b;
        const int spanLo = a > 0 ? signs[a - 1].reach + kSignGap : 0;
        const int spanHi = b < count ? signs[b].lo - kSignGap : extent;
        bool crowded = false;
        for (int i = a; i < b; ++i) {
            const int before = i > a ? signs[i - 1].reach + kSignGap : spanLo;
            if (signs[i].lo < before || signs[i].hi > spanHi) crowded = true;
        }
        if (crowded) FitRun(cell, step, spanLo, spanHi, signs, a, b, vertical);
        a = b;
    }
    // A rhythm line beside the centre runs left of the signs: a sign that
    // would touch it (a reduced one, or one with a sixteenth's second line)
    // moves right, its length mark with it.
    if (vertical && rhythmLine_ == RhythmLineStyle::BesideCentre) {
        for (Sign& sign : signs) {
            const CellItem& item = cell.items[sign.item];
            if (sign.slot >= kFirstRestSlot || item.length > 4) continue;
            const int clear = RhythmLineX(w) + (item.length == 1 ? 5 : 0) + 1 + kSignGap;
            const int left = Glyph(sign.slot, sign.size).ink.left() + sign.x;
            if (left < clear) sign.x += clear - left;
        }
    }
}

int ScoreView::RhythmLineX(int w) const {
    return rhythmLine_ == RhythmLineStyle::RightEdge      ? w - 10
           : rhythmLine_ == RhythmLineStyle::BesideCentre ? w / 2 - 5
                                                          : 0;
}

int ScoreView::DotTail(int length, int size) const {
    if (length % 4 < 2 || length == 2) return 0;
    // Where repeat glyphs count the beats, they already stand for the
    // longer note's length.
    if (length > 4 && loaded_ >= 0 && tables_[loaded_].beatRepeat) return 0;
    return kSignGap + DotDiameter(size);
}

void ScoreView::FitRun(const Cell& cell, int step, int spanLo, int spanHi, std::vector<Sign>& signs,
                       int a, int b, bool vertical) {
    const int size0 = StandardGlyphSize();
    const bool numbered = loaded_ >= 0 && tables_[loaded_].numberedLengths;
    const auto inkLength = [&](const Sign& s) {
        const QRect ink = Glyph(s.slot, s.size).ink;
        int length = vertical ? ink.height() : ink.width();
        if (!vertical && numbered && cell.items[s.item].note != kRestNote) {
            length += DotTail(cell.items[s.item].length, s.size);
        }
        return length;
    };
    for (int i = a; i < b; ++i) {
        const int next =
            i + 1 < static_cast<int>(signs.size())
                ? cell.items[signs[i + 1].item].position
                : cell.items[signs[i].item].position + cell.items[signs[i].item].length;
        const int band = std::max(1, (next - cell.items[signs[i].item].position) * step - kSignGap);
        const int natural = signs[i].hi - signs[i].lo;
        if (natural > band) signs[i].size = std::max(kMinGlyphSize, size0 * band / natural);
    }
    const int room = spanHi - spanLo - kSignGap * (b - a - 1);
    for (;;) {
        int total = 0;
        int largest = a;
        for (int i = a; i < b; ++i) {
            total += inkLength(signs[i]);
            if (signs[i].size > signs[largest].size) largest = i;
        }
        if (total <= room || signs[largest].size <= kMinGlyphSize) break;
        --signs[largest].size;
    }
    // Centred on the natural ink, then pushed apart forwards and backwards.
    std::array<int, kMaxCellItems> lo{};
    for (int i = a; i < b; ++i) {
        const int length = inkLength(signs[i]);
        lo[i] = (signs[i].lo + signs[i].hi - length) / 2;
        lo[i] = std::max(lo[i], i > a ? lo[i - 1] + inkLength(signs[i - 1]) + kSignGap : spanLo);
    }
    for (int i = b - 1; i >= a; --i) {
        const int length = inkLength(signs[i]);
        const int limit = i + 1 < b ? lo[i + 1] - kSignGap : spanHi;
        lo[i] = std::min(lo[i], limit - length);
    }
    for (int i = a; i < b; ++i) {
        Sign& s = signs[i];
        const QRect naturalInk = Glyph(s.slot, size0).ink.translated(s.naturalX, s.naturalY);
        const QRect ink = Glyph(s.slot, s.size).ink;
        if (vertical) {
            s.y = lo[i] - ink.top();
            s.x = naturalInk.center().x() - ink.center().x();
        } else {
            s.x = lo[i] - ink.left();
            s.y = naturalInk.center().y() - ink.center().y();
        }
        s.drop = 0;
        s.lo = lo[i];
        s.hi = lo[i] + inkLength(s);
        s.reach = s.hi;
    }
}

}  // namespace kotoriba
