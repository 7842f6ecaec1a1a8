#include "notation/ui/cell_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "notation/ui/glyph_painter.h"

namespace kotoriba {

using G = CellGeometry;

namespace {

constexpr int kUpperRegister = 1;
constexpr int kLowerRegister = 0;
constexpr QRgb kInk = qRgb(0, 0, 0);
// Smoothed edges reach this far beyond a sign's outline (cell pixels).
constexpr double kInkFringe = 0.3;

// A note or rest as the layout draws it.
struct Entry {
    int item = -1;  // -1: the note held from the measure before
    int slot = 0;
    int note = kRestNote;
    int position = 0;  // sixteenths from the measure's start
    int length = 0;    // the whole note
    int shown = 0;     // the part of it in this measure
    bool tiedIn = false;
    bool tiedOut = false;
    bool sign = true;  // a held note in numbered notation may show only dashes
};

// One line of a measure: its sixteenths, its sign size and where it lies.
struct Line {
    int first = 0;
    int sixteenths = 16;
    int size = 30;
    double step = 9;
    double offset = 0;                  // a sign's square starts this far before its position
    double drop = 0;                    // long notes (columns)
    double start = 0, end = 0;          // the signs' ink along the line
    double across = 0, acrossSize = 0;  // columns: left and width; rows: top and height
    bool split = false;                 // one of two lines
    double squeeze = 1;                 // a sign's width for its height
};

enum class PieceKind { Sign, Dash, Repeat };

// What takes room along a line: a sign (with its length mark beside it),
// a dash or a repeat sign. lo..hi is its ink at its natural place.
struct Piece {
    PieceKind kind = PieceKind::Sign;
    int entry = 0;
    int beat = 0;
    int slot = 0;
    double square = 0;  // along: the square's start (sign, repeat) or the dash's centre
    double lo = 0, hi = 0;
    double shift = 0;
};

class CellLayout {
  public:
    CellLayout(const CellGeometry& g, const NotationMarks& m, const CellContent& c)
        : g_(g), marks_(m), content_(c) {}
    CellDrawing Run();

  private:
    void CollectEntries();
    bool TryLines(int count, int size, bool shrink);
    std::vector<Line> MakeLines(int count, int size) const;
    bool LayOutLine(const Line& line, std::vector<Piece>& pieces) const;
    void AddPieces(const Line& line, int e, std::vector<Piece>& pieces) const;
    void AddNumberedPieces(const Line& line, int e, double square,
                           std::vector<Piece>& pieces) const;
    void Emit(const Line& line, const std::vector<Piece>& pieces);
    void EmitColumnSign(const Line& line, const Piece& piece);
    void EmitRowPieces(const Line& line, const std::vector<Piece>& pieces);
    void EmitRowLengthMark(const Line& line, const Entry& entry, double x, double y);
    void EmitUnderlines(const Line& line, const std::vector<Piece>& pieces);
    void EmitTies(const Line& line, const std::vector<Piece>& pieces);
    void EmitLyric(const Line& line, const Entry& entry, double centre);
    void PlaceOctaveMarks();
    void PlaceOrnamentMarks();
    struct SignPlace {
        int entry;
        QRectF ink;
        int line;
    };
    bool FreePlace(const SignPlace& place, double size, QRectF* box) const;
    void AddFrame();

    GlyphId IdOf(int slot) const { return marks_.ids ? (*marks_.ids)[slot] & 0xFFFF : 0; }
    QRectF Ink(int slot, const Line& line) const;
    double SquareAlong(const Line& line, int position) const {
        return line.start - G::kMargin + (position - line.first) * line.step - line.offset;
    }
    double SignAcross(const Line& line) const;
    double RhythmLineX(const Line& line) const;
    bool Numbered() const { return marks_.numberedLengths && !g_.Vertical(); }
    int Underlines(const Entry& e) const;
    bool HasDot(const Entry& e) const;
    QRectF MarkBox(const Line& line, const Entry& e, QPointF square) const;

