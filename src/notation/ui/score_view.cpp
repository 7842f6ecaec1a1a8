#include "notation/ui/score_view.h"

#include <QFont>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "song/cp932.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {

namespace {

constexpr int kGlyphSize = 30;
// At least one clear pixel between the ink of neighbouring signs.
constexpr int kSignGap = 1;
// Crowded signs shrink down to this picture size and no further.
constexpr int kMinGlyphSize = 8;
constexpr QRgb kLyricColour = qRgb(0, 127, 0);
constexpr QRgb kFrameColour = qRgb(127, 127, 127);
constexpr QRgb kMidLineColour = qRgb(191, 191, 191);
constexpr QRgb kOctaveMarkColour = qRgb(160, 0, 0);
constexpr QRgb kMeasureNumberColour = qRgb(96, 96, 160);
// Pixels of a smoothly shrunk glyph lighter than this are ground.
constexpr int kFaintInk = 215;
// Where the digit of a numeral picture is centred (30-pixel picture).
constexpr int kDigitCentre = 17;
constexpr int kDigitMiddle = 16;

constexpr int kNoRegister = -1;
constexpr int kLowerRegister = 0;
constexpr int kUpperRegister = 1;

int ShakuhachiRegisterOf(int note) {
    return note >= kFirstUpperRegisterNote ? kUpperRegister : kLowerRegister;
}

int DotDiameter(int glyphSize) { return std::max(2, 3 * glyphSize / kGlyphSize); }

// A one-pixel line from one point towards another, the end point left out,
// so that consecutive lines join without doubling a pixel. Lines here are
// horizontal or vertical.
void Line(QPainter& painter, int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) return;
    const int dx = (x2 > x1) - (x2 < x1);
    const int dy = (y2 > y1) - (y2 < y1);
    painter.drawLine(x1, y1, x2 - dx, y2 - dy);
}

QFont CellFont(const char* family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The lyric font: ten pixels high, a Japanese font for Shift_JIS texts.
const QFont& LyricFont() {
    static const QFont font = CellFont("IPAPGothic", 10);
    return font;
}

// The small 甲 and 乙 beside a shakuhachi note where the register changes.
const QFont& OctaveMarkFont() {
    static const QFont font = CellFont("IPAGothic", 9);
    return font;
}

const QFont& MeasureNumberFont() {
    static const QFont font = CellFont("IPAPGothic", 9);
    return font;
}

QString DecodeLyric(const CellItem& item) {
    const std::size_t length = strnlen(item.lyric.data(), item.lyric.size());
    return FromCp932(std::string_view(item.lyric.data(), length));
}

// Draws glyph onto surface at (x, y) by AND-ing the pixels: the white ground
// leaves the surface as it was, the ink darkens it. Clipped to the surface.
void AndBlit(QImage& surface, const QImage& glyph, int x, int y) {
    const int left = std::max(0, -x);
    const int top = std::max(0, -y);
    const int right = std::min(glyph.width(), surface.width() - x);
    const int bottom = std::min(glyph.height(), surface.height() - y);
    if (left >= right || top >= bottom) return;
    const qsizetype fromStride = glyph.bytesPerLine() / sizeof(QRgb);
    const qsizetype toStride = surface.bytesPerLine() / sizeof(QRgb);
    const QRgb* from = reinterpret_cast<const QRgb*>(glyph.constBits()) + top * fromStride;
    QRgb* to = reinterpret_cast<QRgb*>(surface.bits()) + (y + top) * toStride + x;
    const int count = right - left;
    for (int row = top; row < bottom; ++row, from += fromStride, to += toStride) {
        // Two pixels at a time: the row loop is the whole cost of painting a page.
        const QRgb* source = from + left;
        QRgb* target = to + left;
        int col = 0;
        for (; col + 2 <= count; col += 2) {
            std::uint64_t pixels;
            std::uint64_t ink;
            std::memcpy(&pixels, target + col, sizeof pixels);
            std::memcpy(&ink, source + col, sizeof ink);
            pixels &= ink;
            std::memcpy(target + col, &pixels, sizeof pixels);
        }
        for (; col < count; ++col) target[col] &= source[col];
    }
}

// Draws glyph onto surface at (x, y) keeping the darker of each channel: the
// grey edges of a smoothly shrunk glyph darken the ground as ink would.
void DarkenBlit(QImage& surface, const QImage& glyph, int x, int y) {
    const QRect area = QRect(x, y, glyph.width(), glyph.height()).intersected(surface.rect());
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const QRgb* from = reinterpret_cast<const QRgb*>(glyph.constScanLine(row - y));
        QRgb* to = reinterpret_cast<QRgb*>(surface.scanLine(row));
        for (int col = area.left(); col <= area.right(); ++col) {
            const QRgb ink = from[col - x];
            if ((ink & 0xFFFFFF) == 0xFFFFFF) continue;
            const QRgb ground = to[col];
            to[col] = qRgb(std::min(qRed(ink), qRed(ground)), std::min(qGreen(ink), qGreen(ground)),
                           std::min(qBlue(ink), qBlue(ground)));
        }
    }
}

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

}  // namespace

