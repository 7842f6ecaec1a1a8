#pragma once
// Where the measures go in a saved picture and on a printed page, and how a
// page picture is scaled onto the paper. Measures are cell pictures of one
// size placed 2 pixels apart: the shakuhachi layouts fill columns of measures
// from the right, the others rows from the top.

#include "notation/notation_tables.h"

namespace kotoriba {

inline constexpr int kMeasuresPerPrintPage = 32;
inline constexpr int kExportBatchMeasures = 64;  // one page of the score view
inline constexpr int kCellGap = 2;               // pixels between cells and around the picture
inline constexpr double kPrintFill = 0.8;        // the share of the paper a page picture may take

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A grid of cells and the picture that holds it.
struct OutputGrid {
    LayoutDirection layout = LayoutDirection::Vertical;
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int width = 0;  // picture pixels
    int height = 0;
};

// The saved picture of measureCount measures of cellWidth x cellHeight: 8
// measures a column (vertical) or a row (horizontal), as many columns or rows
// as needed, in a 2-pixel margin.
OutputGrid ExportGrid(LayoutDirection layout, int measureCount, int cellWidth, int cellHeight);
// The top left corner of measure m in the saved picture.
PixelPoint ExportPlace(const OutputGrid& grid, int measure);

// A printed page of 32 measures: 8 columns of 4 (vertical) or 8 rows of 4.
OutputGrid PrintPageGrid(LayoutDirection layout, int cellWidth, int cellHeight);
// The top left corner of the page's k-th measure (0..31) in the page picture.
PixelPoint PrintPlace(const OutputGrid& page, int k);
// Pages for measureCount measures; a song without measures prints one empty page.
int PrintPageCount(int measureCount);

// The paper and the printer's resolution, as the printer settings give them.
struct PaperSettings {
    int paperWidth = 0;   // tenths of a millimetre
    int paperLength = 0;  // tenths of a millimetre
    int resolutionX = 0;  // dots per inch
    int resolutionY = 0;
};

// How a page picture lands on the paper: scale and top-left margin in printer pixels.
struct PrintPlacement {
    double scale = 1.0;
    int marginX = 0;
    int marginY = 0;
};

struct PrinterRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const PrinterRect&, const PrinterRect&) = default;
};

// A picture of pictureWidth x pictureHeight keeps its proportions, takes at
// most fill of the paper in each direction and starts at the margin of half
// the rest (it is not centred). A picture of width 0 is printed 1:1 from the
// paper corner.
PrintPlacement PlaceOnPaper(const PaperSettings& paper, int pictureWidth, int pictureHeight,
                            double fill);
// The printer pixels of a picture rectangle, each corner truncated.
PrinterRect PrinterRectOf(const PrintPlacement& placement, int x, int y, int width, int height);

}  // namespace kotoriba