    const CellGeometry& g_;
    const NotationMarks& marks_;
    const CellContent& content_;
    std::vector<Entry> entries_;
    std::vector<Line> lines_;
    std::vector<std::vector<Piece>> placed_;
    CellDrawing drawing_;
    // Ink a column's octave marks must keep clear of, and where each note's sign went.
    std::vector<QRectF> occupied_;
    std::vector<SignPlace> signPlaces_;
};

QRectF CellLayout::Ink(int slot, const Line& line) const {
    const QRectF ink = GlyphInk(IdOf(slot));
    const double fx = line.size * line.squeeze / G::kDesignSize;
    const double fy = static_cast<double>(line.size) / G::kDesignSize;
    return QRectF(ink.left() * fx, ink.top() * fy, ink.width() * fx, ink.height() * fy);
}

void CellLayout::CollectEntries() {
    const int measure = g_.Sixteenths();
    entries_.clear();
    if (content_.held.length > 0 && Numbered()) {
        Entry e;
        e.note = content_.held.note;
        e.slot = GlyphSlotOf(e.note, content_.held.length);
        e.length = content_.held.length;
        e.shown = std::min(e.length, measure);
        e.tiedIn = e.note != kRestNote;
        e.tiedOut = e.note != kRestNote && e.length > measure;
        // Whole beats go on as dashes (or repeats); a part beat shows its sign again.
        e.sign = e.note == kRestNote || e.shown % 4 != 0;
        entries_.push_back(e);
    }
    for (int i = 0; i < static_cast<int>(content_.items.size()); ++i) {
        const CellItem& item = content_.items[i];
        Entry e;
        e.item = i;
        e.note = item.note;
        e.slot = GlyphSlotOf(item.note, item.length);
        e.position = item.position;
        e.length = item.length;
        e.shown = std::max(1, std::min(item.length, measure - item.position));
        e.tiedOut = Numbered() && item.note != kRestNote && item.position + item.length > measure;
        entries_.push_back(e);
    }
}

int CellLayout::Underlines(const Entry& e) const {
    if (e.slot >= kFirstRestSlot || !e.sign) return 0;
    return e.shown <= 1 ? 2 : (e.shown <= 3 ? 1 : 0);
}

bool CellLayout::HasDot(const Entry& e) const {
    if (!Numbered() || !e.sign || e.shown % 4 < 2 || e.shown == 2) return false;
    // Where repeat signs count the beats, they already stand for the longer note.
    return !(e.shown > 4 && marks_.beatRepeat);
}

double CellLayout::SignAcross(const Line& line) const {
    const double f = line.size * line.squeeze / G::kDesignSize;
    if (!g_.Vertical()) return line.split ? line.across + 9 : g_.RowSignTop();
    if (!line.split) return g_.width / 2 - 15;
    // Two lines: the Kinko signs right of their lines, the others centred
    // between the lyric strip and the lines.
    if (marks_.rhythmLine == RhythmLineStyle::BesideCentre) return line.across + 14.5 - 11.5 * f;
    return line.across + 16 - 15 * f;
}

double CellLayout::RhythmLineX(const Line& line) const {
    if (!line.split) {
        return marks_.rhythmLine == RhythmLineStyle::RightEdge      ? g_.width - 10
               : marks_.rhythmLine == RhythmLineStyle::BesideCentre ? g_.width / 2 - 5
                                                                    : 0;
    }
    return marks_.rhythmLine == RhythmLineStyle::RightEdge      ? line.across + 24
           : marks_.rhythmLine == RhythmLineStyle::BesideCentre ? line.across + 10
                                                                : line.across;
}

std::vector<Line> CellLayout::MakeLines(int count, int size) const {
    std::vector<Line> lines;
    const int beats = g_.beats;
    const int firstBeats = count == 1 ? beats : (beats + 1) / 2;
    for (int k = 0; k < count; ++k) {
        Line line;
        line.split = count > 1;
        line.size = size;
        line.first = k == 0 ? 0 : 4 * firstBeats;
        line.sixteenths = 4 * (k == 0 ? firstBeats : beats - firstBeats);
        line.start = g_.LineStart();
        line.end = g_.LineEnd();
        if (!line.split) {
            line.step = g_.step;
            line.offset = g_.Vertical() ? g_.StartOffset() : 0;
            line.drop = G::kLongNoteDrop;
            line.across = 0;
            line.acrossSize = g_.Vertical() ? g_.width : g_.height;
        } else if (g_.Vertical()) {
            // The first line on the right half, the second left of it
            // (columns are read from the right), inside the cell's margin.
            line.step = std::floor(g_.height / static_cast<double>(line.sixteenths)) - 1;
            line.offset = std::max(0.0, std::floor((size - line.step) / 3));
            line.drop = 4 * line.step - 6;
            line.acrossSize = g_.width / 2.0 - G::kMargin;
            line.across = k == 0 ? g_.width / 2.0 : G::kMargin;
            // The signs share the half with their lines and the lyrics:
            // they are drawn a little narrower.
            line.squeeze = G::kTwoLineSqueeze;
        } else {
            line.step = std::floor(g_.width / static_cast<double>(line.sixteenths)) - 1;
            const double rowsEnd = g_.height - G::kNumberBand;
            line.acrossSize = (rowsEnd - G::kMargin) / 2;
            line.across = G::kMargin + k * line.acrossSize;
        }
        lines.push_back(line);
    }
    return lines;
}

// Packs pieces (in their order) into start..end: each keeps its natural
// place where it can, then they are pushed forward off their neighbours and
// back from the end. False when they cannot all fit.
bool Pack(std::vector<Piece>& pieces, double start, double end, bool beatGaps) {
    const auto gapBefore = [&](std::size_t i) {
        return beatGaps && pieces[i].beat != pieces[i - 1].beat ? G::kBeatGap : G::kSignGap;
    };
    double total = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        total += pieces[i].hi - pieces[i].lo + (i > 0 ? gapBefore(i) : 0);
    }
    if (total > end - start + 1e-6) return false;
    std::vector<double> lo(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const double floor =
            i == 0 ? start : lo[i - 1] + (pieces[i - 1].hi - pieces[i - 1].lo) + gapBefore(i);
        lo[i] = std::max(pieces[i].lo, floor);
    }
    for (std::size_t i = pieces.size(); i-- > 0;) {
        const double length = pieces[i].hi - pieces[i].lo;
        const double ceiling = i + 1 == pieces.size() ? end : lo[i + 1] - gapBefore(i + 1);
        lo[i] = std::min(lo[i], ceiling - length);
    }
    // Whole pixels, so that a sign's square and its lines stay on the grid.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].shift = std::round(lo[i] - pieces[i].lo);
    }
    return true;
}

