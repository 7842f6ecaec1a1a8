#include "output/ui/print_picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <fstream>
#include <iterator>

#include "controls/gui_test_app.h"
#include "support/findings.h"
#include "support/output_fixtures.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

constexpr int kDpi = 60;  // rasterised pages: a printer pixel at 1200 dpi is 1/20 of a page pixel

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

QImage Black(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    return image;
}

TEST(PrintPictureTest, PagesOfOneDocumentTakeTheirEntriesWhereTheRuleScalesThem) {
    const auto pdf = test::SongTestFolder() / "two-pages.pdf";
    PrintPicture printer(test::Discarded());
    printer.UsePdfFile(pdf);
    ASSERT_TRUE(printer.AcceptPrinter());
    const PaperSettings settings = printer.Settings();
    EXPECT_EQ(settings.paperWidth, 2100);
    EXPECT_EQ(settings.paperLength, 2970);
    EXPECT_EQ(settings.resolutionX, 1200);

    // A page picture of 1000 x 500: a 100 x 50 entry in its top left corner
    // on the first page, in its bottom right corner on the second.
    const QImage entry = Black(100, 50);
    ASSERT_TRUE(printer.BeginPrintPage());
    printer.Queue(entry, 50, 100, 0, 0);
    EXPECT_EQ(printer.PrintQueued(1000, 500, kPrintFill), 1);
    printer.ClearQueue();
    printer.EndPrintPage();
    ASSERT_TRUE(printer.BeginPrintPage());
    printer.Queue(entry, 50, 100, 450, 900);
    EXPECT_EQ(printer.PrintQueued(1000, 500, kPrintFill), 1);
    printer.EndPrintPage();
    ASSERT_TRUE(printer.ReleasePrinter());

    const auto info = test::ReadPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 2);
    EXPECT_EQ(info->pageSize, "595 x 842 pts (A4)");
    const auto pages = test::RasterisePdf(pdf, kDpi);
    ASSERT_EQ(pages.size(), 2u);
    // Entry 1 spans printer pixels 992..1785 x 1403..1799, entry 2 8135..8929 x 4974..5371.
    const PrinterRect first =
        PrinterRectOf(PlaceOnPaper(settings, 1000, 500, kPrintFill), 0, 0, 100, 50);
    EXPECT_EQ(first, (PrinterRect{992, 1403, 1785, 1799}));
    EXPECT_LT(pages[0].At(70, 80), 60);
    EXPECT_GT(pages[0].At(45, 80), 200);  // left of it: the margin
    EXPECT_GT(pages[0].At(94, 80), 200);
    EXPECT_GT(pages[0].At(70, 66), 200);
    EXPECT_GT(pages[0].At(70, 95), 200);
    EXPECT_GT(pages[0].At(425, 258), 200);
    EXPECT_LT(pages[1].At(425, 258), 60);
    EXPECT_GT(pages[1].At(70, 80), 200);
    EXPECT_GT(pages[1].At(450, 258), 200);  // the picture ends at 90 % of the width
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
        PrintPicture printer(recorder.reporter);
        printer.UsePdfFile(test::SongTestFolder() / "paper.pdf");
        printer.Printer().setPageSize(QPageSize(c.size));
        printer.Printer().setPageOrientation(c.orientation);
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
    std::ofstream(pdf) << "old";
    {
        PrintPicture printer(test::Discarded());
        printer.UsePdfFile(pdf);
        ASSERT_TRUE(printer.AcceptPrinter());
        ASSERT_TRUE(printer.BeginPrintPage());
        printer.Queue(Black(10, 10), 10, 10, 0, 0);
        printer.PrintQueued(100, 100, kPrintFill);
        EXPECT_EQ(Contents(pdf), "old");  // still, while the document is open
        ASSERT_TRUE(printer.ReleasePrinter());
    }
    EXPECT_EQ(Contents(pdf).substr(0, 5), "%PDF-");

    // A folder that does not exist: no page starts, nothing is left behind.
    test::Findings recorder;
    PrintPicture printer(recorder.reporter);
    printer.UsePdfFile(folder / "missing" / "x.pdf");
    ASSERT_TRUE(printer.AcceptPrinter());
    EXPECT_FALSE(printer.BeginPrintPage());
    EXPECT_TRUE(printer.ReleasePrinter());
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    // A folder named as the file (the print dialog offers one) is refused.
    PrintPicture toFolder(recorder.reporter);
    toFolder.UsePdfFile(folder);
    EXPECT_FALSE(toFolder.AcceptPrinter());
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{Describe(message::kPrintPictureError)});
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace kotoriba
