#pragma once
// The measures of a score cell's drawing, in cell pixels: where a measure's
// signs, rhythm lines, underlines, lyrics and number go. The layout, the
// painting and the tests all take them from here.

#include "notation/notation_tables.h"

namespace kotoriba {

struct CellGeometry {
    // The square a sign is designed in, and its side at the standard size.
    static constexpr int kDesignSize = 30;
    // No ink nearer the cell's edges than this.
    static constexpr int kMargin = 2;
    // Clear pixels between the ink of neighbouring signs, and where a beat
    // ends in numbered notation.
    static constexpr int kSignGap = 2;
    static constexpr int kBeatGap = 6;
    // The bottom rows that keep the measure number clear of the signs.
    static constexpr int kNumberBand = 12;
    static constexpr int kNumberPixels = 10;
    static constexpr int kNumberWidth = 24;
    // A half or whole note sits this far below the beat it starts on (columns).
    static constexpr int kLongNoteDrop = 30;

    // Rhythm lines beside the signs of a column, from the top of the sign's
    // square in design units: on the beat they start lower than off it.
    static constexpr int kLineStartOnBeat = 10;
    static constexpr int kLineStartOffBeat = 6;
    static constexpr int kLineEnd = 24;
    static constexpr int kSecondLineEnd = 18;
    // The sixteenth's second line, this many pixels beside the first.
    static constexpr int kSecondLineOffset = 5;
    static constexpr int kTwoLineSecondLineOffset = 3;

    // Numerals (design units of the sign's square): the digit's ink.
    static constexpr double kDigitTop = 9.5;
    static constexpr double kDigitBottom = 23.5;
    static constexpr double kDigitMiddle = 16;
    static constexpr double kDigitCentre = 17;
    // Underlines: the first this far below the digit, the second a step lower.
    static constexpr int kUnderlineGap = 2;
    static constexpr int kUnderlineStep = 3;
    // A dash (a further beat of a numeral) is this long at the standard size.
    static constexpr int kDashLength = 10;

    // Lyrics: the font's pixel size, in one line and in two.
    static constexpr int kLyricPixels = 10;
    static constexpr int kTwoLineLyricPixels = 9;
    static constexpr int kLyricStripWidth = 20;   // columns: left of the signs
    static constexpr int kLyricStripHeight = 20;  // rows: above the signs
    static constexpr int kTwoLineLyricStrip = 9;
    static constexpr int kOctaveMarkPixels = 9;
    static constexpr int kOrnamentMarkPixels = 9;     // the "tr" of an ornament
    static constexpr int kSmallestLyricPixels = 6;    // a long syllable shrinks so far to fit
    static constexpr int kSmallOctaveMarkPixels = 7;  // where a crowded column has no room

    // Sign sizes: a measure split into two lines draws its signs at most
    // this big; no sign is drawn smaller than the minimum.
    static constexpr int kTwoLineGlyphSize = 24;
    static constexpr int kTwoRowGlyphSize = 20;
    static constexpr int kMinGlyphSize = 14;
    // The signs of a column in two lines are drawn this much narrower.
    static constexpr double kTwoLineSqueeze = 11.0 / 12.0;

    LayoutDirection layout = LayoutDirection::Vertical;
    int width = 0;
    int height = 0;
    double scale = 1.0;
    int beats = 4;       // quarter beats in the measure
    int glyphSize = 30;  // a sign's square: trunc(30 x scale)
    // Pixels a sixteenth along a one-line measure: the measure fills its
    // cell whatever its beats (9 in a 4/4 column, 7 in a 4/4 row).
    int step = 9;

    bool Vertical() const { return layout == LayoutDirection::Vertical; }
    int Sixteenths() const { return 4 * beats; }
    // The cell's length along its line, and the span the signs' ink may take.
    int Extent() const { return Vertical() ? height : width; }
    int LineStart() const { return kMargin; }
    int LineEnd() const { return Vertical() ? height - kNumberBand : width - kMargin; }
    // Columns: how far a sign's square starts above its position.
    int StartOffset() const { return static_cast<int>(scale * ((kDesignSize - step) / 3)); }
    // Rows: the top of a sign's square in a one-line measure.
    int RowSignTop() const { return height / 2 - 15; }
    // Rows: the pixel row of a numeral's underline (level 1 or 2) below the
    // sign square that starts at signTop and is size pixels high.
    static int UnderlineRow(double signTop, int size, int level);
};

CellGeometry MakeCellGeometry(LayoutDirection layout, int width, int height, double scale,
                              int beats);

}  // namespace kotoriba
