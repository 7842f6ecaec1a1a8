/*
 * Checks the arithmetic that places equal cells, one per measure, in a saved picture and on a
 * printed page, without drawing anything. A grid is built first from a direction and a cell size,
 * then a measure's index is turned into a pixel position on it. The page layout finally fits a
 * whole grid picture between the paper's margins, in millimetres. The grid sizes follow from a
 * step of cell size plus 2 pixels, so a change to the gap or to a cell size shifts the expected
 * numbers throughout.
 */
#include "output/output_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kotoriba {
namespace {

constexpr int kVerticalW = 60, kVerticalH = 160;      // shakuhachi cells
constexpr int kHorizontalW = 128, kHorizontalH = 76;  // shinobue and taishogoto cells

// Vertical layouts fill eight rows before adding a column, horizontal ones eight columns before
// adding a row, so 9 measures need a second column or row. A side measures 2 + count * (cell + 2):
// two 60-pixel columns give 2 + 2 * 62 = 126. Zero measures leave no column, so the width shrinks
// to 2 while the height stays at 2 + 8 * 162 = 1298.
TEST(OutputLayoutTest, TheSavedPictureHoldsColumnsOrRowsOfEight) {
    struct Case {
        const char* name;
        LayoutDirection layout;
        int measures;
        int columns, rows, width, height;
    };
    const Case cases[] = {
        {"Kinko, 9 measures", LayoutDirection::Vertical, 9, 2, 8, 126, 1298},
        {"Shinobue, 9 measures", LayoutDirection::Horizontal, 9, 8, 2, 1042, 158},
        {"Kinko, 64 measures", LayoutDirection::Vertical, 64, 8, 8, 498, 1298},
        {"Shinobue, 256 measures", LayoutDirection::Horizontal, 256, 8, 32, 1042, 2498},
        {"no measures", LayoutDirection::Vertical, 0, 0, 8, 2, 1298},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vertical = c.layout == LayoutDirection::Vertical;
        const OutputGrid grid =
            ExportGrid(c.layout, c.measures, vertical ? kVerticalW : kHorizontalW,
                       vertical ? kVerticalH : kHorizontalH);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.width, c.width);
        EXPECT_EQ(grid.height, c.height);
    }
}

TEST(OutputLayoutTest, ShakuhachiColumnsStartAtTheRightEdgeAndRowsAtTheTop) {
    const OutputGrid kinko = ExportGrid(LayoutDirection::Vertical, 9, kVerticalW, kVerticalH);
    const OutputGrid shinobue =
        ExportGrid(LayoutDirection::Horizontal, 9, kHorizontalW, kHorizontalH);
    struct Case {
        const OutputGrid* grid;
        int measure;
        PixelPoint place;
    };
    const Case cases[] = {
        {&kinko, 0, {64, 2}},  // first column at the right, 2 pixels in
        {&kinko, 7, {64, 2 + 162 * 7}}, {&kinko, 8, {2, 2}},  // the next column to its left
        {&shinobue, 0, {2, 2}},         {&shinobue, 7, {2 + 130 * 7, 2}},
        {&shinobue, 8, {2, 80}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportPlace(*c.grid, c.measure), c.place) << c.measure;
        // Every cell lies inside the picture's 2-pixel margin.
        EXPECT_GE(c.place.x, 2);
        // Kinko measure 0 ends at 64 + 60 = 124, exactly 2 pixels short of the width of 126.
        EXPECT_LE(c.place.x + c.grid->cellWidth, c.grid->width - 2);
    }
}

