/*
 * Exports short test songs as pictures and prints them to PDF, then reads pixels back to see
 * whether the measures landed where the layout puts them. OffscreenScore supplies the view,
 * WholeNoteSong a song with a sign to find in its measures, and DrawScorePicture, SaveScorePicture
 * or PrintScorePages does the drawing through that view. Expected places come from the program's
 * own grid and layout functions, while picture sizes and page counts are written out as numbers.
 * Drawing borrows the view, so several tests also check that its cell colours or pixel ratio are
 * restored.
 */
#include "output/ui/score_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include "controls/gui_test_app.h"
#include "notation/ui/fingering_legend.h"
#include "notation/ui/score_view.h"
#include "output/ui/export_picture.h"
#include "output/ui/offscreen_score.h"
#include "output/ui/print_picture.h"
#include "support/findings.h"
#include "support/output_fixtures.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);

// Whether the cell picture at (x, y) of picture carries ink (a glyph).
bool CellHasInk(const QImage& picture, PixelPoint place, int width, int height) {
    // The right and bottom edges are excluded, so ink of a neighbouring cell is not counted.
    // Nothing is clipped here: the cell must lie wholly inside the picture.
    for (int y = place.y; y < place.y + height; ++y) {
        for (int x = place.x; x < place.x + width; ++x) {
            // Only grey below 100 is ink. Lighter lines and soft glyph edges do not count, and the
            // first dark pixel settles the answer.
            if (qGray(picture.pixel(x, y)) < 100) return true;
        }
    }
    return false;
}

TEST(ScoreOutputTest, ThePictureHoldsEveryMeasureAtItsGridPlace) {
    struct Case {
        const char* name;
        Notation notation;
        int measures;
        // The exact picture size, margin included. Kinko with 9 measures fills 2 columns of 8
        // rows: 2 * 62 + 2 = 126 wide and 8 * 162 + 2 = 1298 high. Tozan with 70 needs 9 such
        // columns, 9 * 62 + 2 = 560.
        QSize size;
    };
    // 70 measures take two batches of the view's 64 cells.
    const Case cases[] = {
        {"Kinko, 9 measures", Notation::KinkoShakuhachi, 9, {126, 1298}},
        {"Shinobue, 9 measures", Notation::Shinobue, 9, {1042, 158}},
        {"Tozan, 70 measures", Notation::TozanShakuhachi, 70, {560, 1298}},
        {"taishogoto, 70 measures", Notation::TaishogotoNew, 70, {1042, 704}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OffscreenScore score(c.notation);
        const auto song = test::WholeNoteSong(c.measures);
        ExportPicture picture(test::Discarded());
        ASSERT_TRUE(DrawScorePicture(score.View(), *song, {0, 0, true}, picture));
        const QImage& image = picture.Image();
        // Checked before any pixel is read, because the places below are only inside the picture
        // if its size is right.
        ASSERT_EQ(image.size(), c.size);

        const OutputGrid grid = ExportGridFor(score.View(), *song);
        const int cellW = grid.cellWidth, cellH = grid.cellHeight;
        // Runs over every place of the grid, not just the measures. Kinko's 9 measures leave
        // places 9 to 15 of 16 unused, and those must show the background instead of an empty
        // cell.
        for (int m = 0; m < grid.columns * grid.rows; ++m) {
            const PixelPoint place = ExportPlace(grid, m);
            if (m < c.measures) {
                // A white cell with its whole note.
                ASSERT_EQ(image.pixel(place.x, place.y), kWhite) << m;
                ASSERT_TRUE(CellHasInk(image, place, cellW, cellH)) << m;
            } else {
                // Sampled at the centre, where a cell drawn by mistake would cover the background.
                ASSERT_EQ(image.pixel(place.x + cellW / 2, place.y + cellH / 2), kExportBackground)
                    << m;
            }
        }
        EXPECT_EQ(image.pixel(0, 0), kExportBackground);  // the margin
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), kExportBackground);
        // The view is left in the normal colour.
        for (int i = 0; i < score.View().CellCount(); ++i) {
            ASSERT_EQ(score.View().CellColour(i), kCellNormalColour) << i;
        }
    }
}