bool CellLayout::LayOutLine(const Line& line, std::vector<Piece>& pieces) const {
    pieces.clear();
    for (int e = 0; e < static_cast<int>(entries_.size()); ++e) {
        const int p = entries_[e].position;
        if (p < line.first || p >= line.first + line.sixteenths) continue;
        AddPieces(line, e, pieces);
    }
    // The pixels the ink covers, with the faint edge that smoothing adds.
    for (Piece& piece : pieces) {
        if (piece.hi <= piece.lo) continue;
        piece.lo = std::floor(piece.lo - kInkFringe);
        piece.hi = std::ceil(piece.hi + kInkFringe);
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.lo < b.lo; });
    // A sign without ink (a blank) takes no room and stays where it is.
    std::vector<Piece> inked;
    for (const Piece& piece : pieces) {
        if (piece.hi > piece.lo) inked.push_back(piece);
    }
    if (!Pack(inked, line.start, line.end, Numbered())) return false;
    std::size_t next = 0;
    for (Piece& piece : pieces) {
        if (piece.hi > piece.lo) piece.shift = inked[next++].shift;
    }
    return true;
}

void CellLayout::AddPieces(const Line& line, int e, std::vector<Piece>& pieces) const {
    const Entry& entry = entries_[e];
    double square = SquareAlong(line, entry.position);
    if (Numbered()) {
        AddNumberedPieces(line, e, square, pieces);
        return;
    }
    Piece piece;
    piece.entry = e;
    piece.slot = entry.slot;
    piece.beat = entry.position / 4;
    if (g_.Vertical() && entry.length >= 8) {
        // A long note sits below its beat, as far as the line lets it.
        const QRectF ink = Ink(entry.slot, line);
        square += std::clamp(line.end - (square + ink.bottom()), 0.0, line.drop);
    }
    if (!g_.Vertical() && marks_.beatRepeat && entry.shown > 4) {
        // Repeats (the new taishogoto format without numbered lengths).
        const int slot = entry.note == kRestNote ? entry.slot : kBeatRepeatSlot;
        for (int r = 1; r <= BeatRepeatCount(entry.shown); ++r) {
            Piece repeat;
            repeat.kind = PieceKind::Repeat;
            repeat.entry = e;
            repeat.slot = slot;
            repeat.beat = (entry.position + 4 * r) / 4;
            repeat.square = square + 4 * r * line.step;
            const QRectF ink = Ink(slot, line);
            repeat.lo = repeat.square + ink.left();
            repeat.hi = repeat.square + ink.right();
            pieces.push_back(repeat);
        }
    }
    piece.square = square;
    const QRectF ink = Ink(entry.slot, line);
    piece.lo = square + (g_.Vertical() ? ink.top() : ink.left());
    piece.hi = square + (g_.Vertical() ? ink.bottom() : ink.right());
    if (g_.Vertical() && marks_.ids && entry.note != kRestNote) {
        const QRectF mark = MarkBox(line, entry, QPointF(SignAcross(line), square));
        if (!mark.isEmpty()) {
            piece.lo = std::min(piece.lo, mark.top());
            piece.hi = std::max(piece.hi, mark.bottom());
        }
    }
    pieces.push_back(piece);
}

