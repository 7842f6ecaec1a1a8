/*
 * Computes where measure pictures go in a saved picture or on a printed page, and how the page
 * picture scales to the paper. A grid function fixes the picture's size first, and the matching
 * place function then turns a measure's index into a pixel position using that same grid. For
 * printing, PlaceOnPaper gives a scale and margins, which PrinterRectOf applies to rectangles of
 * the page picture.
 */
#include "output/output_layout.h"

#include <algorithm>

namespace kotoriba {
namespace {

constexpr int kExportCellsAcross = 8;  // measures a column (vertical) or a row
// Times kPrintCellsAlong this must equal kMeasuresPerPrintPage (4 * 8 = 32), or the page count and
// the grid would disagree.
constexpr int kPrintCellsAcross = 4;   // measures a column (vertical) or a row of a page
constexpr int kPrintCellsAlong = 8;
constexpr double kTenthsMmPerInch = 254.0;

// Rounds up and treats negative values as 0: 33 measures at 32 a page give 64 / 32 = 2.
int CeilDiv(int value, int divisor) { return (std::max(0, value) + divisor - 1) / divisor; }

OutputGrid MakeGrid(LayoutDirection layout, int columns, int rows, int cellWidth, int cellHeight,
                    int margin) {
    OutputGrid grid;
    grid.layout = layout;
    grid.columns = columns;
    grid.rows = rows;
    grid.cellWidth = cellWidth;
    grid.cellHeight = cellHeight;
    // Each cell brings one gap with it, so margin adds only the one still needed at the far edge:
    // 3 columns of 100 pixels give 102 * 3 + 2 = 308.
    grid.width = (cellWidth + kCellGap) * columns + margin;
    grid.height = (cellHeight + kCellGap) * rows + margin;
    return grid;
}

}  // namespace

OutputGrid ExportGrid(LayoutDirection layout, int measureCount, int cellWidth, int cellHeight) {
    // Without measures this is 0, and the picture is only the margin wide or high.
    const int along = CeilDiv(measureCount, kExportCellsAcross);
    if (layout == LayoutDirection::Vertical) {
        return MakeGrid(layout, along, kExportCellsAcross, cellWidth, cellHeight, kCellGap);
    }
    return MakeGrid(layout, kExportCellsAcross, along, cellWidth, cellHeight, kCellGap);
}

PixelPoint ExportPlace(const OutputGrid& grid, int measure) {
    const int stepX = grid.cellWidth + kCellGap;
    const int stepY = grid.cellHeight + kCellGap;
    if (grid.layout == LayoutDirection::Vertical) {
        const int column = measure / kExportCellsAcross;
        const int row = measure % kExportCellsAcross;
        // Columns run from the right edge. With width 308 and cells 100 wide, measure 0 is at x =
        // 206 and measure 10 (column 1, row 2) at x = 104.
        return {grid.width - stepX * (column + 1), kCellGap + stepY * row};
    }
    const int row = measure / kExportCellsAcross;
    const int column = measure % kExportCellsAcross;
    return {kCellGap + stepX * column, kCellGap + stepY * row};
}

OutputGrid PrintPageGrid(LayoutDirection layout, int cellWidth, int cellHeight) {
    if (layout == LayoutDirection::Vertical) {
        return MakeGrid(layout, kPrintCellsAlong, kPrintCellsAcross, cellWidth, cellHeight,
                        kCellGap);
    }
    return MakeGrid(layout, kPrintCellsAcross, kPrintCellsAlong, cellWidth, cellHeight, kCellGap);
}

// Unlike the saved picture, a page has no margin row above its first cells.
PixelPoint PrintPlace(const OutputGrid& page, int k) {
    const int stepX = page.cellWidth + kCellGap;
    const int stepY = page.cellHeight + kCellGap;
    if (page.layout == LayoutDirection::Vertical) {
        const int column = k / kPrintCellsAcross;
        const int row = k % kPrintCellsAcross;
        // Only y starts at 0 here; x keeps the gap at the right edge because it is counted back
        // from page.width.
        return {page.width - stepX * (column + 1), stepY * row};
    }
    const int row = k / kPrintCellsAcross;
    const int column = k % kPrintCellsAcross;
    return {stepX * column, stepY * row};
}

int PrintPageCount(int measureCount) {
    return std::max(1, CeilDiv(measureCount, kMeasuresPerPrintPage));
}

PrintPlacement PlaceOnPaper(const PaperSettings& paper, int pictureWidth, int pictureHeight,
                            double fill) {
    // Avoids a division by zero below; the default placement has scale 1 and no margins.
    if (pictureWidth == 0 || pictureHeight == 0) return {};
    const double paperPixelsX = paper.paperWidth / kTenthsMmPerInch * paper.resolutionX;
    const double paperPixelsY = paper.paperLength / kTenthsMmPerInch * paper.resolutionY;
    PrintPlacement placement;
    // The tighter direction wins. On paper of 3000 x 3000 printer pixels with fill 0.75, a 1000 x
    // 2000 picture could scale by 2.25 across but only 1.125 down, so 1.125 is used; both margins
    // are 3000 * 0.25 * 0.5 = 375.
    placement.scale =
        std::min(paperPixelsY * fill / pictureHeight, paperPixelsX * fill / pictureWidth);
    placement.marginX = static_cast<int>(paperPixelsX * (1.0 - fill) * 0.5);
    placement.marginY = static_cast<int>(paperPixelsY * (1.0 - fill) * 0.5);
    return placement;
}

PrinterRect PrinterRectOf(const PrintPlacement& placement, int x, int y, int width, int height) {
    const double s = placement.scale;
    // Right and bottom are scaled from the far corner, not from a scaled size, so neighbouring
    // rectangles share an edge. With margin 10 and scale 1.5, x = 0 with width 5 ends at 17, where
    // x = 5 begins.
    return {static_cast<int>(placement.marginX + s * x),
            static_cast<int>(placement.marginY + s * y),
            static_cast<int>(placement.marginX + s * (x + width)),
            static_cast<int>(placement.marginY + s * (y + height))};
}

}  // namespace kotoriba
