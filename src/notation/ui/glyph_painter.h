#pragma once
// The signs of the notation tables, drawn rather than pasted: every glyph id
// is a handful of font characters (IPA Mincho and Gothic) and strokes in a
// 30 x 30 design square, painted at any size onto any painter. The screen and
// the pictures take it as pixels (RenderGlyph), the printed page and SVG as
// vectors (PaintGlyph).

#include <QImage>
#include <QRectF>

#include "notation/notation_tables.h"

class QPainter;

namespace kotoriba {

// The side of the square every sign is designed in.
inline constexpr int kGlyphDesignSize = 30;

// How the font characters of a sign reach a painter: as real text (a PDF
// embeds the font once and keeps the signs small) or as outlines (an SVG
// then looks the same without the fonts).
enum class GlyphText { AsText, AsPaths };

// True when the painter has a drawing of id.
bool HasGlyphDrawing(GlyphId id);

// The ink of id in design units. lowDotDrop moves the octave dots below a
// numeral down by that many units (room for underlines between).
QRectF GlyphInk(GlyphId id, qreal lowDotDrop = 0);

// Paints id with its design square mapped onto box (any width and height):
// black, the grey square in its grey. Nothing for an id without a drawing.
// The painter's pen and brush are left as the sign's last part set them.
void PaintGlyph(QPainter& painter, GlyphId id, const QRectF& box, GlyphText text,
                qreal lowDotDrop = 0);

// A picture of id, its design square width x height pixels, black ink on
// white (Format_RGB32), taller by the rows that dots dropped below the square
// need: its ink box lands on whole pixels and no stroke is thinner than about
// a pixel, so that small signs stay crisp and legible.
QImage RenderGlyph(GlyphId id, int width, int height, qreal lowDotDrop = 0);

}  // namespace kotoriba