TEST(ScoreOutputTest, The256MeasureSongIsSavedAsTheSamePictureInBothFormats) {
    test::Findings recorder;
    // The reduced scale is given to the view, not to the save call, so both files are drawn from
    // cells of the same size.
    OffscreenScore score(Notation::KinkoShakuhachi, kReducedScale);
    const auto song = test::WholeNoteSong(256);
    const auto folder = test::SongTestFolder();
    ASSERT_EQ(SaveScorePicture(score.View(), *song, {0, 0, true}, folder / "a.bmp",
                               PictureFormatFor(folder / "a.bmp"), recorder.reporter),
              SaveResult::Saved);
    // The upper-case extension checks that PictureFormatFor recognises PNG whatever the case of
    // its letters.
    ASSERT_EQ(SaveScorePicture(score.View(), *song, {0, 0, true}, folder / "a.PNG",
                               PictureFormatFor(folder / "a.PNG"), recorder.reporter),
              SaveResult::Saved);
    const QImage bmp(QString::fromStdString((folder / "a.bmp").string()), "bmp");
    const QImage png(QString::fromStdString((folder / "a.PNG").string()), "png");
    // 256 measures fill 32 columns of 8 rows, which makes 1986 by 1298 pixels.
    ASSERT_EQ(bmp.size(), QSize(62 * 32 + 2, 162 * 8 + 2));
    // QImage compares the pixel format as well as the pixels, and the two file types may load in
    // different formats, so both are brought to RGB32 first.
    EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), png.convertToFormat(QImage::Format_RGB32));
    // The folder "no" was never created, so the file cannot be opened and the save has to report
    // that through its result.
    EXPECT_EQ(SaveScorePicture(score.View(), *song, {0, 0, true}, folder / "no" / "a.bmp",
                               PictureFormat::Bitmap, recorder.reporter),
              SaveResult::NotWritten);
}

// A view drawn for a screen of pixel ratio 2 exports one pixel per cell pixel,
// the same picture as at ratio 1, and is back at its ratio afterwards.
TEST(ScoreOutputTest, AViewAtRatioTwoExportsTheSamePictureAsAtOne) {
    OffscreenScore score(Notation::TozanShakuhachi);
    const auto song = test::WholeNoteSong(70);
    ExportPicture atOne(test::Discarded());
    ASSERT_TRUE(DrawScorePicture(score.View(), *song, {0, 0, true}, atOne));
    // The same view is used again, so nothing but the ratio differs between the two exports.
    score.View().SetPictureRatio(2);
    ExportPicture atTwo(test::Discarded());
    ASSERT_TRUE(DrawScorePicture(score.View(), *song, {0, 0, true}, atTwo));
    EXPECT_EQ(atTwo.Image(), atOne.Image());
    EXPECT_EQ(score.View().PictureRatio(), 2);
    // CellRect stays in the view's own units while the surface holds device pixels. At ratio 2 the
    // surface must therefore be twice as large each way, which shows that the cells were really
    // rebuilt after the export.
    const PixelRect cell = score.View().CellRect(0);
    EXPECT_EQ(score.View().CellSurface(0).size(), QSize(2 * cell.Width(), 2 * cell.Height()));
}

// Returns the lowest grey value inside box, clipped to the image. A box wholly outside leaves the
// starting value 255, so it reads as blank paper. QRect's right and bottom are the last pixels
// inside, hence the inclusive loops.
int Darkest(const QImage& image, const QRect& box) {
    int darkest = 255;
    const QRect part = box.intersected(image.rect());
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
    }
    return darkest;
}

// A picture at 192 dpi is twice the size, every sign drawn afresh at its
// pixels: the ink where the 96 dpi picture has it, doubled, and edges as
// thin as at 96 (not doubled pixels).
TEST(ScoreOutputTest, APictureAtAResolutionIsDrawnAtItsPixels) {
    OffscreenScore score(Notation::TozanShakuhachi);
    const auto song = test::WholeNoteSong(9, 62);
    ExportPicture standard(test::Discarded()), fine(test::Discarded());
    ASSERT_TRUE(DrawScorePicture(score.View(), *song, {0, 0, true}, standard));
    ASSERT_TRUE(DrawScorePicture(score.View(), *song, {0, 0, true}, fine, 2 * kScreenDpi));
    ASSERT_EQ(fine.Image().size(), 2 * standard.Image().size());
    // Qt keeps the resolution in dots per metre: 192 dpi is 192 / 0.0254, rounded to 7559.
    EXPECT_EQ(fine.Image().dotsPerMeterX(), qRound(192 / 0.0254));
    int dark = 0, darkAtTwo = 0, grey = 0, greyAtTwo = 0;
    for (int y = 0; y < standard.Image().height(); ++y) {
        for (int x = 0; x < standard.Image().width(); ++x) {
            const int g = qGray(standard.Image().pixel(x, y));
            dark += g < 100;
            grey += g >= 100 && g < 200;
            // For x = 10 the searched box spans columns 19 to 22: the doubled pixel 20 and 21, and
            // one more on either side. At x = 0 it starts at -1, which Darkest clips.
            if (g < 100) {
                // Ink there too, give or take the pixel its edges snap to.
                EXPECT_LT(Darkest(fine.Image(), QRect(2 * x - 1, 2 * y - 1, 4, 4)), 100) << x;
            }
        }
    }
    for (int y = 0; y < fine.Image().height(); ++y) {
        for (int x = 0; x < fine.Image().width(); ++x) {
            const int g = qGray(fine.Image().pixel(x, y));
            darkAtTwo += g < 100;
            greyAtTwo += g >= 100 && g < 200;
        }
    }
    // Enough ink must be found first, or the ratios below would compare noise or divide by zero.
    ASSERT_GT(dark, 100);
    // Doubled pixels would keep the share of grey edge pixels; sharp ones halve it.
    EXPECT_LT(static_cast<double>(greyAtTwo) / darkAtTwo, 0.75 * grey / dark);
}