// The ink of a column note's length mark beside (or, in two lines, below)
// its sign, whose square starts at square; empty when it draws none.
QRectF CellLayout::MarkBox(const Line& line, const Entry& e, QPointF square) const {
    const int slot = LengthMarkSlotOf(e.length);
    const QRectF ink = Ink(slot, line);
    if (ink.isEmpty()) return {};
    const double f = line.size / static_cast<double>(G::kDesignSize);
    if (!line.split) {
        // Half a square right and a quarter down from the sign's square.
        return ink.translated(square.x() + std::floor(15 * f), square.y() + std::floor(7.5 * f));
    }
    const QRectF signInk = Ink(e.slot, line).translated(square);
    // Two lines leave no room beside: a quarter or longer gets its mark
    // under the sign; the rhythm lines tell the shorter notes' lengths.
    if (e.length < 4) return {};
    return ink.translated(signInk.center().x() - ink.center().x(),
                          signInk.bottom() + 1 - ink.top());
}

void CellLayout::AddNumberedPieces(const Line& line, int e, double square,
                                   std::vector<Piece>& pieces) const {
    const Entry& entry = entries_[e];
    const double f = line.size / static_cast<double>(G::kDesignSize);
    const double dot = HasDot(entry) ? 1 + std::max(2.0, 3 * f) : 0;
    Piece* last = nullptr;
    if (entry.sign) {
        Piece piece;
        piece.entry = e;
        piece.slot = entry.slot;
        piece.beat = entry.position / 4;
        piece.square = square;
        const QRectF ink = Ink(entry.slot, line);
        piece.lo = square + ink.left();
        piece.hi = square + ink.right();
        pieces.push_back(piece);
        last = &pieces.back();
    }
    // A dash, or a repeat sign, for each further beat within the measure.
    const int further = entry.sign ? entry.shown / 4 - 1 : entry.shown / 4;
    const int firstBeat = entry.sign ? 1 : 0;
    const int repeatSlot = entry.note == kRestNote ? entry.slot : kBeatRepeatSlot;
    const int repeats = entry.sign ? (entry.shown > 4 ? BeatRepeatCount(entry.shown) : 0) : further;
    const int count = marks_.beatRepeat ? repeats : std::max(0, further);
    for (int k = 0; k < count; ++k) {
        const int position = entry.position + 4 * (firstBeat + k);
        if (position >= line.first + line.sixteenths) break;
        Piece piece;
        piece.entry = e;
        piece.beat = position / 4;
        if (marks_.beatRepeat) {
            piece.kind = PieceKind::Repeat;
            piece.slot = repeatSlot;
            piece.square = SquareAlong(line, position);
            const QRectF ink = Ink(repeatSlot, line);
            piece.lo = piece.square + ink.left();
            piece.hi = piece.square + ink.right();
        } else {
            piece.kind = PieceKind::Dash;
            piece.square = SquareAlong(line, position) + G::kDigitCentre * f;
            const double half = std::max(4.0, G::kDashLength * f) / 2;
            piece.lo = piece.square - half;
            piece.hi = piece.square + half;
        }
        pieces.push_back(piece);
        last = &pieces.back();
    }
    if (last) last->hi += dot;
}

bool CellLayout::TryLines(int count, int size, bool shrink) {
    std::vector<Line> lines = MakeLines(count, size);
    std::vector<std::vector<Piece>> placed(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        while (!LayOutLine(lines[k], placed[k])) {
            if (!shrink || lines[k].size <= G::kMinGlyphSize) {
                if (!shrink) return false;
                // Nothing smaller is legible: forwards only, past the line's end.
                Pack(placed[k], lines[k].start, 1e9, Numbered());
                break;
            }
            --lines[k].size;
        }
    }
    lines_ = std::move(lines);
    placed_ = std::move(placed);
    return true;
}

