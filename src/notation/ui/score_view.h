#pragma once
// The score view: 64 cells, each one measure of the shown page, drawn into its
// own off-screen picture with the signs of the loaded notation table. The
// same cells paint themselves as vectors onto a printed page or an SVG.

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSizeF>
#include <QStaticText>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "controls/picture_slot.h"
#include "notation/notation_tables.h"
#include "notation/ui/cell_drawing.h"
#include "notation/ui/cell_geometry.h"
#include "notation/ui/cell_layout.h"
#include "notation/ui/cell_painter.h"

class QPainter;

namespace kotoriba {

inline constexpr int kScoreCellCount = 64;  // one page of measures
inline constexpr int kMaxCellItems = 16;
inline constexpr int kMaxNotationTables = 8;

// Cell backgrounds.
inline constexpr QRgb kCellNormalColour = qRgb(223, 223, 127);
inline constexpr QRgb kCellPlayingColour = qRgb(255, 191, 191);
inline constexpr QRgb kCellPrintColour = qRgb(255, 255, 255);
// The edit cursor's frame.
inline constexpr QRgb kCursorColour = qRgb(0, 90, 210);

inline constexpr double kStandardScale = 1.0;
inline constexpr double kReducedScale = 0.6666666666666666;

// The rectangle of cell index in the layout (main-window client pixels).
PixelRect CellRectFor(LayoutDirection layout, int index);

class ScoreView {
  public:
    ScoreView();
    ~ScoreView();
    ScoreView(const ScoreView&) = delete;
    ScoreView& operator=(const ScoreView&) = delete;

    // Attaches control at rect as the next cell (at most 64), normal colour, no
    // items, and paints it. A release on the cell repaints every surface.
    // Returns the cell index, or -1 when the view is full.
    int AddCell(OffscreenControl& control, const PixelRect& rect);
    int CellCount() const { return static_cast<int>(cells_.size()); }
    void MoveCell(int index, const PixelRect& rect);
    PixelRect CellRect(int index) const;

    void SetCellColour(int index, QRgb colour);
    QRgb CellColour(int index) const;
    // A grey frame and a light half-height line, for printed pages.
    void SetFrameFlag(int index, bool on);
    void SetMidLineFlag(int index, bool on);

    // Appends a symbol; a cell holds at most 16 (measures of up to four beats
    // always fit), later ones are dropped. lyric (Shift_JIS) is cut to whole
    // characters within 11 bytes.
    void AddItem(int index, int note, std::string_view lyric, int position, int length,
                 bool ornament = false);
    std::vector<CellItem> Items(int index) const;
    // A note that began before the cell's measure and still sounds for length
    // sixteenths at its start: numbered notation goes on with its dashes.
    void SetHeldInto(int index, int note, int length);
    HeldNote HeldInto(int index) const;
    // Removes every symbol (and a held note) and paints the cell.
    void ClearCell(int index);

    void PaintCell(int index);
    void PaintAllCells();
    // Paints the cell as vectors and text onto painter, in cell pixels from
    // (0, 0); its background too unless it is white on white paper.
    enum class Ground { Painted, WhitePaper };
    void PaintCellOn(QPainter& painter, int index, GlyphText text, Ground ground = Ground::Painted);
    // Copies the surface to the cell's control.
    void ShowCell(int index);
    void ShowAllCells();
    void ShowCellWindow(int index, bool shown);
    // The cell's off-screen picture as last painted.
    const QImage& CellSurface(int index) const;
    // What the cell's last paint drew, in cell pixels, and its measures.
    const CellDrawing& Drawing(int index) const;
    CellGeometry Geometry(int index) const;
    // The ink boxes of the glyph pictures (signs, repeats, length marks) drawn
    // by the cell's last paint, in cell pixels.
    std::vector<QRect> InkBoxes(int index) const;
    // The same of the note and rest signs only, one per sign drawn.
    std::vector<QRect> SignBoxes(int index) const;

    // The shown page: song measure of cell 0 (from 0) and how many of its
    // cells hold measures. The first cell of each line of measuresPerLine
    // cells (a column of 4 or a row of 8 when 0) shows its measure's number,
    // counted from 1.
    void SetPage(int firstMeasure, int measureCount, int measuresPerLine = 0);
    // The number drawn in the cell, or 0 for none.
    int MeasureNumberShown(int index) const;
    // Quarter beats in a measure (1..8): the cell's length stands for them.
    void SetMeasureBeats(int beats);
    int MeasureBeats() const { return beats_; }

    // Device pixels per cell pixel of the surfaces (the window's ratio when the
    // cells were added); export and print draw at their own. Every cell is
    // repainted.
    void SetPictureRatio(qreal ratio);
    qreal PictureRatio() const { return ratio_; }

