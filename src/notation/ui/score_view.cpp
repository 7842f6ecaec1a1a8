/*
 * Keeps up to 64 cells of one page and turns their notes and lyrics into pictures or vector
 * drawings. The setters for content and style mostly just store state. Painting a cell first lays
 * it out from its slot size, the view's settings, the loaded table and the notes of earlier cells,
 * then draws that layout. The layout stays in the cell, where the cursor and the hit testing find
 * their boxes. Painting changes the off-screen picture only; showing it on the control is a
 * separate step that has to follow.
 */
#include "notation/ui/score_view.h"

#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstring>

#include "song/cp932.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {

namespace {

// The search for the terminating zero is bounded by the array's size, so the length is right even
// if the array were full.
QString DecodeLyric(const CellItem& item) {
    const std::size_t length = strnlen(item.lyric.data(), item.lyric.size());
    return FromCp932(std::string_view(item.lyric.data(), length));
}

// Plain text keeps a lyric with angle brackets from being read as rich text. Preparing with the
// lyric font fixes the layout for these pixels, so size() can be read afterwards.
QStaticText Prepared(const QString& text, int pixels) {
    QStaticText prepared(text);
    prepared.setTextFormat(Qt::PlainText);
    prepared.prepare(QTransform(), CellTextFont(TextKind::Lyric, pixels));
    return prepared;
}

}  // namespace

// Vertical index 5 is column 1, row 1: left 1000 - 65 = 935 and top 165 + 5 = 170, so the
// rectangle runs from (935, 170) to (995, 330). Horizontal index 9 is also column 1, row 1 and
// runs from (143, 86) to (271, 162).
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

// With 4 beats a measure is 384 ticks, so tick 383 falls in measure 0 and tick 800 in measure 2. A
// negative tick, or a beat count of 0 or less, gives 0. The product is taken as long long so that
// a large beat count cannot overflow int.
int MeasureOfTick(long long tick, int beatsPerMeasure) {
    if (beatsPerMeasure <= 0 || tick < 0) return 0;
    return static_cast<int>(tick / (static_cast<long long>(beatsPerMeasure) * 96));
}

// Room for the full page is taken at once and AddCell stops at that number, so the vector never
// reallocates and references to cells and their slots stay valid while cells are added.
ScoreView::ScoreView() { cells_.reserve(kScoreCellCount); }

ScoreView::~ScoreView() {
    for (Cell& cell : cells_) {
        // The controls may outlive the view: a later release must not reach it.
        if (cell.slot.control) cell.slot.control->SetPointerHandlers({}, {}, {}, {});
        ReleasePictureSlot(cell.slot);
    }
}