PixelRect CellRectFor(LayoutDirection layout, int index) {
    if (layout == LayoutDirection::Vertical) {
        // 16 columns of 4 cells, top to bottom, from the right.
        const int left = 1000 - 65 * (index / 4);
        const int top = 165 * (index % 4) + 5;
        return {left, top, left + 60, top + 160};
    }
    // 8 rows of 8 cells, left to right, from the top.
    const int left = 133 * (index % 8) + 10;
    const int top = 81 * (index / 8) + 5;
    return {left, top, left + 128, top + 76};
}

int MeasureOfTick(long long tick, int beatsPerMeasure) {
    if (beatsPerMeasure <= 0 || tick < 0) return 0;
    return static_cast<int>(tick / (static_cast<long long>(beatsPerMeasure) * 96));
}

ScoreView::ScoreView() { cells_.reserve(kScoreCellCount); }

ScoreView::~ScoreView() {
    for (Cell& cell : cells_) {
        // The controls may outlive the view: a later release must not reach it.
        if (cell.slot.control) cell.slot.control->SetPointerHandlers({}, {}, {}, {});
        ReleasePictureSlot(cell.slot);
    }
    if (loaded_ >= 0) UnloadNotation();
}

int ScoreView::AddCell(OffscreenControl& control, const PixelRect& rect) {
    if (CellCount() >= kScoreCellCount) return -1;
    cells_.emplace_back();
    Cell& cell = cells_.back();
    cell.rect = rect;
    AttachPictureSlot(
        control, rect, [](int, int, int) {}, [this](int, int, int) { PaintAllCells(); }, cell.slot);
    const int index = CellCount() - 1;
    PaintCell(index);
    return index;
}

void ScoreView::MoveCell(int index, const PixelRect& rect) {
    if (!Valid(index)) return;
    cells_[index].rect = rect;
    ResizePictureSlot(cells_[index].slot, rect);
}

PixelRect ScoreView::CellRect(int index) const {
    return Valid(index) ? cells_[index].rect : PixelRect{};
}

void ScoreView::SetCellColour(int index, QRgb colour) {
    if (Valid(index)) cells_[index].background = colour;
}

QRgb ScoreView::CellColour(int index) const {
    return Valid(index) ? cells_[index].background : kCellNormalColour;
}

void ScoreView::SetFrameFlag(int index, bool on) {
    if (Valid(index)) cells_[index].frame = on;
}

void ScoreView::SetMidLineFlag(int index, bool on) {
    if (Valid(index)) cells_[index].midLine = on;
}