CellDrawing CellLayout::Run() {
    drawing_ = CellDrawing();
    CollectEntries();
    if (marks_.ids && !entries_.empty()) {
        // One line at the display size, or somewhat smaller; then two lines.
        const int twoLineSize =
            std::min(g_.glyphSize, g_.Vertical() ? G::kTwoLineGlyphSize : G::kTwoRowGlyphSize);
        bool done = false;
        for (int size = g_.glyphSize; !done && size >= twoLineSize; --size) {
            done = TryLines(1, size, false);
        }
        if (!done && g_.beats >= 2) done = TryLines(2, twoLineSize, false);
        if (!done) TryLines(g_.beats >= 2 ? 2 : 1, twoLineSize, true);
        drawing_.lines = static_cast<int>(lines_.size());
        for (std::size_t k = 0; k < lines_.size(); ++k) Emit(lines_[k], placed_[k]);
        if (marks_.octaveMarks && g_.Vertical()) PlaceOctaveMarks();
        PlaceOrnamentMarks();
    }
    if (content_.measureNumber > 0) {
        DrawnText number;
        number.kind = TextKind::MeasureNumber;
        number.box = QRectF(1, g_.height - G::kNumberBand, G::kNumberWidth, G::kNumberBand);
        number.text = QString::number(content_.measureNumber);
        number.pixels = G::kNumberPixels;
        number.colour = kMeasureNumberColour;
        drawing_.texts.push_back(number);
    }
    AddFrame();
    return std::move(drawing_);
}

void CellLayout::Emit(const Line& line, const std::vector<Piece>& pieces) {
    if (g_.Vertical()) {
        for (const Piece& piece : pieces) EmitColumnSign(line, piece);
        // In half a column the marks keep off the whole of the lines' band.
        if (line.split) {
            const double x = RhythmLineX(line);
            occupied_.push_back(
                QRectF(x, line.start, G::kTwoLineSecondLineOffset + 1, line.end - line.start));
        }
        return;
    }
    EmitRowPieces(line, pieces);
    EmitUnderlines(line, pieces);
    EmitTies(line, pieces);
}

void CellLayout::EmitColumnSign(const Line& line, const Piece& piece) {
    const Entry& entry = entries_[piece.entry];
    const double f = line.size / static_cast<double>(G::kDesignSize);
    const double y = piece.square + piece.shift;
    double x = SignAcross(line);
    const QRectF ink = Ink(entry.slot, line);
    const bool lined = entry.slot < kFirstRestSlot && entry.length <= 4;
    const double lineX = RhythmLineX(line);
    const int second = line.split ? G::kTwoLineSecondLineOffset : G::kSecondLineOffset;
    if (!line.split && marks_.rhythmLine == RhythmLineStyle::BesideCentre && lined) {
        // A sign that would touch the line left of it moves right.
        const double clear = lineX + (entry.length == 1 ? second : 0) + 1 + G::kSignGap;
        x += std::max(0.0, clear - (x + ink.left()));
    }
    const QRectF box(x, y, line.size * line.squeeze, line.size);
    drawing_.glyphs.push_back({entry.slot, box, 0, GlyphRole::Sign, entry.item});
    const QRectF signInk = ink.translated(x, y);
    signPlaces_.push_back({piece.entry, signInk, static_cast<int>(&line - lines_.data())});
    occupied_.push_back(signInk);
    if (lined) {
        const double y1 = std::floor(
            y + (entry.position % 4 == 0 ? G::kLineStartOnBeat : G::kLineStartOffBeat) * f);
        const double y2 = std::floor(y + G::kLineEnd * f);
        drawing_.rects.push_back({QRectF(lineX, y1, 1, y2 - y1), kInk});
        if (entry.length == 1) {
            const double y3 = std::floor(y + G::kSecondLineEnd * f);
            drawing_.rects.push_back({QRectF(lineX + second, y1, 1, y3 - y1), kInk});
        }
        occupied_.push_back(QRectF(lineX, y1, entry.length == 1 ? second + 1 : 1, y2 - y1));
    }
    if (entry.note != kRestNote) {
        const QRectF mark = MarkBox(line, entry, QPointF(x, y));
        if (!mark.isEmpty()) {
            const int slot = LengthMarkSlotOf(entry.length);
            const QRectF markInk = Ink(slot, line);
            const QPointF corner = mark.topLeft() - markInk.topLeft();
            drawing_.glyphs.push_back({slot,
                                       QRectF(corner, QSizeF(line.size * line.squeeze, line.size)),
                                       0, GlyphRole::LengthMark, entry.item});
            occupied_.push_back(mark);
        }
    }
    EmitLyric(line, entry, y + (signInk.center().y() - y));
}