// Page pixels of cell k of a printed page, at dpi, by the page layout.
struct PageCell {
    int left, top, right, bottom;
};
// Repeats the printing arithmetic: paper sizes come in tenths of a millimetre, the layout works in
// millimetres, and its scale turns grid pixels into millimetres. At 72 dpi an A4 width of 2100
// becomes 210 mm and then 595 page pixels. The first flag goes to the layout, so it must match the
// page being looked at.
PageCell PrintedCell(const PrintPicture& printer, const OutputGrid& page, int k, bool first,
                     int dpi) {
    const PaperSettings paper = printer.Settings();
    const PrintedPageLayout layout = LayOutPrintedPage(
        paper.paperWidth / 10.0, paper.paperLength / 10.0, page.width, page.height, first);
    const PixelPoint place = PrintPlace(page, k);
    const double f = dpi / 25.4;
    const double left = (layout.score.left + place.x * layout.scale) * f;
    const double top = (layout.score.top + place.y * layout.scale) * f;
    // A little inside, clear of the frame.
    return {static_cast<int>(left) + 2, static_cast<int>(top) + 2,
            static_cast<int>(left + page.cellWidth * layout.scale * f) - 2,
            static_cast<int>(top + page.cellHeight * layout.scale * f) - 2};
}

TEST(ScoreOutputTest, ThirtyThreeMeasuresPrintTwoPagesOfOneDocument) {
    test::Findings recorder;
    // At 72 dpi one page pixel is one PDF point. The pages must be rasterised at the same value
    // that PrintedCell is given.
    constexpr int kDpi = 72;
    for (Notation notation : {Notation::KinkoShakuhachi, Notation::TaishogotoStandard}) {
        SCOPED_TRACE(static_cast<int>(notation));
        OffscreenScore score(notation);
        const auto song = test::WholeNoteSong(33);
        const auto pdf = test::SongTestFolder() / "score.pdf";
        PrintPicture printer(recorder.reporter);
        // The PDF file is chosen before the printer is accepted, and pages are printed only after
        // that.
        printer.UsePdfFile(pdf);
        ASSERT_TRUE(printer.AcceptPrinter());
        const PrintResult result =
            PrintScorePages(score.View(), *song, {0, 0, true}, printer, recorder.reporter);
        EXPECT_EQ(result.pagesPrinted, 2);
        EXPECT_TRUE(result.complete);

        const auto info = test::ReadPdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 2);
        EXPECT_EQ(info->pageSize, "595 x 842 pts (A4)");
        const auto pages = test::RasterisePdf(pdf, kDpi);
        ASSERT_EQ(pages.size(), 2u);
        const QImage& cell0 = score.View().CellSurface(0);
        // The page grid is built from the size of the view's cell surfaces, the same cells that
        // are printed.
        const OutputGrid page =
            PrintPageGrid(StyleOf(notation).layout, cell0.width(), cell0.height());
        for (int k = 0; k < kMeasuresPerPrintPage; ++k) {
            const PageCell cell = PrintedCell(printer, page, k, true, kDpi);
            const PageCell next = PrintedCell(printer, page, k, false, kDpi);
            // Measures 0..31 on the first page; the second holds measure 32 alone.
            EXPECT_LT(pages[0].Darkest(cell.left, cell.top, cell.right, cell.bottom), 100) << k;
            // Place 0 must hold measure 32; places 1 to 31 must stay free of ink, so no measure of
            // the first page may be printed again.
            const int second = pages[1].Darkest(next.left, next.top, next.right, next.bottom);
            if (k == 0) {
                EXPECT_LT(second, 100);
            } else {
                EXPECT_GT(second, 100) << k;  // at most the light mid-line
            }
        }
        for (int i = 0; i < score.View().CellCount(); ++i) {
            ASSERT_EQ(score.View().CellColour(i), kCellNormalColour) << i;
        }
    }
}