void ScoreView::AddItem(int index, int note, std::string_view lyric, int position, int length) {
    if (!Valid(index)) return;
    Cell& cell = cells_[index];
    if (cell.itemCount >= kMaxCellItems) return;
    CellItem& item = cell.items[cell.itemCount++];
    item.position = position;
    item.note = note;
    item.length = length;
    item.lyric.fill(0);
    // Whole characters only, so that a cut never leaves half a double-byte one.
    const std::string_view kept = Cp932Prefix(lyric, item.lyric.size() - 1);
    std::memcpy(item.lyric.data(), kept.data(), kept.size());
    QStaticText& text = cell.lyricTexts[cell.itemCount - 1];
    text = QStaticText(item.lyric[0] != 0 ? DecodeLyric(item) : QString());
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), LyricFont());  // its size centres it in the box
}

std::vector<CellItem> ScoreView::Items(int index) const {
    if (!Valid(index)) return {};
    const Cell& cell = cells_[index];
    return {cell.items.begin(), cell.items.begin() + cell.itemCount};
}

void ScoreView::ClearCell(int index) {
    if (!Valid(index)) return;
    cells_[index].itemCount = 0;
    PaintCell(index);
}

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
            glyph.image = glyphs_[slot].scaled(width, height, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
            glyph.image = glyph.image.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < glyph.image.height(); ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(glyph.image.scanLine(y));
                for (int x = 0; x < glyph.image.width(); ++x) {
                    // Thin strokes come out grey: twice as dark reads better.
                    const int grey = qGray(row[x]);
                    const int dark = std::max(0, 255 - 2 * (255 - grey));
                    row[x] = grey > kFaintInk ? 0xFFFFFFFF : qRgb(dark, dark, dark);
                }
            }
            glyph.blend = Blend::Darken;
        }
        glyph.ink = InkRect(glyph.image);
    }
    return glyph;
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

