#pragma once
// The layout of one score cell: where its notes' signs, rhythm lines or
// underlines, dashes, dots, ties, lyrics, octave marks and the "tr" of an
// ornament go. A measure keeps
// its signs where its beats put them while they fit; crowded signs are
// pushed apart, then drawn smaller, then the measure takes two lines, and
// only then do they shrink further. No two signs' ink ever touch.

#include <QSizeF>
#include <array>
#include <cstdint>
#include <span>

#include "notation/notation_tables.h"
#include "notation/ui/cell_drawing.h"
#include "notation/ui/cell_geometry.h"

namespace kotoriba {

inline constexpr int kCellLyricBytes = 12;

// One symbol of a cell.
struct CellItem {
    std::int32_t position = 0;                  // sixteenths from the start of the measure
    std::int32_t note = 0;                      // 0..127 after the key shift, or kRestNote
    std::int32_t length = 0;                    // sixteenths
    std::array<char, kCellLyricBytes> lyric{};  // Shift_JIS, NUL-terminated; empty when hidden
    bool ornament = false;                      // a trill, roll or turn: "tr" beside the sign
};

// A note (or rest) that began in an earlier measure and still sounds for
// length sixteenths at the start of this one; length 0 for none.
struct HeldNote {
    int note = kRestNote;
    int length = 0;
};

// What the loaded notation table draws besides its signs.
struct NotationMarks {
    const NotationTable* ids = nullptr;  // slot -> glyph id
    bool beatRepeat = false;             // a repeat sign on each further beat
    bool numberedLengths = false;        // dashes, dots, underlines, ties
    bool octaveMarks = false;            // 甲 and 乙 where the register changes
    RhythmLineStyle rhythmLine = RhythmLineStyle::RightEdge;
};

// The shakuhachi registers for the octave marks; kNoRegister before any note.
inline constexpr int kNoRegister = -1;
int ShakuhachiRegisterOf(int note);

struct CellContent {
    std::span<const CellItem> items;
    std::span<const QSizeF> lyricSizes;  // per item, at CellGeometry::kLyricPixels
    HeldNote held;
    int registerBefore = kNoRegister;  // of the last note before this cell
    int measureNumber = 0;             // drawn when above 0
    bool frame = false;                // printed pages: a grey frame
    bool midLine = false;              // ... and a light half-height line
};

CellDrawing LayOutCell(const CellGeometry& geometry, const NotationMarks& marks,
                       const CellContent& content);

// Colours of what a cell draws besides its black ink.
inline constexpr QRgb kLyricColour = qRgb(0, 80, 0);
inline constexpr QRgb kOctaveMarkColour = qRgb(160, 0, 0);
inline constexpr QRgb kOrnamentMarkColour = qRgb(0, 0, 160);
inline constexpr QRgb kMeasureNumberColour = qRgb(64, 64, 128);
inline constexpr QRgb kFrameColour = qRgb(127, 127, 127);
inline constexpr QRgb kMidLineColour = qRgb(191, 191, 191);

}  // namespace kotoriba