void CellLayout::EmitLyric(const Line& line, const Entry& entry, double centre) {
    if (entry.item < 0 || content_.items[entry.item].lyric[0] == 0) return;
    const bool small = line.split;
    int pixels = small ? G::kTwoLineLyricPixels : G::kLyricPixels;
    DrawnText text;
    text.kind = TextKind::Lyric;
    text.item = entry.item;
    text.colour = kLyricColour;
    const QSizeF natural = entry.item < static_cast<int>(content_.lyricSizes.size())
                               ? content_.lyricSizes[entry.item]
                               : QSizeF(pixels, pixels);
    // A syllable wider than its room (a word of Latin letters) in smaller
    // type, so that it stays whole within its note's room.
    const double room = g_.Vertical() ? (small ? G::kTwoLineLyricStrip : G::kLyricStripWidth) : 30;
    const double wide = natural.width() * pixels / G::kLyricPixels;
    if (wide > room) {
        pixels =
            std::max(G::kSmallestLyricPixels, static_cast<int>(std::floor(pixels * room / wide)));
    }
    text.pixels = pixels;
    const QSizeF size = natural * (static_cast<double>(pixels) / G::kLyricPixels);
    if (g_.Vertical()) {
        const double width = small ? G::kTwoLineLyricStrip : G::kLyricStripWidth;
        text.box = QRectF(line.across, centre - 15, width, 30);
    } else {
        const double height = small ? G::kTwoLineLyricStrip : G::kLyricStripHeight;
        text.box = QRectF(centre - 15, line.split ? line.across : 0, 30, height);
    }
    drawing_.texts.push_back(text);
    // The text itself, centred in its box (clipped to it).
    const QRectF ink(text.box.center().x() - std::min(size.width(), text.box.width()) / 2,
                     text.box.center().y() - std::min(size.height(), text.box.height()) / 2,
                     std::min(size.width(), text.box.width()),
                     std::min(size.height(), text.box.height()));
    occupied_.push_back(ink);
}

void CellLayout::EmitRowPieces(const Line& line, const std::vector<Piece>& pieces) {
    const double f = line.size / static_cast<double>(G::kDesignSize);
    const double top = SignAcross(line);
    const double middle = top + G::kDigitMiddle * f;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const Entry& entry = entries_[piece.entry];
        const double along = piece.square + piece.shift;
        if (piece.kind == PieceKind::Dash) {
            const double half = std::max(4.0, G::kDashLength * f) / 2;
            drawing_.rects.push_back(
                {QRectF(std::round(along - half), std::round(middle) - 1, std::round(2 * half), 2),
                 kInk});
        } else {
            const int underlines = piece.kind == PieceKind::Sign ? Underlines(entry) : 0;
            // Room for the underlines between the digit and its low octave dot.
            const double drop = underlines > 0 ? (underlines * G::kUnderlineStep + 1) / f : 0;
            drawing_.glyphs.push_back(
                {piece.slot, QRectF(along, top, line.size, line.size), drop,
                 piece.kind == PieceKind::Sign ? GlyphRole::Sign : GlyphRole::Repeat, entry.item});
            if (piece.kind == PieceKind::Sign) {
                signPlaces_.push_back({piece.entry, Ink(piece.slot, line).translated(along, top),
                                       static_cast<int>(&line - lines_.data())});
                EmitLyric(line, entry, along + line.size / 2.0);
                EmitRowLengthMark(line, entry, along, top);
            }
        }
        const bool lastOfEntry = i + 1 == pieces.size() || pieces[i + 1].entry != piece.entry;
        if (lastOfEntry && HasDot(entry)) {
            const double d = std::max(2.0, 3 * f);
            drawing_.dots.push_back({QPointF(piece.hi + piece.shift - d / 2, middle), d});
        }
    }
}

// A row's length mark, half a square right and a quarter down from the sign
// (the numeral tables' marks are blank).
void CellLayout::EmitRowLengthMark(const Line& line, const Entry& entry, double x, double y) {
    if (entry.note == kRestNote || !entry.sign) return;
    const int slot = LengthMarkSlotOf(entry.length);
    if (Ink(slot, line).isEmpty()) return;
    const double f = line.size / static_cast<double>(G::kDesignSize);
    drawing_.glyphs.push_back(
        {slot, QRectF(x + std::floor(15 * f), y + std::floor(7.5 * f), line.size, line.size), 0,
         GlyphRole::LengthMark, entry.item});
}

