/*
 * Computes where the measures' cells go in a saved picture and on printed pages, and how a page's
 * picture sits on the paper. A grid is made first, and the matching place function then turns a
 * measure's index into the top-left corner of its cell, relying on that grid's sizes. The vertical
 * layout fills columns from top to bottom, starting at the right; the other fills rows from left
 * to right, starting at the top.
 */
#include "output/output_layout.h"

#include <algorithm>

namespace kotoriba {
namespace {

constexpr int kExportCellsAcross = 8;  // measures a column (vertical) or a row
constexpr int kPrintCellsAcross = 4;   // measures a column (vertical) or a row of a page
constexpr int kPrintCellsAlong = 8;

// Rounds up, so 9 measures at 8 a column need (9 + 7) / 8 = 2 columns; a negative value counts as
// 0.
int CeilDiv(int value, int divisor) { return (std::max(0, value) + divisor - 1) / divisor; }

OutputGrid MakeGrid(LayoutDirection layout, int columns, int rows, int cellWidth, int cellHeight,
                    int margin) {
    OutputGrid grid;
    grid.layout = layout;
    grid.columns = columns;
    grid.rows = rows;
    grid.cellWidth = cellWidth;
    grid.cellHeight = cellHeight;
    // Every cell brings one gap with it; the margin adds the one still missing at the far edge.
    grid.width = (cellWidth + kCellGap) * columns + margin;
    grid.height = (cellHeight + kCellGap) * rows + margin;
    return grid;
}

}  // namespace

OutputGrid ExportGrid(LayoutDirection layout, int measureCount, int cellWidth, int cellHeight) {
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
        // Columns are counted from the right edge. With 2 columns, measure 9 is in column 1, row
        // 1, and its x comes out as exactly kCellGap, the left margin.
        return {grid.width - stepX * (column + 1), kCellGap + stepY * row};
    }
    const int row = measure / kExportCellsAcross;
    const int column = measure % kExportCellsAcross;
    return {kCellGap + stepX * column, kCellGap + stepY * row};
}

// The grid is always that of a full page, however few measures the page holds, so pages with equal
// cells have pictures of equal size.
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
        // k counts from 0 within the page: k = 5 lands in column 1, row 1.
        return {page.width - stepX * (column + 1), stepY * row};
    }
    const int row = k / kPrintCellsAcross;
    const int column = k % kPrintCellsAcross;
    // Here x starts at 0 as well, so the margin counted in the page's width is left over at the
    // right.
    return {stepX * column, stepY * row};
}

int PrintPageCount(int measureCount) {
    // A song without measures still gets one page.
    return std::max(1, CeilDiv(measureCount, kMeasuresPerPrintPage));
}

PrintedPageLayout LayOutPrintedPage(double paperWidthMm, double paperHeightMm, int pictureWidth,
                                    int pictureHeight, bool firstPage) {
    PrintedPageLayout page;
    const double width = std::max(0.0, paperWidthMm - 2 * kPageSideMarginMm);
    const double bottom = paperHeightMm - kPageFooterMm;
    page.footer = {kPageSideMarginMm, bottom, width, kPageFooterMm};
    page.heading = {kPageSideMarginMm, kPageTopMarginMm, width, firstPage ? kPageHeadingMm : 0};
    const double firstTop = kPageTopMarginMm + kPageHeadingMm;
    // Measured below the heading even for later pages, which have none, so the score keeps one
    // scale throughout; later pages only start higher.
    const double room = std::max(0.0, bottom - firstTop);
    // Footer and heading are already set here; only the score's scale and place keep their
    // defaults.
    if (pictureWidth <= 0 || pictureHeight <= 0) return page;
    // The tighter direction decides, which keeps the proportions. With 180 by 240 mm free, a 900
    // by 1600 picture gets min(0.2, 0.15) = 0.15, is 135 mm wide and is moved in by 22.5 mm to sit
    // centred.
    page.scale = std::min(width / pictureWidth, room / pictureHeight);
    const double scoreWidth = page.scale * pictureWidth;
    page.score = {kPageSideMarginMm + (width - scoreWidth) / 2,
                  firstPage ? firstTop : kPageTopMarginMm, scoreWidth, page.scale * pictureHeight};
    return page;
}

}  // namespace kotoriba