TEST(ScoreOutputTest, TheLegendPrintsAsAnInkedLastPage) {
    test::Findings recorder;
    constexpr int kDpi = 36;
    struct Case {
        const char* name;
        Notation notation;
        int measures;
        int scorePages;
    };
    // Tall hole charts, wide ones and the keyboard; a song of one page and of two.
    const Case cases[] = {
        {"Kinko, 9 measures", Notation::KinkoShakuhachi, 9, 1},
        {"Shinobue, 33 measures", Notation::Shinobue, 33, 2},
        {"taishogoto, 9 measures", Notation::TaishogotoStandard, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OffscreenScore score(c.notation);
        const auto song = test::WholeNoteSong(c.measures);
        FingeringLegend legend;
        legend.SetSong(*song, c.notation, 0);
        // A legend without notes adds no page, so the page count below would fail for an unrelated
        // reason.
        ASSERT_FALSE(legend.Notes().empty());
        const auto pdf = test::SongTestFolder() / "legend.pdf";
        PrintPicture printer(recorder.reporter);
        printer.UsePdfFile(pdf);
        ASSERT_TRUE(printer.AcceptPrinter());
        const PrintResult result =
            PrintScorePages(score.View(), *song, {0, 0, true}, printer, recorder.reporter, &legend);
        EXPECT_EQ(result.pagesPrinted, c.scorePages + 1);
        EXPECT_TRUE(result.complete);

        const auto pages = test::RasterisePdf(pdf, kDpi);
        ASSERT_EQ(pages.size(), static_cast<std::size_t>(c.scorePages + 1));
        const test::GreyPage& last = pages.back();
        // Ink of the charts below the title, none in the paper's corner outside
        // the margin.
        EXPECT_LT(last.Darkest(0, last.height / 8, last.width, last.height), 100);
        // Exactly 255 means that not even a faint grey pixel may reach the corner.
        EXPECT_EQ(last.Darkest(0, 0, last.width / 20, last.height / 20), 255);
    }
}

TEST(ScoreOutputTest, ASongWithoutNotesPrintsNoLegendPage) {
    test::Findings recorder;
    OffscreenScore score(Notation::TozanShakuhachi);
    auto song = SongData::CreateEmpty();
    song->Reset(4, 4, 0, 0, test::Discarded());  // four empty measures
    FingeringLegend legend;
    legend.SetSong(*song, Notation::TozanShakuhachi, 0);
    PrintPicture printer(recorder.reporter);
    printer.UsePdfFile(test::SongTestFolder() / "empty.pdf");
    ASSERT_TRUE(printer.AcceptPrinter());
    // The legend is passed all the same, so its page is left out for want of notes and not because
    // of a null pointer.
    const PrintResult result =
        PrintScorePages(score.View(), *song, {0, 0, true}, printer, recorder.reporter, &legend);
    EXPECT_EQ(result.pagesPrinted, 1);
    EXPECT_TRUE(result.complete);
}

TEST(ScoreOutputTest, APageThatCannotBeStartedEndsThePrintWithItsMessage) {
    test::Findings recorder;
    OffscreenScore score(Notation::Shinobue);
    const auto song = test::WholeNoteSong(40);
    PrintPicture printer(recorder.reporter);
    printer.UsePdfFile(test::SongTestFolder() / "missing" / "score.pdf");
    // Accepting succeeds although the folder does not exist; the failure appears only when the
    // first page is started.
    ASSERT_TRUE(printer.AcceptPrinter());
    const PrintResult result =
        PrintScorePages(score.View(), *song, {0, 0, true}, printer, recorder.reporter);
    EXPECT_EQ(result.pagesPrinted, 0);
    EXPECT_FALSE(result.complete);
    // Comparing the whole list demands exactly one message, although 40 measures would have filled
    // two pages.
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{Describe(message::kPrintPage)});
    // The view's colour has to be restored on the failing path too.
    EXPECT_EQ(score.View().CellColour(0), kCellNormalColour);
}

}  // namespace
}  // namespace kotoriba
