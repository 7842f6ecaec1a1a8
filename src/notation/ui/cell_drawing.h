#pragma once
// What a score cell draws, laid out in cell pixels and not yet painted: the
// same drawing goes onto the cell's picture (in pixels) and onto a printed
// page or an SVG (as vectors).

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <vector>

namespace kotoriba {

enum class GlyphRole { Sign, Repeat, LengthMark };

struct DrawnGlyph {
    int slot = 0;           // of the loaded notation table
    QRectF box;             // the sign's design square mapped onto the cell
    double lowDotDrop = 0;  // design units the octave dots below a numeral go down
    GlyphRole role = GlyphRole::Sign;
    int item = -1;  // the cell item it draws, -1 for a note held from before
};

// A filled rectangle: rhythm lines, underlines, dashes, frame and mid-line.
struct DrawnRect {
    QRectF rect;
    QRgb colour = 0xFF000000;
};

// A filled circle: the augmentation dot.
struct DrawnDot {
    QPointF centre;
    double diameter = 0;
};

// A tie: a flat arc from one point to another, its middle rise pixels above.
struct DrawnTie {
    QPointF from;
    QPointF to;
    double rise = 0;
};

enum class TextKind { Lyric, OctaveMark, MeasureNumber, OrnamentMark };

struct DrawnText {
    TextKind kind = TextKind::Lyric;
    QRectF box;  // the text is centred in it (a measure number: left, centred vertically)
    QString text;
    int pixels = 10;  // the font's pixel size
    QRgb colour = 0xFF000000;
    int item = -1;  // the lyric's item
};

struct CellDrawing {
    std::vector<DrawnGlyph> glyphs;
    std::vector<DrawnRect> rects;
    std::vector<DrawnDot> dots;
    std::vector<DrawnTie> ties;
    std::vector<DrawnText> texts;
    int lines = 1;  // a crowded measure takes two lines
};

}  // namespace kotoriba