void ScoreView::PaintCell(int index) {
    if (!Valid(index)) return;
    Cell& cell = cells_[index];
    QImage& surface = cell.slot.image;
    cell.inkBoxes.clear();
    cell.signBoxes.clear();
    if (surface.isNull()) return;
    const int w = surface.width();
    const int h = surface.height();

    QPainter painter(&surface);
    painter.fillRect(0, 0, w, h, QColor::fromRgb(cell.background));
    painter.setPen(QPen(Qt::black, 1));

    if (loaded_ >= 0) {
        const Table& table = tables_[loaded_];
        const bool vertical = layout_ == LayoutDirection::Vertical;
        const int hStep = w / 16 - 1;
        const int size0 = StandardGlyphSize();
        bool fontSet = false;
        const auto drawGlyph = [&](int slot, int x, int y, int size) {
            const SizedGlyph& glyph = Glyph(slot, size);
            if (glyph.blend == Blend::And) {
                AndBlit(surface, glyph.image, x, y);
            } else {
                DarkenBlit(surface, glyph.image, x, y);
            }
            if (!glyph.ink.isEmpty()) cell.inkBoxes.push_back(glyph.ink.translated(x, y));
        };
        LayOutSigns(cell, w, h, signs_);
        int previousRegister = RegisterBefore(index);
        for (const Sign& sign : signs_) {
            const CellItem& item = cell.items[sign.item];
            const int p = item.position;
            const int length = item.length;
            const int slot = sign.slot;
            // Natural glyph coordinates (x0 + dx, y0 + dy) land on the sign as placed.
            const QImage& picture = Glyph(slot, sign.size).image;
            const auto mapX = [&](int dx) { return sign.x + dx * picture.width() / size0; };
            const auto mapY = [&](int dy) { return sign.y + dy * picture.height() / size0; };
            QRect lyricBox;
            if (vertical) {
                if (slot < kFirstRestSlot && length <= 4) {
                    const int xl = RhythmLineX(w);
                    const int y1 = mapY(p % 4 == 0 ? 10 : 6);  // longer on the beat
                    const int y2 = mapY(24);
                    Line(painter, xl, y1, xl, y2);
                    if (length == 1) Line(painter, xl + 5, y1, xl + 5, mapY(18));
                }
                lyricBox = QRect(0, sign.naturalY, 20, 30);
            } else {
                if (slot < kFirstRestSlot) {
                    if (length <= 3) Line(painter, mapX(6), h - 10, mapX(24), h - 10);
                    if (length == 1) Line(painter, mapX(6), h - 5, mapX(24), h - 5);
                }
                lyricBox = QRect(sign.naturalX, 0, 30, 20);
            }
            drawGlyph(slot, sign.x, sign.y + sign.drop, sign.size);
            if (!cell.inkBoxes.empty()) cell.signBoxes.push_back(cell.inkBoxes.back());
            if (table.beatRepeat) {
                const int repeatSlot = item.note == kRestNote ? slot : kBeatRepeatSlot;
                int x = sign.x;
                for (int r = BeatRepeatCount(length); r > 0; --r) {
                    x += 4 * hStep;
                    drawGlyph(repeatSlot, x, sign.y, sign.size);
                }
            }
            if (table.numberedLengths && item.note != kRestNote && !vertical) {
                DrawNumberedLength(painter, item, sign, hStep, table.beatRepeat);
            }
            if (item.lyric[0] != 0) {
                if (!fontSet) {
                    painter.setFont(LyricFont());
                    fontSet = true;
                }
                // Centred in its box on one line, and clipped to the box.
                const QStaticText& text = cell.lyricTexts[sign.item];
                const QSizeF extent = text.size();
                const QPointF at(lyricBox.left() + (lyricBox.width() - extent.width()) / 2,
                                 lyricBox.top() + (lyricBox.height() - extent.height()) / 2);
                const bool clip =
                    extent.width() > lyricBox.width() || extent.height() > lyricBox.height();
                painter.save();
                if (clip) painter.setClipRect(lyricBox);
                painter.setPen(QColor::fromRgb(kLyricColour));
                painter.drawStaticText(at, text);
                painter.restore();
            }
            QRect markBox;
            if (item.note != kRestNote) {
                const std::size_t before = cell.inkBoxes.size();
                drawGlyph(LengthMarkSlotOf(length), mapX(static_cast<int>(15 * scale_)),
                          mapY(static_cast<int>(7.5 * scale_)), sign.size);
                if (cell.inkBoxes.size() > before) markBox = cell.inkBoxes.back();
            }
            if (table.octaveMarks && item.note != kRestNote) {
                const int reg = ShakuhachiRegisterOf(item.note);
                if (reg != previousRegister &&
                    (previousRegister != kNoRegister || reg == kUpperRegister)) {
                    DrawOctaveMark(painter, sign, reg == kUpperRegister, w, markBox);
                }
                previousRegister = reg;
            }
        }
    }

    if (const int number = MeasureNumberShown(index); number > 0) {
        // Below the signs and lyrics of the measure's last beat, at the left:
        // the one corner of a cell that nothing else uses.
        painter.setFont(MeasureNumberFont());
        painter.setPen(QColor::fromRgb(kMeasureNumberColour));
        const QRect box =
            layout_ == LayoutDirection::Vertical ? QRect(1, h - 9, 22, 9) : QRect(1, h - 21, 30, 9);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::number(number));
    }

    if (cell.frame) {
        painter.setPen(QPen(QColor::fromRgb(kFrameColour), 1));
        Line(painter, 0, 0, 0, h - 7);
        Line(painter, 0, h - 7, w - 1, h - 7);
        Line(painter, w - 1, h - 7, w - 1, 0);
        Line(painter, w - 1, 0, 0, 0);
    }
    if (cell.midLine) {
        painter.setPen(QPen(QColor::fromRgb(kMidLineColour), 1));
        Line(painter, 0, h / 2 - 6, w - 1, h / 2 - 6);
    }
}

