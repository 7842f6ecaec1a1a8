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
constexpr QRgb kLyricColour = qRgb(0, 127, 0);
constexpr QRgb kFrameColour = qRgb(127, 127, 127);
constexpr QRgb kMidLineColour = qRgb(191, 191, 191);

// A one-pixel line from one point towards another, the end point left out,
// so that consecutive lines join without doubling a pixel. Lines here are
// horizontal or vertical.
void Line(QPainter& painter, int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) return;
    const int dx = (x2 > x1) - (x2 < x1);
    const int dy = (y2 > y1) - (y2 < y1);
    painter.drawLine(x1, y1, x2 - dx, y2 - dy);
}

// The lyric font: ten pixels high, a Japanese font for Shift_JIS texts.
const QFont& LyricFont() {
    static const QFont font = [] {
        QFont lyricFont("IPAPGothic");
        lyricFont.setPixelSize(10);
        lyricFont.setStyleHint(QFont::SansSerif);
        return lyricFont;
    }();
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

void ScoreView::PaintCell(int index) {
    if (!Valid(index)) return;
    Cell& cell = cells_[index];
    QImage& surface = cell.slot.image;
    if (surface.isNull()) return;
    const int w = surface.width();
    const int h = surface.height();

    QPainter painter(&surface);
    painter.fillRect(0, 0, w, h, QColor::fromRgb(cell.background));
    painter.setPen(QPen(Qt::black, 1));

    if (loaded_ >= 0) {
        const bool beatRepeat = tables_[loaded_].beatRepeat;
        const int vStep = h / 16 - 1;
        const int hStep = w / 16 - 1;
        bool fontSet = false;
        const auto drawGlyph = [&](int slot, int x, int y) {
            AndBlit(surface, scaledGlyphs_[slot], x, y);
        };
        for (int i = 0; i < cell.itemCount; ++i) {
            const CellItem& item = cell.items[i];
            const int p = item.position;
            const int length = item.length;
            const int slot = GlyphSlotOf(item.note, length);
            int x = 0;
            int y = 0;
            QRect lyricBox;
            if (layout_ == LayoutDirection::Vertical) {
                x = w / 2 - 15;
                // The rise is counted in whole pixels before it is scaled.
                const int rise = (30 - vStep) / 3;
                y = p * vStep - static_cast<int>(scale_ * rise);
                if (length >= 8) y += 30;  // long notes sit below the beat they start on
                if (slot < kFirstRestSlot && length <= 4) {
                    const int xl = rhythmLine_ == RhythmLineStyle::RightEdge      ? w - 10
                                   : rhythmLine_ == RhythmLineStyle::BesideCentre ? w / 2 - 5
                                                                                  : 0;
                    const int y1 = p % 4 == 0 ? y + 10 : y + 6;  // longer on the beat
                    const int y2 = y + 24;
                    Line(painter, xl, y1, xl, y2);
                    if (length == 1) Line(painter, xl + 5, y1, xl + 5, y2 - 6);
                }
                lyricBox = QRect(0, y, 20, 30);
            } else {
                x = p * hStep;
                y = h / 2 - 15;
                if (slot < kFirstRestSlot) {
                    if (length <= 2) Line(painter, x + 6, h - 10, x + 24, h - 10);
                    if (length == 1) Line(painter, x + 6, h - 5, x + 24, h - 5);
                }
                lyricBox = QRect(x, 0, 30, 20);
            }
            drawGlyph(slot, x, y);
            if (beatRepeat) {
                const int repeatSlot = item.note == kRestNote ? slot : kBeatRepeatSlot;
                for (int r = BeatRepeatCount(length); r > 0; --r) {
                    x += 4 * hStep;
                    drawGlyph(repeatSlot, x, y);
                }
            }
            if (item.lyric[0] != 0) {
                if (!fontSet) {
                    painter.setFont(LyricFont());
                    fontSet = true;
                }
                // Centred in its box on one line, and clipped to the box.
                const QStaticText& text = cell.lyricTexts[i];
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
            if (item.note != kRestNote) {
                drawGlyph(LengthMarkSlotOf(length), x + static_cast<int>(15 * scale_),
                          y + static_cast<int>(7.5 * scale_));
            }
        }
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

void ScoreView::SetScale(double scale) {
    scale_ = scale;
    ScaleGlyphs();
}

void ScoreView::ScaleGlyphs() {
    const int size = static_cast<int>(kGlyphSize * scale_);
    scaledGlyphs_.clear();
    for (const QImage& glyph : glyphs_) scaledGlyphs_.push_back(StretchKeepingInk(glyph, size));
}

void ScoreView::SetLayoutDirection(LayoutDirection layout) { layout_ = layout; }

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
    scaledGlyphs_.clear();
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
