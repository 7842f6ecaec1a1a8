/*
 * Prints through PrintPicture into PDF files and examines the results, so no real printer is
 * needed. A job follows a fixed order: UsePdfFile names the target, AcceptPrinter checks it and
 * the paper, BeginPrintPage and EndPrintPage enclose the painting, and ReleasePrinter finishes the
 * document. The file is read only after that last step, since its old contents stay in place until
 * then. Warnings and errors are collected by a recorder where a test needs to compare them.
 */
#include "output/ui/print_picture.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPainter>
#include <fstream>
#include <iterator>

#include "controls/gui_test_app.h"
#include "support/findings.h"
#include "support/output_fixtures.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

// Enough to tell a square from blank paper: A4 becomes about 496 x 702 pixels, and a square about
// 50 pixels wide.
constexpr int kDpi = 60;  // rasterised pages

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A black square of a tenth of the paper's width at (x, y), parts of its size.
void PaintSquare(PrintPicture& printer, double x, double y) {
    // A page must have been begun, because the painter is used without a null check. Positions are
    // parts of the paper's size, so the same call works for A4 and Letter.
    const QRect paper = printer.PaperRect();
    const int side = paper.width() / 10;
    printer.PagePainter()->fillRect(QRect(static_cast<int>(x * paper.width()),
                                          static_cast<int>(y * paper.height()), side, side),
                                    Qt::black);
}

TEST(PrintPictureTest, PagesOfOneDocumentWithTheSongsTitleAndAuthor) {
    struct Case {
        const char* name;
        PaperChoice paper;
        const char* size;
    };
    for (const Case& c : {Case{"A4", PaperChoice::A4, "595 x 842 pts (A4)"},
                          Case{"Letter", PaperChoice::Letter, "612 x 792 pts (letter)"}}) {
        SCOPED_TRACE(c.name);
        const auto pdf = test::SongTestFolder() / "two-pages.pdf";
        PrintPicture printer(test::Discarded(), c.paper);
        printer.UsePdfFile(pdf);
        ASSERT_TRUE(printer.AcceptPrinter());
        // Set before the first page begins; both texts are read back from the finished file below.
        printer.SetDocumentInfo(QStringLiteral("荒城の月"), QStringLiteral("滝廉太郎"));
        // Top left on the first page, bottom right on the second.
        ASSERT_TRUE(printer.BeginPrintPage());
        PaintSquare(printer, 0.1, 0.1);
        printer.EndPrintPage();
        ASSERT_TRUE(printer.BeginPrintPage());
        PaintSquare(printer, 0.8, 0.8);
        printer.EndPrintPage();
        ASSERT_TRUE(printer.ReleasePrinter());

        const auto info = test::ReadPdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 2);
        EXPECT_EQ(info->pageSize, c.size);
        EXPECT_EQ(info->title, "荒城の月");
        EXPECT_EQ(info->author, "滝廉太郎");
        const auto pages = test::RasterisePdf(pdf, kDpi);
        ASSERT_EQ(pages.size(), 2u);
        // Takes parts of the page's size, as PaintSquare does, so the samples do not depend on the
        // resolution. On A4 the first square spans 0.1 to 0.2 across but only about 0.1 to 0.17
        // down, which is why y is sampled at 0.12.
        const auto at = [&](int page, double x, double y) {
            return pages[page].At(static_cast<int>(x * pages[page].width),
                                  static_cast<int>(y * pages[page].height));
        };
        // Each page is sampled at both places, so a square on the wrong page or both squares on
        // one page would fail. The limits of 60 and 200 leave room for shades that are not pure
        // black or white.
        EXPECT_LT(at(0, 0.15, 0.12), 60);
        EXPECT_GT(at(0, 0.85, 0.82), 200);
        EXPECT_LT(at(1, 0.85, 0.82), 60);
        EXPECT_GT(at(1, 0.15, 0.12), 200);
        // Drawn as vectors: no picture in the file.
        const auto images = test::PdfImages(pdf);
        // A failed reading of the file must not pass for a file without pictures.
        ASSERT_TRUE(images);
        EXPECT_TRUE(images->empty());
    }
}

TEST(PrintPictureTest, PaperOtherThanA4PortraitIsWarnedOfAndPrintingGoesOn) {
    struct Case {
        const char* name;
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        bool warned;
    };
    const Case cases[] = {
        {"A4 portrait", QPageSize::A4, QPageLayout::Portrait, false},
        {"A4 landscape", QPageSize::A4, QPageLayout::Landscape, true},
        {"Letter portrait", QPageSize::Letter, QPageLayout::Portrait, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Findings recorder;
        PrintPicture printer(recorder.reporter, PaperChoice::A4);
        printer.UsePdfFile(test::SongTestFolder() / "paper.pdf");
        // Changed after the target is set and before AcceptPrinter, which is the call that
        // compares the actual paper with the A4 asked for.
        printer.Printer().setPageSize(QPageSize(c.size));
        printer.Printer().setPageOrientation(c.orientation);
        // The result is true even for unexpected paper: the warning is only recorded and does not
        // stop the job.
        EXPECT_TRUE(printer.AcceptPrinter());
        EXPECT_EQ(recorder.Lines(), c.warned
                                        ? std::vector<std::string>{Describe(message::kPaperSize)}
                                        : std::vector<std::string>{});
        // The scale follows the paper as it lies.
        const PaperSettings settings = printer.Settings();
        EXPECT_EQ(settings.paperWidth > settings.paperLength,
                  c.orientation == QPageLayout::Landscape);
    }
}

TEST(PrintPictureTest, APdfFileIsReplacedOnlyByAFinishedDocument) {
    const auto folder = test::SongTestFolder();
    const auto pdf = folder / "kept.pdf";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // printer starts.
    std::ofstream(pdf) << "old";
    {
        PrintPicture printer(test::Discarded());
        printer.UsePdfFile(pdf);
        ASSERT_TRUE(printer.AcceptPrinter());
        ASSERT_TRUE(printer.BeginPrintPage());
        PaintSquare(printer, 0, 0);
        EXPECT_EQ(Contents(pdf), "old");  // still, while the document is open
        // The page has not been ended here, so releasing also has to complete a document whose
        // last page is still open.
        ASSERT_TRUE(printer.ReleasePrinter());
    }
    // PDF files begin with this signature, so the old text has been replaced.
    EXPECT_EQ(Contents(pdf).substr(0, 5), "%PDF-");

    // A folder that does not exist: no page starts, nothing is left behind.
    test::Findings recorder;
    PrintPicture printer(recorder.reporter);
    printer.UsePdfFile(folder / "missing" / "x.pdf");
    // The missing folder is not noticed yet; it shows when the first page is to begin, and
    // releasing afterwards still succeeds.
    ASSERT_TRUE(printer.AcceptPrinter());
    EXPECT_FALSE(printer.BeginPrintPage());
    EXPECT_TRUE(printer.ReleasePrinter());
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    // A folder named as the file (the print dialog offers one) is refused.
    PrintPicture toFolder(recorder.reporter);
    toFolder.UsePdfFile(folder);
    EXPECT_FALSE(toFolder.AcceptPrinter());
    // The recorder served both the missing folder and this one, so exactly one line means that
    // only the refused folder was reported.
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{Describe(message::kPrintPictureError)});
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace kotoriba