void ScoreView::DrawNumberedLength(QPainter& painter, const CellItem& item, const Sign& sign,
                                   int hStep, bool beatRepeat) {
    const SizedGlyph& glyph = Glyph(sign.slot, sign.size);
    const QRect ink = glyph.ink.translated(sign.x, sign.y);
    // The digit's middle, whatever octave dots sit above or below it.
    const int middle = sign.y + kDigitMiddle * glyph.image.height() / kGlyphSize;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    int dotAfter = ink.right() + 1;
    // A dash for each further beat, where the repeat glyphs do not stand for them.
    if (!beatRepeat && item.length >= 8) {
        const int dashLength = std::max(4, 10 * sign.size / kGlyphSize);
        for (int beat = 1; beat < item.length / 4; ++beat) {
            const int centre = sign.x + 4 * hStep * beat + kDigitCentre * sign.size / kGlyphSize;
            painter.drawRect(centre - dashLength / 2, middle - 1, dashLength, 2);
            dotAfter = centre + dashLength / 2;
        }
    }
    if (DotTail(item.length, sign.size) > 0) {
        const int d = DotDiameter(sign.size);
        painter.drawEllipse(dotAfter + kSignGap, middle - d / 2, d, d);
    }
    painter.restore();
}

void ScoreView::DrawOctaveMark(QPainter& painter, const Sign& sign, bool upper, int w,
                               const QRect& markBox) {
    static const std::array<QStaticText, 2> marks = [] {
        std::array<QStaticText, 2> texts{QStaticText(QString::fromUtf8("乙")),
                                         QStaticText(QString::fromUtf8("甲"))};
        for (QStaticText& text : texts) {
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), OctaveMarkFont());
        }
        return texts;
    }();
    const QRect ink = Glyph(sign.slot, sign.size).ink.translated(sign.x, sign.y + sign.drop);
    const QStaticText& text = marks[upper ? 1 : 0];
    const int width = static_cast<int>(text.size().width()) + 1;
    const int height = static_cast<int>(text.size().height());
    // Beside the sign's top right, clear of a rhythm line at the right edge,
    // and right of the sign's length mark where the two would meet.
    const int right = rhythmLine_ == RhythmLineStyle::RightEdge ? RhythmLineX(w) - 1 : w;
    const int y = std::max(0, ink.top() - 3);
    int x = ink.right() + 2;
    if (!markBox.isEmpty() && markBox.intersects(QRect(x, y, width, height))) {
        x = markBox.right() + 1;
    }
    x = std::min(x, right - width);
    painter.save();
    painter.setFont(OctaveMarkFont());
    painter.setPen(QColor::fromRgb(kOctaveMarkColour));
    // Not above the cell, where the first sign of a measure starts.
    painter.drawStaticText(QPointF(x, y), text);
    painter.restore();
}

int ScoreView::RegisterBefore(int index) const {
    // The register of the last note before this cell on the page.
    for (int c = index - 1; c >= 0; --c) {
        const Cell& cell = cells_[c];
        for (int i = cell.itemCount - 1; i >= 0; --i) {
            if (cell.items[i].note != kRestNote) return ShakuhachiRegisterOf(cell.items[i].note);
        }
    }
    return kNoRegister;
}

void ScoreView::PaintAllCells() {
    for (int i = 0; i < CellCount(); ++i) PaintCell(i);
}

void ScoreView::ShowCell(int index) {
    if (Valid(index)) ShowPictureSlot(cells_[index].slot);
}

void ScoreView::ShowAllCells() {
    for (int i = 0; i < CellCount(); ++i) ShowCell(i);
}

void ScoreView::ShowCellWindow(int index, bool shown) {
    if (Valid(index) && cells_[index].slot.control) cells_[index].slot.control->setVisible(shown);
}

const QImage& ScoreView::CellSurface(int index) const {
    static const QImage none;
    return Valid(index) ? cells_[index].slot.image : none;
}

void ScoreView::SetPage(int firstMeasure, int measureCount) {
    pageFirstMeasure_ = firstMeasure;
    pageMeasureCount_ = measureCount;
}

int ScoreView::MeasureNumberShown(int index) const {
    if (!Valid(index) || index >= pageMeasureCount_) return 0;
    const int perLine = layout_ == LayoutDirection::Vertical ? 4 : 8;
    return index % perLine == 0 ? pageFirstMeasure_ + index + 1 : 0;
}