    void SetScale(double scale);
    double Scale() const { return scale_; }
    void SetLayoutDirection(LayoutDirection layout);
    LayoutDirection Layout() const { return layout_; }
    void SetRhythmLineStyle(RhythmLineStyle style);

    // Appends a copy of table with its beat-repeat flag clear; returns its index
    // or -1 when eight tables are held.
    int AddNotationTable(const NotationTable& table);
    void SetBeatRepeatFlag(int tableIndex, bool on);
    // Numbered notation: a dash for each further beat, the augmentation dot,
    // underlines joined within a beat, ties over the bar line.
    void SetNumberedLengthFlag(int tableIndex, bool on);
    // Shakuhachi: 甲 beside the note that enters the upper register, 乙 where
    // the melody returns (the first note of a page is marked only when upper).
    void SetOctaveMarkFlag(int tableIndex, bool on);
    // Loads a table's signs; the set must be unloaded first. Returns false,
    // loading nothing, for an unknown index or a loaded set.
    bool LoadNotation(int tableIndex);
    void UnloadNotation();
    int LoadedNotation() const { return loaded_; }

    // The edit cursor: a frame around the sign of the item at position
    // (sixteenths from the measure's start) of cell index, drawn on the
    // window's pictures only (never on an export or a print); a dashed one
    // beside it for a triplet's third note, which has no sign of its own.
    // The two cells concerned are repainted.
    void SetCursor(int index, int position, bool third = false);
    void ClearCursor();
    int CursorCell() const { return cursor_.cell; }
    // The position of the item whose sign or lyric lies nearest point (cell
    // pixels), or -1 for a cell without items.
    int PositionAt(int index, QPointF point) const;
    // The box (cell pixels) of the sign of the item at position; empty for none.
    QRectF SignBox(int index, int position) const;
    // Where the item at position has (or would have) its lyric, cell pixels.
    QRectF LyricBox(int index, int position) const;

    // Playback tint, for measures counted from the song start: the cell of the
    // playing measure turns pink and the previous one back to normal, when
    // they are on the shown page. Cells are repainted and shown only on change.
    void TintPlayingMeasure(int measure, int firstMeasure);
    // Forgets the tinted measure (playback start).
    void ResetPlaybackTint() { lastTinted_ = -1; }
    int LastTintedMeasure() const { return lastTinted_; }
    // Every cell back to the normal colour, painted and shown (playback end).
    void ClearAllTints();

  private:
    struct Cell {
        PictureSlot slot;
        PixelRect rect;
        QRgb background = kCellNormalColour;
        bool frame = false;
        bool midLine = false;
        std::array<CellItem, kMaxCellItems> items{};
        // Decoded once, when added; prepared at the lyric sizes on first use.
        std::array<QString, kMaxCellItems> lyrics;
        std::array<QStaticText, kMaxCellItems> lyricTexts;
        std::array<QStaticText, kMaxCellItems> smallLyricTexts;
        std::array<int, kMaxCellItems> smallLyricPixels{};  // the size each was made at
        std::array<QSizeF, kMaxCellItems> lyricSizes;
        int itemCount = 0;
        HeldNote held;
        CellDrawing drawing;
        InkReport ink;
    };
    struct Table {
        NotationTable ids;
        bool beatRepeat = false;
        bool numberedLengths = false;
        bool octaveMarks = false;
    };
    bool Valid(int index) const { return index >= 0 && index < CellCount(); }
    int ItemAtPosition(int index, int position) const;
    void PaintCursor(int index);
    void LayOut(int index);
    NotationMarks Marks() const;
    int RegisterBefore(int index) const;
    const QStaticText& LyricText(Cell& cell, int item, int pixels);

    std::vector<Cell> cells_;
    std::vector<Table> tables_;
    GlyphCache glyphs_;
    qreal ratio_ = 1;
    int loaded_ = -1;
    double scale_ = kStandardScale;
    LayoutDirection layout_ = LayoutDirection::Vertical;
    RhythmLineStyle rhythmLine_ = RhythmLineStyle::RightEdge;
    int beats_ = 4;
    int lastTinted_ = -1;
    struct Cursor {
        int cell = -1;
        int position = 0;
        bool third = false;
    } cursor_;
    int pageFirstMeasure_ = 0;
    int pageMeasureCount_ = 0;
    int measuresPerLine_ = 0;
};

// The measure that a tick (96 per quarter, from the song start) falls in.
int MeasureOfTick(long long tick, int beatsPerMeasure);

}  // namespace kotoriba
