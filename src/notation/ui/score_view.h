#pragma once
// The score view: 64 cells, each one measure of the shown page, drawn into its
// own off-screen picture with the glyphs of the loaded notation table.

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QStaticText>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "controls/picture_slot.h"
#include "notation/notation_tables.h"

class QPainter;

namespace kotoriba {

inline constexpr int kScoreCellCount = 64;  // one page of measures
inline constexpr int kMaxCellItems = 16;
inline constexpr int kMaxNotationTables = 8;
inline constexpr int kCellLyricBytes = 12;

// Cell backgrounds.
inline constexpr QRgb kCellNormalColour = qRgb(223, 223, 127);
inline constexpr QRgb kCellPlayingColour = qRgb(255, 191, 191);
inline constexpr QRgb kCellPrintColour = qRgb(255, 255, 255);

inline constexpr double kStandardScale = 1.0;
inline constexpr double kReducedScale = 0.6666666666666666;

// One symbol of a cell.
struct CellItem {
    std::int32_t position = 0;                  // sixteenths from the start of the measure
    std::int32_t note = 0;                      // 0..127 after the key shift, or kRestNote
    std::int32_t length = 0;                    // sixteenths
    std::array<char, kCellLyricBytes> lyric{};  // Shift_JIS, NUL-terminated; empty when hidden
    bool ornament = false;                      // a "tr" beside the sign
};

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
    // Removes every symbol and paints the cell.
    void ClearCell(int index);

    void PaintCell(int index);
    void PaintAllCells();
    // Copies the surface to the cell's control.
    void ShowCell(int index);
    void ShowAllCells();
    void ShowCellWindow(int index, bool shown);
    // The cell's off-screen picture as last painted.
    const QImage& CellSurface(int index) const;
    // The ink boxes of the glyph pictures (signs, repeats, length marks) drawn
    // by the cell's last paint, in cell pixels.
    std::vector<QRect> InkBoxes(int index) const;
    // The same of the note and rest signs only, one per item drawn.
    std::vector<QRect> SignBoxes(int index) const;

    // The shown page: song measure of cell 0 (from 0) and how many of its
    // cells hold measures. The first cell of each column (columns) or row
    // (rows) shows its measure's number, counted from 1.
    void SetPage(int firstMeasure, int measureCount);
    // The number drawn in the cell, or 0 for none.
    int MeasureNumberShown(int index) const;

    // Device pixels per cell pixel of the surfaces (the window's ratio when the
    // cells were added); export and print draw at 1. Every cell is repainted.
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
    // Numbered notation: a dash for each further beat and the augmentation dot.
    void SetNumberedLengthFlag(int tableIndex, bool on);
    // Shakuhachi: 甲 beside the note that enters the upper register, 乙 where
    // the melody returns (the first note of a page is marked only when upper).
    void SetOctaveMarkFlag(int tableIndex, bool on);
    // Loads the glyph pictures of a table; the set must be unloaded first.
    // Returns false, loading nothing, for an unknown index or a loaded set.
    bool LoadNotation(int tableIndex);
    void UnloadNotation();
    int LoadedNotation() const { return loaded_; }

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
        std::array<QStaticText, kMaxCellItems> lyricTexts;  // decoded once, when added
        std::array<QString, kMaxCellItems> lyrics;
        int itemCount = 0;
        std::vector<QRect> inkBoxes;
        std::vector<QRect> signBoxes;
    };
    struct Table {
        NotationTable ids;
        bool beatRepeat = false;
        bool numberedLengths = false;
        bool octaveMarks = false;
    };
    enum class Blend { And, Darken };
    struct SizedGlyph {
        QImage image;
        QRect ink;  // box of the non-white pixels
        Blend blend = Blend::And;
        QImage device;  // image at ratio_ device pixels per pixel (image itself at 1)
    };
    // Where an item's glyph goes. Along the layout direction (y in columns,
    // x in rows) lo..hi is its ink and reach what it draws after itself.
    struct Sign {
        int item = 0;
        int slot = 0;
        int size = 0;
        int x = 0, y = 0;                // the picture's top left
        int naturalX = 0, naturalY = 0;  // where it stands at full size
        int drop = 0;  // drawn this much lower than its lines, to stay in the cell
        int lo = 0, hi = 0, reach = 0;
        bool fixed = false;  // a quarter or longer keeps its place and size
    };
    bool Valid(int index) const { return index >= 0 && index < CellCount(); }

    std::vector<Cell> cells_;
    std::vector<Table> tables_;
    void ScaleGlyphs();
    int StandardGlyphSize() const;
    const SizedGlyph& Glyph(int slot, int size);
    QImage DeviceGlyph(int slot, const SizedGlyph& glyph) const;
    void LayOutSigns(const Cell& cell, int w, int h, std::vector<Sign>& signs);
    void FitRun(const Cell& cell, int step, int spanLo, int spanHi, std::vector<Sign>& signs, int a,
                int b, bool vertical);
    int DotTail(int length, int size) const;
    int RhythmLineX(int w) const;
    void DrawNumberedLength(QPainter& painter, const CellItem& item, const Sign& sign, int hStep,
                            bool beatRepeat);
    void DrawOctaveMark(QPainter& painter, const Sign& sign, bool upper, int w,
                        const QRect& markBox);
    int RegisterBefore(int index) const;

    std::vector<QImage> glyphs_;       // the loaded set, one 30 x 30 picture per slot
    std::vector<QImage> sharpGlyphs_;  // the same at 60 x 60 where they exist, for ratio 2
    qreal ratio_ = 1;
    // Each slot at every size up to 30 that was drawn (the display size,
    // smaller ones for crowded signs), made once.
    std::vector<std::array<SizedGlyph, 31>> sized_;
    std::vector<Sign> signs_;  // reused by every paint
    int loaded_ = -1;
    double scale_ = kStandardScale;
    LayoutDirection layout_ = LayoutDirection::Vertical;
    RhythmLineStyle rhythmLine_ = RhythmLineStyle::RightEdge;
    int lastTinted_ = -1;
    int pageFirstMeasure_ = 0;
    int pageMeasureCount_ = 0;
};

// The measure that a tick (96 per quarter, from the song start) falls in.
int MeasureOfTick(long long tick, int beatsPerMeasure);

}  // namespace kotoriba