void CellLayout::EmitUnderlines(const Line& line, const std::vector<Piece>& pieces) {
    for (int level = 1; level <= 2; ++level) {
        // Consecutive notes of one beat share their lines.
        double from = 0, to = 0;
        int beat = -1;
        bool open = false;
        const auto close = [&] {
            if (open) {
                const int y = G::UnderlineRow(SignAcross(line), line.size, level);
                drawing_.rects.push_back({QRectF(from, y, to - from, 1), kInk});
            }
            open = false;
        };
        for (const Piece& piece : pieces) {
            if (piece.kind != PieceKind::Sign) continue;
            const Entry& entry = entries_[piece.entry];
            const QRectF ink = Ink(entry.slot, line);
            const double lo = std::floor(piece.square + piece.shift + ink.left()) - 1;
            const double hi = std::ceil(piece.square + piece.shift + ink.right()) + 1;
            if (Underlines(entry) < level) {
                close();
                continue;
            }
            if (open && piece.beat == beat) {
                to = hi;
            } else {
                close();
                from = lo;
                to = hi;
                beat = piece.beat;
                open = true;
            }
        }
        close();
    }
}

void CellLayout::EmitTies(const Line& line, const std::vector<Piece>& pieces) {
    const double f = line.size / static_cast<double>(G::kDesignSize);
    const double y = SignAcross(line) + 1.5 * f;
    const double rise = std::max(2.0, 3 * f);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Entry& entry = entries_[pieces[i].entry];
        const double centre = (pieces[i].lo + pieces[i].hi) / 2 + pieces[i].shift;
        const bool first = i == 0 || pieces[i - 1].entry != pieces[i].entry;
        const bool last = i + 1 == pieces.size() || pieces[i + 1].entry != pieces[i].entry;
        if (entry.tiedIn && first) {
            drawing_.ties.push_back({QPointF(0, y), QPointF(centre, y), rise});
        }
        if (entry.tiedOut && last && line.first + line.sixteenths >= g_.Sixteenths()) {
            drawing_.ties.push_back({QPointF(centre, y), QPointF(g_.width, y), rise});
        }
    }
}

// Where an octave mark of size pixels can go by a sign (its ink): right of
// it, in the lyric strip or left of it, as near its top as is clear of what
// is drawn already (with a clear pixel around); false when nothing near is.
bool CellLayout::FreePlace(const SignPlace& place, double size, QRectF* box) const {
    const QRectF cell(G::kMargin, G::kMargin, g_.width - 2 * G::kMargin,
                      g_.height - G::kNumberBand - G::kMargin);
    const Line& line = lines_[place.line];
    const double strip = line.split ? G::kTwoLineLyricStrip : G::kLyricStripWidth;
    const QRectF& ink = place.ink;
    const struct {
        double x, y;
    } starts[] = {
        {ink.right() + 2, ink.top() - 3},
        {line.across + std::max(1.0, std::floor((strip - size) / 2)), ink.center().y() - size / 2},
        {ink.left() - 2 - size, ink.top()},
    };
    const double reach = line.step * 2;
    // A mark of a line split in two stays in its own half.
    const double left = line.split ? std::max(cell.left(), line.across) : cell.left();
    const double right =
        line.split ? std::min(cell.right(), line.across + line.acrossSize) : cell.right();
    int bestDistance = -1;
    if (right - left < size) return false;
    for (const auto& start : starts) {
        const double x = std::clamp(start.x, left, right - size);
        std::vector<QRectF> near;
        for (const QRectF& other : occupied_) {
            const QRectF grown = other.adjusted(-1, -1, 1, 1);
            if (grown.right() > x && grown.left() < x + size) near.push_back(grown);
        }
        for (int distance = 0; distance <= reach; ++distance) {
            if (bestDistance >= 0 && distance >= bestDistance) break;
            for (const int sign : {1, -1}) {
                const double y = start.y + sign * distance;
                if (y < cell.top() || y + size > cell.bottom()) continue;
                const QRectF candidate(x, y, size, size);
                const bool clear = std::none_of(near.begin(), near.end(), [&](const QRectF& r) {
                    return r.intersects(candidate);
                });
                if (clear) {
                    *box = candidate;
                    bestDistance = distance;
                    break;
                }
            }
        }
    }
    return bestDistance >= 0;
}

