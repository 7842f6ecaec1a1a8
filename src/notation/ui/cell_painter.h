#pragma once
// Painting a cell's drawing: onto the cell's picture, device pixel by device
// pixel from glyph pictures made once per size, or onto any painter as
// vectors and text (a printed page, a PDF, an SVG).

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QStaticText>
#include <functional>
#include <vector>

#include "notation/notation_tables.h"
#include "notation/ui/cell_drawing.h"
#include "notation/ui/glyph_painter.h"

class QPainter;

namespace kotoriba {

// The fonts of a cell's texts, by their pixel size.
QFont CellTextFont(TextKind kind, int pixels);

// Glyph pictures at the sizes a view draws them, made on first use.
class GlyphCache {
  public:
    struct Picture {
        QImage image;       // black on white; taller than its square when dots are dropped
        QRect ink;          // the non-white pixels
        bool flat = false;  // the grey square: AND-ed, not multiplied
    };
    const Picture& Get(GlyphId id, int width, int height, double lowDotDrop);
    void Clear() { pictures_.clear(); }

  private:
    QHash<quint64, Picture> pictures_;
};

// Where a picture's glyphs went, in cell pixels (for tests and tools).
struct InkReport {
    std::vector<QRect> glyphs;  // every glyph's ink
    std::vector<QRect> signs;   // the note and rest signs only
};

struct PictureTarget {
    QImage* surface = nullptr;  // device pixels, ratio per cell pixel
    qreal ratio = 1;
    QRgb background = 0;
};

// The prepared text of a lyric at a pixel size.
using LyricText = std::function<const QStaticText&(int item, int pixels)>;

void PaintCellPicture(const PictureTarget& target, const CellDrawing& drawing,
                      const NotationTable& ids, GlyphCache& cache, const LyricText& lyric,
                      InkReport* report);

// Paints drawing onto painter in cell pixels (the painter's transform maps
// them onto the page); lyric gives a lyric's text.
void PaintCellVector(QPainter& painter, const CellDrawing& drawing, const NotationTable& ids,
                     GlyphText text, const std::function<QString(int item)>& lyric);

}  // namespace kotoriba