TEST(OutputLayoutTest, APrintedPageHoldsThirtyTwoMeasures) {
    // No measure count is passed: the page grid has its full size even when fewer than 32 measures
    // remain for the page.
    const OutputGrid vertical = PrintPageGrid(LayoutDirection::Vertical, kVerticalW, kVerticalH);
    EXPECT_EQ(vertical.columns, 8);
    EXPECT_EQ(vertical.rows, 4);
    EXPECT_EQ(vertical.width, 498);
    EXPECT_EQ(vertical.height, 650);
    const OutputGrid horizontal =
        PrintPageGrid(LayoutDirection::Horizontal, kHorizontalW, kHorizontalH);
    EXPECT_EQ(horizontal.columns, 4);
    EXPECT_EQ(horizontal.rows, 8);
    EXPECT_EQ(horizontal.width, 522);
    EXPECT_EQ(horizontal.height, 626);

    struct Case {
        const OutputGrid* page;
        int k;
        PixelPoint place;
    };
    // k counts from 0 within one page. Vertical cells run down four rows and then move one column
    // left, so k = 4 lands at 436 - 62 = 374 in the top row. Horizontal cells run across four
    // columns, so k = 5 is column 1, row 1. Unlike in the saved picture, the top row starts at y =
    // 0.
    const Case cases[] = {
        {&vertical, 0, {436, 0}},      {&vertical, 3, {436, 486}}, {&vertical, 4, {374, 0}},
        {&vertical, 31, {2, 486}},     {&horizontal, 0, {0, 0}},   {&horizontal, 5, {130, 78}},
        {&horizontal, 31, {390, 546}},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintPlace(*c.page, c.k), c.place) << c.k;

    struct Pages {
        int measures, pages;
    };
    // The count rounds up, so 33 measures need a second page, and it does not fall below one even
    // for zero measures.
    for (const Pages& p : {Pages{0, 1}, Pages{1, 1}, Pages{32, 1}, Pages{33, 2}, Pages{256, 8}}) {
        EXPECT_EQ(PrintPageCount(p.measures), p.pages) << p.measures;
    }
}

TEST(OutputLayoutTest, APrintedPageKeepsItsMarginsTitleBlockAndFooter) {
    struct Case {
        const char* name;
        double width, height;  // the paper, millimetres
        int pictureWidth, pictureHeight;
        bool widthDecides;
    };
    // The shakuhachi page picture on A4 and Letter, the numbered one on A4.
    const Case cases[] = {
        {"columns on A4", 210, 297, 498, 650, true},
        {"columns on Letter", 215.9, 279.4, 498, 650, false},
        {"rows on A4", 210, 297, 522, 626, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument says whether the page carries the heading. The scale has to allow for
        // the heading even on pages without it, otherwise the measures could grow from the second
        // page on.
        const PrintedPageLayout first =
            LayOutPrintedPage(c.width, c.height, c.pictureWidth, c.pictureHeight, true);
        const PrintedPageLayout next =
            LayOutPrintedPage(c.width, c.height, c.pictureWidth, c.pictureHeight, false);
        // The same size of measures on every page, the proportions kept.
        EXPECT_DOUBLE_EQ(first.scale, next.scale);
        EXPECT_NEAR(first.score.width / first.score.height,
                    static_cast<double>(c.pictureWidth) / c.pictureHeight, 1e-9);
        // Inside the side margins, centred; below the heading; above the footer.
        EXPECT_GE(first.score.left, kPageSideMarginMm - 1e-9);
        EXPECT_NEAR(first.score.left + first.score.width / 2, c.width / 2, 1e-9);
        EXPECT_NEAR(first.score.top, first.heading.top + first.heading.height, 1e-9);
        EXPECT_LE(first.score.top + first.score.height, first.footer.top + 1e-9);
        EXPECT_EQ(first.heading.height, kPageHeadingMm);
        EXPECT_EQ(next.heading.height, 0);
        EXPECT_EQ(next.score.top, kPageTopMarginMm);
        EXPECT_NEAR(first.footer.top + first.footer.height, c.height, 1e-9);
        // The width or the height under the heading decides the size.
        const double side = c.width - 2 * kPageSideMarginMm;
        // A score as wide as the space between the side margins was limited by the width. Letter
        // is wider and shorter than A4, so the same picture runs out of height there first.
        EXPECT_EQ(std::abs(first.score.width - side) < 1e-9, c.widthDecides);
    }
}

}  // namespace
}  // namespace kotoriba