int ScoreView::AddCell(OffscreenControl& control, const PixelRect& rect) {
    if (CellCount() >= kScoreCellCount) return -1;
    cells_.emplace_back();
    Cell& cell = cells_.back();
    cell.rect = rect;
    // The slot has to be attached before PaintCell below, which does nothing while the slot has no
    // image. The release handler captures this, which is why the destructor replaces the handlers.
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

// Stores the colour only; the picture follows at the next PaintCell. kCellPrintColour also keeps
// the cursor out of the picture and lets PaintCellOn leave white paper unfilled.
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

// Fills the next free entry of the cell's parallel arrays, so an item, its lyric and its prepared
// texts share one index. Nothing is painted here, so several items can be added before one
// PaintCell.
void ScoreView::AddItem(int index, int note, std::string_view lyric, int position, int length,
                        bool ornament) {
    if (!Valid(index)) return;
    Cell& cell = cells_[index];
    if (cell.itemCount >= kMaxCellItems) return;
    const int i = cell.itemCount++;
    CellItem& item = cell.items[i];
    item.position = position;
    item.note = note;
    item.length = length;
    item.ornament = ornament;
    // ClearCell leaves old entries in place, so the whole lyric is zeroed first. At most size() -
    // 1 bytes are then copied, which leaves a terminating zero.
    item.lyric.fill(0);
    // Whole characters only, so that a cut never leaves half a double-byte one.
    const std::string_view kept = Cp932Prefix(lyric, item.lyric.size() - 1);
    std::memcpy(item.lyric.data(), kept.data(), kept.size());
    cell.lyrics[i] = item.lyric[0] != 0 ? DecodeLyric(item) : QString();
    cell.lyricTexts[i] = Prepared(cell.lyrics[i], CellGeometry::kLyricPixels);
    // Drops the small text of an earlier item in this entry. LyricText makes a new one when
    // another size is asked for.
    cell.smallLyricTexts[i] = QStaticText();
    cell.lyricSizes[i] = cell.lyricTexts[i].size();  // it centres the text in its box
}

std::vector<CellItem> ScoreView::Items(int index) const {
    if (!Valid(index)) return {};
    const Cell& cell = cells_[index];
    return {cell.items.begin(), cell.items.begin() + cell.itemCount};
}

void ScoreView::SetHeldInto(int index, int note, int length) {
    if (Valid(index)) cells_[index].held = {note, std::max(0, length)};
}

HeldNote ScoreView::HeldInto(int index) const {
    return Valid(index) ? cells_[index].held : HeldNote{};
}

// Only the count returns to 0; old entries stay until AddItem writes over them. Later cells may
// now get another register from RegisterBefore, which shows once they are painted again.
void ScoreView::ClearCell(int index) {
    if (!Valid(index)) return;
    cells_[index].itemCount = 0;
    cells_[index].held = {};
    PaintCell(index);
}

// ids points into tables_, whose entries can move when a table is added, so the result is for
// immediate use, as in LayOut. With no table loaded only the rhythm line is set.
NotationMarks ScoreView::Marks() const {
    NotationMarks marks;
    marks.rhythmLine = rhythmLine_;
    if (loaded_ < 0) return marks;
    const Table& table = tables_[loaded_];
    marks.ids = &table.ids;
    marks.beatRepeat = table.beatRepeat;
    marks.numberedLengths = table.numberedLengths;
    marks.octaveMarks = table.octaveMarks;
    return marks;
}

// The index must belong to an existing cell, as it is not checked here. The size comes from the
// slot, not from the cell's stored rect.
CellGeometry ScoreView::Geometry(int index) const {
    const PictureSlot& slot = cells_[index].slot;
    return MakeCellGeometry(layout_, slot.width, slot.height, scale_, beats_);
}

// Rebuilds the cell's drawing from the present settings. The spans cover only the entries in use.
// The register comes from earlier cells, so a note changed there calls for a new layout here too.
void ScoreView::LayOut(int index) {
    Cell& cell = cells_[index];
    CellContent content;
    content.items = std::span<const CellItem>(cell.items.data(), cell.itemCount);
    content.lyricSizes = std::span<const QSizeF>(cell.lyricSizes.data(), cell.itemCount);
    content.held = cell.held;
    content.registerBefore = RegisterBefore(index);
    content.measureNumber = MeasureNumberShown(index);
    content.frame = cell.frame;
    content.midLine = cell.midLine;
    cell.drawing = LayOutCell(Geometry(index), Marks(), content);
}

// The full-size text was made in AddItem. One other size is kept per item and is made again when
// the lyric or the pixel size differs, so switching between two reduced sizes prepares the text
// each time.
const QStaticText& ScoreView::LyricText(Cell& cell, int item, int pixels) {
    if (pixels == CellGeometry::kLyricPixels) return cell.lyricTexts[item];
    QStaticText& small = cell.smallLyricTexts[item];
    if (small.text() != cell.lyrics[item] || small.text().isEmpty() ||
        cell.smallLyricPixels[item] != pixels) {
        small = Prepared(cell.lyrics[item], pixels);
        cell.smallLyricPixels[item] = pixels;
    }
    return small;
}

// A cell without a surface returns before the layout, so its drawing stays as it was while its ink
// report is already empty.
void ScoreView::PaintCell(int index) {
    if (!Valid(index)) return;
    Cell& cell = cells_[index];
    cell.ink = {};
    QImage& surface = cell.slot.image;
    if (surface.isNull()) return;
    // The view takes over the slot's ratio and empties the glyph cache, so that pictures made for
    // the old ratio are not drawn at the new one.
    if (cell.slot.ratio != ratio_) {
        ratio_ = cell.slot.ratio;
        glyphs_.Clear();
    }
    LayOut(index);
    static const NotationTable kNoTable{};
    const NotationTable& ids = loaded_ >= 0 ? tables_[loaded_].ids : kNoTable;
    const auto lyric = [&](int item, int pixels) -> const QStaticText& {
        return LyricText(cell, item, pixels);
    };
    PaintCellPicture({&surface, ratio_, cell.background}, cell.drawing, ids, glyphs_, lyric,
                     &cell.ink);
    // An export or a print paints the cells white: the cursor is the window's alone.
    if (cursor_.cell == index && cell.background != kCellPrintColour) PaintCursor(index);
}

// Returns an index into the items, not a position. When two items share a position, the one added
// first is found.
int ScoreView::ItemAtPosition(int index, int position) const {
    if (!Valid(index)) return -1;
    const Cell& cell = cells_[index];
    for (int i = 0; i < cell.itemCount; ++i) {
        if (cell.items[i].position == position) return i;
    }
    return -1;
}

QRectF ScoreView::SignBox(int index, int position) const {
    const int item = ItemAtPosition(index, position);
    if (item < 0) return {};
    // An item can own other glyphs besides its sign, so the role is checked as well. The box is
    // that of the last layout, and is empty if that layout drew no sign for the item.
    for (const DrawnGlyph& glyph : cells_[index].drawing.glyphs) {
        if (glyph.item == item && glyph.role == GlyphRole::Sign) return glyph.box;
    }
    return {};
}

QRectF ScoreView::LyricBox(int index, int position) const {
    const int item = ItemAtPosition(index, position);
    if (item < 0) return {};
    for (const DrawnText& text : cells_[index].drawing.texts) {
        if (text.kind == TextKind::Lyric && text.item == item) return text.box;
    }
    // No lyric yet: the strip beside the sign where lyrics go.
    const QRectF sign = SignBox(index, position);
    if (sign.isEmpty()) return {};
    if (layout_ == LayoutDirection::Vertical) {
        return QRectF(0, sign.top(), CellGeometry::kLyricStripWidth, sign.height());
    }
    // A sign from x 20 to 50 gets a strip from 16 to 54, at the top of the cell.
    return QRectF(sign.left() - 4, 0, sign.width() + 8, CellGeometry::kLyricStripHeight);
}

// Works on the last layout, so the cell must have been laid out since its items changed. Items
// without a sign box are passed over, and if none has one the result is -1.
int ScoreView::PositionAt(int index, QPointF point) const {
    if (!Valid(index)) return -1;
    const Cell& cell = cells_[index];
    // Squared distance to the box, 0 inside it. For a box from x 10 to 40 and a point at x 46, dx
    // is the largest of -36, 0 and 6, thus 6.
    auto distance = [&point](const QRectF& box) {
        const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
        const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
        return dx * dx + dy * dy;
    };
    // Signs' squares overlap where notes are close: of the boxes the point
    // is in (or nearest to), the sign whose middle is nearest.
    int best = -1;
    std::pair<double, double> bestDistance;
    for (int i = 0; i < cell.itemCount; ++i) {
        const int position = cell.items[i].position;
        const QRectF sign = SignBox(index, position);
        if (sign.isEmpty()) continue;
        const QRectF lyric = LyricBox(index, position);
        const double outside =
            std::min(distance(sign), lyric.isEmpty() ? distance(sign) : distance(lyric));
        const QPointF off = point - sign.center();
        // Pairs compare by their first value, then by the second: the distance to the sign's
        // middle counts only between items equally far outside, such as two boxes that both hold
        // the point. On a full tie the earlier item stays.
        const std::pair<double, double> d{outside, off.x() * off.x() + off.y() * off.y()};
        if (best < 0 || d < bestDistance) {
            best = position;
            bestDistance = d;
        }
    }
    return best;
}

void ScoreView::SetCursor(int index, int position, bool third) {
    const Cursor old = cursor_;
    // Set before the repaints, because PaintCell reads cursor_: the old cell then loses its frame
    // and the new one gains it. An invalid index becomes -1, which matches no cell.
    cursor_ = {Valid(index) ? index : -1, position, third};
    if (old.cell == cursor_.cell && old.position == position && old.third == third) return;
    for (int cell : {old.cell, cursor_.cell}) {
        if (!Valid(cell)) continue;
        PaintCell(cell);
        ShowCell(cell);
    }
}

void ScoreView::ClearCursor() { SetCursor(-1, 0); }

void ScoreView::PaintCursor(int index) {
    const QRectF sign = SignBox(index, cursor_.position);
    if (sign.isEmpty()) return;
    QPainter painter(&cells_[index].slot.image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The boxes are in cell pixels and the surface in device pixels, so the painter is scaled by
    // the ratio.
    painter.scale(ratio_, ratio_);
    QPen pen(QColor::fromRgb(kCursorColour), 2);
    QRectF frame = sign.adjusted(-1, -1, 1, 1);
    if (cursor_.third) {
        // The third note of a triplet sounds after the sign drawn for the second.
        pen.setStyle(Qt::DashLine);
        // For a sign 30 pixels wide and high the frame moves by 15, down in the vertical layout
        // and to the right in the horizontal one.
        frame.translate(layout_ == LayoutDirection::Vertical ? 0 : sign.width() / 2,
                        layout_ == LayoutDirection::Vertical ? sign.height() / 2 : 0);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
}

// Lays the cell out again, so settings changed since the last PaintCell take effect, and Drawing()
// then returns this layout. It needs no surface, and the cursor is left out because only PaintCell
// draws it.
void ScoreView::PaintCellOn(QPainter& painter, int index, GlyphText text, Ground ground) {
    if (!Valid(index)) return;
    Cell& cell = cells_[index];
    LayOut(index);
    static const NotationTable kNoTable{};
    const NotationTable& ids = loaded_ >= 0 ? tables_[loaded_].ids : kNoTable;
    if (ground == Ground::Painted || cell.background != kCellPrintColour) {
        painter.fillRect(QRectF(0, 0, cell.slot.width, cell.slot.height),
                         QColor::fromRgb(cell.background));
    }
    PaintCellVector(painter, cell.drawing, ids, text,
                    [&cell](int item) { return cell.lyrics[item]; });
}

// Walks back through the earlier cells, skipping rests, so the register carries over empty cells.
// Those cells must be filled before this one is laid out. Without an earlier note the result is
// kNoRegister.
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
    // The function returns a reference, so the empty picture for an invalid index has to outlive
    // the call.
    static const QImage none;
    return Valid(index) ? cells_[index].slot.image : none;
}

const CellDrawing& ScoreView::Drawing(int index) const {
    static const CellDrawing none;
    return Valid(index) ? cells_[index].drawing : none;
}

// Only PaintCell fills the ink report, so after PaintCellOn these boxes still describe the
// off-screen picture.
std::vector<QRect> ScoreView::InkBoxes(int index) const {
    return Valid(index) ? cells_[index].ink.glyphs : std::vector<QRect>{};
}

std::vector<QRect> ScoreView::SignBoxes(int index) const {
    return Valid(index) ? cells_[index].ink.signs : std::vector<QRect>{};
}

void ScoreView::SetPage(int firstMeasure, int measureCount, int measuresPerLine) {
    pageFirstMeasure_ = firstMeasure;
    pageMeasureCount_ = measureCount;
    measuresPerLine_ = measuresPerLine;
}

// With pageFirstMeasure_ 16 and 4 cells a line, cell 4 shows 16 + 4 + 1 = 21 and cell 5 shows
// nothing. Cells from pageMeasureCount_ on hold no measure and give 0.
int ScoreView::MeasureNumberShown(int index) const {
    if (!Valid(index) || index >= pageMeasureCount_) return 0;
    const int perLine = measuresPerLine_ > 0                   ? measuresPerLine_
                        : layout_ == LayoutDirection::Vertical ? 4
                                                               : 8;
    return index % perLine == 0 ? pageFirstMeasure_ + index + 1 : 0;
}

void ScoreView::SetMeasureBeats(int beats) { beats_ = std::clamp(beats, 1, 8); }

void ScoreView::SetPictureRatio(qreal ratio) {
    // The cells are compared as well as ratio_, since a slot may have a ratio of its own that
    // PaintCell has not yet taken over.
    const bool same = std::all_of(cells_.begin(), cells_.end(),
                                  [ratio](const Cell& cell) { return cell.slot.ratio == ratio; });
    if (same && ratio == ratio_) return;
    for (Cell& cell : cells_) SetPictureSlotRatio(cell.slot, ratio);
    ratio_ = ratio;
    // Needed here because ratio_ is already the new value, so PaintCell sees no difference and
    // would keep the old glyph pictures.
    glyphs_.Clear();
    PaintAllCells();
}

void ScoreView::SetScale(double scale) { scale_ = scale; }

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

void ScoreView::SetLayoutDirection(LayoutDirection layout) { layout_ = layout; }

void ScoreView::SetRhythmLineStyle(RhythmLineStyle style) { rhythmLine_ = style; }

int ScoreView::AddNotationTable(const NotationTable& table) {
    if (static_cast<int>(tables_.size()) >= kMaxNotationTables) return -1;
    // The flags not listed start as false through their member initialisers.
    tables_.push_back({table, false});
    return static_cast<int>(tables_.size()) - 1;
}

void ScoreView::SetBeatRepeatFlag(int tableIndex, bool on) {
    if (tableIndex >= 0 && tableIndex < static_cast<int>(tables_.size())) {
        tables_[tableIndex].beatRepeat = on;
    }
}

// A loaded table is never replaced directly: the caller has to go through UnloadNotation, which
// also empties the glyph cache.
bool ScoreView::LoadNotation(int tableIndex) {
    if (loaded_ >= 0 || tableIndex < 0 || tableIndex >= static_cast<int>(tables_.size())) {
        return false;
    }
    loaded_ = tableIndex;
    return true;
}

void ScoreView::UnloadNotation() {
    glyphs_.Clear();
    loaded_ = -1;
}

// With firstMeasure 16, measure 18 is cell 2 and a last measure of 17 is cell 1. The measure is
// remembered even when it is off the page, so repeated calls within one measure return at once.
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

// Leaves lastTinted_ alone, so tinting the same measure again has no effect until
// ResetPlaybackTint is called.
void ScoreView::ClearAllTints() {
    for (int i = 0; i < CellCount(); ++i) {
        SetCellColour(i, kCellNormalColour);
        PaintCell(i);
        ShowCell(i);
    }
}

}  // namespace kotoriba
