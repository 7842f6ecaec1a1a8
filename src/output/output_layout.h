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

enum class PaperChoice { A4, Letter };

// A part of a printed page, in millimetres from the paper's top left corner.
struct PageArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// A printed page: the heading (title block, first page only), the page
// picture of 32 measures and the page number at the foot, inside margins.
struct PrintedPageLayout {
    PageArea heading;
    PageArea score;  // the page picture, its proportions kept, centred across
    PageArea footer;
    double scale = 0;  // millimetres per cell pixel, the same on every page
};

inline constexpr double kPageSideMarginMm = 15;
inline constexpr double kPageTopMarginMm = 12;
inline constexpr double kPageFooterMm = 12;
inline constexpr double kPageHeadingMm = 22;

// The layout of a page of paperWidth x paperHeight millimetres for a page
// picture of pictureWidth x pictureHeight cell pixels; the picture is as
// large as the first page (below its heading) allows, on every page.
PrintedPageLayout LayOutPrintedPage(double paperWidthMm, double paperHeightMm, int pictureWidth,
                                    int pictureHeight, bool firstPage);

}  // namespace kotoriba
