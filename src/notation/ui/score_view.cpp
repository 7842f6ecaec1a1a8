#include "notation/ui/score_view.h"

#include <QFont>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "notation/ui/cell_marks.h"
#include "notation/ui/score_layout.h"
#include "song/cp932.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {

using score_layout::DotDiameter;
using score_layout::kGlyphSize;
using score_layout::kSignGap;

namespace {

constexpr QRgb kLyricColour = qRgb(0, 127, 0);
constexpr QRgb kFrameColour = qRgb(127, 127, 127);
constexpr QRgb kMidLineColour = qRgb(191, 191, 191);
constexpr QRgb kOctaveMarkColour = qRgb(160, 0, 0);
constexpr QRgb kMeasureNumberColour = qRgb(96, 96, 160);
// Where the digit of a numeral picture is centred (30-pixel picture).
constexpr int kDigitCentre = 17;
constexpr int kDigitMiddle = 16;

constexpr int kNoRegister = -1;
constexpr int kLowerRegister = 0;
constexpr int kUpperRegister = 1;

int ShakuhachiRegisterOf(int note) {
    return note >= kFirstUpperRegisterNote ? kUpperRegister : kLowerRegister;
}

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

void ScoreView::AddItem(int index, int note, std::string_view lyric, int position, int length,
                        bool ornament) {
    if (!Valid(index)) return;
    Cell& cell = cells_[index];
    if (cell.itemCount >= kMaxCellItems) return;
    CellItem& item = cell.items[cell.itemCount++];
    item.position = position;
    item.note = note;
    item.length = length;
    item.ornament = ornament;
    item.lyric.fill(0);
    // Whole characters only, so that a cut never leaves half a double-byte one.
    const std::string_view kept = Cp932Prefix(lyric, item.lyric.size() - 1);
    std::memcpy(item.lyric.data(), kept.data(), kept.size());
    QStaticText& text = cell.lyricTexts[cell.itemCount - 1];
    cell.lyrics[cell.itemCount - 1] = item.lyric[0] != 0 ? DecodeLyric(item) : QString();
    text = QStaticText(cell.lyrics[cell.itemCount - 1]);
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
    cell.inkBoxes.clear();
    cell.signBoxes.clear();
    if (surface.isNull()) return;
    if (cell.slot.ratio != ratio_) {
        ratio_ = cell.slot.ratio;
        ScaleGlyphs();
    }
    // Drawn in cell pixels; the painter maps them to the surface's device pixels.
    const int w = cell.slot.width;
    const int h = cell.slot.height;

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
            // The blits work on the surface's own pixels.
            const int dx = ratio_ == 1 ? x : qRound(x * ratio_);
            const int dy = ratio_ == 1 ? y : qRound(y * ratio_);
            if (glyph.blend == Blend::And) {
                AndBlit(surface, glyph.device, dx, dy);
            } else {
                DarkenBlit(surface, glyph.device, dx, dy);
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
                // Centred in its box on one line, smaller when it is wider.
                DrawLyricInBox(painter, cell.lyricTexts[sign.item], cell.lyrics[sign.item],
                               LyricFont().family(), LyricFont().pixelSize(), lyricBox,
                               kLyricColour);
            }
            QRect markBox;
            if (item.note != kRestNote) {
                const std::size_t before = cell.inkBoxes.size();
                drawGlyph(LengthMarkSlotOf(length), mapX(static_cast<int>(15 * scale_)),
                          mapY(static_cast<int>(7.5 * scale_)), sign.size);
                if (cell.inkBoxes.size() > before) markBox = cell.inkBoxes.back();
            }
            if (item.ornament && item.note != kRestNote && !cell.signBoxes.empty()) {
                const int right =
                    rhythmLine_ == RhythmLineStyle::RightEdge ? RhythmLineX(w) - 1 : w;
                DrawOrnamentMark(painter, cell.signBoxes.back(), right, markBox);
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

void ScoreView::SetPictureRatio(qreal ratio) {
    const bool same = std::all_of(cells_.begin(), cells_.end(),
                                  [ratio](const Cell& cell) { return cell.slot.ratio == ratio; });
    if (same && ratio == ratio_) return;
    for (Cell& cell : cells_) SetPictureSlotRatio(cell.slot, ratio);
    ratio_ = ratio;
    ScaleGlyphs();
    PaintAllCells();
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
    sharpGlyphs_.assign(kGlyphSlotCount, QImage());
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
        const QImage sharp(QStringLiteral(":/glyphs/%1@2x.png").arg(id));
        if (sharp.size() == QSize(2 * kGlyphSize, 2 * kGlyphSize)) {
            sharpGlyphs_[slot] = sharp.convertToFormat(QImage::Format_RGB32);
        }
    }
    loaded_ = tableIndex;
    ScaleGlyphs();
    return true;
}

void ScoreView::UnloadNotation() {
    glyphs_.clear();
    sharpGlyphs_.clear();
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