void ScoreView::SetScale(double scale) {
    scale_ = scale;
    ScaleGlyphs();
}

void ScoreView::ScaleGlyphs() { sized_.assign(glyphs_.size(), {}); }

std::vector<QRect> ScoreView::InkBoxes(int index) const {
    return Valid(index) ? cells_[index].inkBoxes : std::vector<QRect>{};
}

std::vector<QRect> ScoreView::SignBoxes(int index) const {
    return Valid(index) ? cells_[index].signBoxes : std::vector<QRect>{};
}

void ScoreView::SetNumberedLengthFlag(int tableIndex, bool on) {
    if (tableIndex >= 0 && tableIndex < static_cast<int>(tables_.size())) {
        tables_[tableIndex].numberedLengths = on;
    }
}

void ScoreView::SetOctaveMarkFlag(int tableIndex, bool on) {
    if (tableIndex >= 0 && tableIndex < static_cast<int>(tables_.size())) {
        tables_[tableIndex].octaveMarks = on;
    }
}

void ScoreView::SetLayoutDirection(LayoutDirection layout) {
    layout_ = layout;
    sized_.assign(glyphs_.size(), {});  // the shrunk glyphs differ between layouts
}

void ScoreView::SetRhythmLineStyle(RhythmLineStyle style) { rhythmLine_ = style; }

int ScoreView::AddNotationTable(const NotationTable& table) {
    if (static_cast<int>(tables_.size()) >= kMaxNotationTables) return -1;
    tables_.push_back({table, false});
    return static_cast<int>(tables_.size()) - 1;
}

void ScoreView::SetBeatRepeatFlag(int tableIndex, bool on) {
    if (tableIndex >= 0 && tableIndex < static_cast<int>(tables_.size())) {
        tables_[tableIndex].beatRepeat = on;
    }
}

bool ScoreView::LoadNotation(int tableIndex) {
    if (loaded_ >= 0 || tableIndex < 0 || tableIndex >= static_cast<int>(tables_.size())) {
        return false;
    }
    glyphs_.assign(kGlyphSlotCount, QImage());
    for (int slot = 0; slot < kGlyphSlotCount; ++slot) {
        // Resource ids are 16-bit.
        const int id = tables_[tableIndex].ids[slot] & 0xFFFF;
        QImage glyph(QStringLiteral(":/glyphs/%1.png").arg(id));
        // A missing picture draws white, which the AND blit leaves unseen.
        if (glyph.isNull()) {
            glyph = QImage(kGlyphSize, kGlyphSize, QImage::Format_RGB32);
            glyph.fill(Qt::white);
        }
        glyphs_[slot] = glyph.convertToFormat(QImage::Format_RGB32);
    }
    loaded_ = tableIndex;
    ScaleGlyphs();
    return true;
}

void ScoreView::UnloadNotation() {
    glyphs_.clear();
    sized_.clear();
    loaded_ = -1;
}

void ScoreView::TintPlayingMeasure(int measure, int firstMeasure) {
    if (measure == lastTinted_) return;
    const int cell = measure - firstMeasure;
    if (cell >= 0 && cell < kScoreCellCount && Valid(cell)) {
        SetCellColour(cell, kCellPlayingColour);
        PaintCell(cell);
        ShowCell(cell);
    }
    if (lastTinted_ != -1) {
        const int last = lastTinted_ - firstMeasure;
        if (last >= 0 && last < kScoreCellCount && Valid(last)) {
            SetCellColour(last, kCellNormalColour);
            PaintCell(last);
            ShowCell(last);
        }
    }
    lastTinted_ = measure;
}

void ScoreView::ClearAllTints() {
    for (int i = 0; i < CellCount(); ++i) {
        SetCellColour(i, kCellNormalColour);
        PaintCell(i);
        ShowCell(i);
    }
}

}  // namespace kotoriba