void CellLayout::PlaceOctaveMarks() {
    static const QString kUpper = QString::fromUtf8("甲");
    static const QString kLower = QString::fromUtf8("乙");
    int previous = content_.registerBefore;
    std::vector<SignPlace> places = signPlaces_;
    std::sort(places.begin(), places.end(),
              [](const SignPlace& a, const SignPlace& b) { return a.entry < b.entry; });
    for (const SignPlace& place : places) {
        const Entry& entry = entries_[place.entry];
        if (entry.note == kRestNote) continue;
        const int reg = ShakuhachiRegisterOf(entry.note);
        const bool changed = reg != previous && (previous != kNoRegister || reg == kUpperRegister);
        previous = reg;
        if (!changed) continue;
        // Where the usual size finds no free place, a smaller mark may; where
        // none does, it goes beside the sign's top as it always did.
        int pixels = G::kOctaveMarkPixels;
        QRectF box;
        if (!FreePlace(place, pixels + 1, &box)) {
            pixels = G::kSmallOctaveMarkPixels;
            if (!FreePlace(place, pixels + 1, &box)) {
                box =
                    QRectF(place.ink.right() + 2, std::max<double>(G::kMargin, place.ink.top() - 3),
                           pixels + 1, pixels + 1);
            }
        }
        DrawnText mark;
        mark.kind = TextKind::OctaveMark;
        mark.box = box;
        mark.text = reg == kUpperRegister ? kUpper : kLower;
        mark.pixels = pixels;
        mark.colour = kOctaveMarkColour;
        drawing_.texts.push_back(mark);
        occupied_.push_back(box);
    }
}

// The "tr" of a note that carries an ornament, beside its sign where nothing
// else is drawn (after the octave marks, which keep their places).
void CellLayout::PlaceOrnamentMarks() {
    static const QString kMark = QStringLiteral("tr");
    const double size = G::kOrnamentMarkPixels + 1;
    for (const SignPlace& place : signPlaces_) {
        const Entry& entry = entries_[place.entry];
        if (entry.item < 0 || entry.note == kRestNote || !content_.items[entry.item].ornament)
            continue;
        QRectF box;
        if (!FreePlace(place, size, &box)) {
            box = QRectF(place.ink.right() + 1, place.ink.bottom() - size, size, size);
        }
        DrawnText mark;
        mark.kind = TextKind::OrnamentMark;
        mark.box = box;
        mark.text = kMark;
        mark.pixels = G::kOrnamentMarkPixels;
        mark.colour = kOrnamentMarkColour;
        drawing_.texts.push_back(mark);
        occupied_.push_back(box);
    }
}

void CellLayout::AddFrame() {
    const double w = g_.width, h = g_.height;
    if (content_.frame) {
        // Round the whole cell, its measure number inside.
        const QRgb c = kFrameColour;
        drawing_.rects.push_back({QRectF(0, 0, 1, h), c});
        drawing_.rects.push_back({QRectF(0, h - 1, w, 1), c});
        drawing_.rects.push_back({QRectF(w - 1, 0, 1, h), c});
        drawing_.rects.push_back({QRectF(0, 0, w, 1), c});
    }
    if (content_.midLine) {
        drawing_.rects.push_back({QRectF(0, std::floor(h / 2) - 6, w - 1, 1), kMidLineColour});
    }
}

}  // namespace

int CellGeometry::UnderlineRow(double signTop, int size, int level) {
    const double digitBottom = signTop + kDigitBottom * size / kDesignSize;
    return static_cast<int>(std::lround(digitBottom)) + kUnderlineGap +
           (level - 1) * kUnderlineStep;
}

int ShakuhachiRegisterOf(int note) {
    return note >= kFirstUpperRegisterNote ? kUpperRegister : kLowerRegister;
}

CellGeometry MakeCellGeometry(LayoutDirection layout, int width, int height, double scale,
                              int beats) {
    CellGeometry g;
    g.layout = layout;
    g.width = width;
    g.height = height;
    g.scale = scale;
    g.beats = std::clamp(beats, 1, 8);
    g.glyphSize = static_cast<int>(G::kDesignSize * scale);
    g.step = std::max(1, g.Extent() / g.Sixteenths() - 1);
    return g;
}

CellDrawing LayOutCell(const CellGeometry& geometry, const NotationMarks& marks,
                       const CellContent& content) {
    return CellLayout(geometry, marks, content).Run();
}

}  // namespace kotoriba
