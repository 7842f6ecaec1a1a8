#include "output/ui/score_output.h"

#include <QPainter>
#include <QString>
#include <algorithm>

#include "notation/ui/fingering_legend.h"
#include "notation/ui/score_view.h"
#include "output/ui/export_picture.h"
#include "output/ui/print_picture.h"
#include "song/song_data.h"

namespace kotoriba {
namespace {

// The legend page's margin on every side, in parts of the paper's width.
constexpr double kLegendMargin = 0.08;

int MeasureCountOf(const SongData& song) { return std::max(0, song.measureCount); }

void ShowPageAt(ScoreView& view, const SongData& song, const PageSettings& page, int first) {
    PageSettings shown = page;
    shown.firstMeasure = first;
    ClearView(view);
    FillView(view, song, shown);
}

void SetAllCells(ScoreView& view, QRgb colour, bool frame, bool midLine) {
    for (int i = 0; i < view.CellCount(); ++i) {
        view.SetCellColour(i, colour);
        view.SetFrameFlag(i, frame);
        view.SetMidLineFlag(i, midLine);
    }
}

// Starts a page and paints legend on it inside the margin. False when the
// page could not be started.
bool PrintLegendPage(const FingeringLegend& legend, PrintPicture& printer) {
    if (!printer.BeginPrintPage()) return false;
    const QRect paper = printer.PaperRect();
    const int margin = static_cast<int>(paper.width() * kLegendMargin);
    legend.PaintPage(*printer.PagePainter(), paper.adjusted(margin, margin, -margin, -margin));
    printer.EndPrintPage();
    return true;
}

}  // namespace

OutputGrid ExportGridFor(const ScoreView& view, const SongData& song) {
    const QSize cell = view.CellSurface(0).deviceIndependentSize().toSize();
    return ExportGrid(view.Layout(), MeasureCountOf(song), cell.width(), cell.height());
}

bool DrawScorePicture(ScoreView& view, const SongData& song, const PageSettings& page,
                      ExportPicture& picture) {
    const OutputGrid grid = ExportGridFor(view, song);
    if (!picture.Create(grid.width, grid.height, kExportBackground)) return false;
    // Exported pictures have one pixel per cell pixel whatever the screen.
    const qreal shownRatio = view.PictureRatio();
    view.SetPictureRatio(1);
    for (int i = 0; i < view.CellCount(); ++i) view.SetCellColour(i, kCellPrintColour);
    const int measures = MeasureCountOf(song);
    for (int m = 0; m < measures; ++m) {
        const int cell = m % kExportBatchMeasures;
        if (cell == 0) {
            picture.DrawQueued();
            picture.ClearQueue();
            ShowPageAt(view, song, page, m);
        }
        const QImage& surface = view.CellSurface(cell);
        const PixelPoint place = ExportPlace(grid, m);
        picture.Queue(surface, surface.height(), surface.width(), place.y, place.x);
    }
    picture.DrawQueued();
    picture.ClearQueue();
    view.SetPictureRatio(shownRatio);
    RestoreCells(view);
    return true;
}

PictureFormat PictureFormatFor(const std::filesystem::path& path) {
    const QString extension = QString::fromStdString(path.extension().string()).toLower();
    return extension == QStringLiteral(".png") ? PictureFormat::Png : PictureFormat::Bitmap;
}

SaveResult SaveScorePicture(ScoreView& view, const SongData& song, const PageSettings& page,
                            const std::filesystem::path& path, PictureFormat format,
                            Reporter& reporter) {
    ExportPicture picture(reporter);
    if (!DrawScorePicture(view, song, page, picture)) return SaveResult::NotDrawn;
    const bool saved = format == PictureFormat::Png
                           ? picture.SavePng(QString::fromStdString(path.string()))
                           : picture.SaveBmp(path);
    return saved ? SaveResult::Saved : SaveResult::NotWritten;
}

PrintResult PrintScorePages(ScoreView& view, const SongData& song, const PageSettings& page,
                            PrintPicture& printer, Reporter& reporter,
                            const FingeringLegend* legend) {
    // Printed shakuhachi columns also get their half-height line.
    const bool midLine = view.Layout() == LayoutDirection::Vertical;
    SetAllCells(view, kCellPrintColour, true, midLine);
    const qreal shownRatio = view.PictureRatio();
    view.SetPictureRatio(1);
    const QImage& cell0 = view.CellSurface(0);
    const OutputGrid grid = PrintPageGrid(view.Layout(), cell0.width(), cell0.height());
    const int pages = PrintPageCount(MeasureCountOf(song));

    PrintResult result;
    bool pageFailed = false;
    for (int p = 0; p < pages; ++p) {
        ShowPageAt(view, song, page, kMeasuresPerPrintPage * p);
        if (!printer.BeginPrintPage()) {
            reporter.Error(message::kPrintPage);
            pageFailed = true;
            break;
        }
        for (int k = 0; k < kMeasuresPerPrintPage; ++k) {
            const QImage& surface = view.CellSurface(k);
            const PixelPoint place = PrintPlace(grid, k);
            printer.Queue(surface, surface.height(), surface.width(), place.y, place.x);
        }
        printer.PrintQueued(grid.width, grid.height, kPrintFill);
        printer.ClearQueue();
        printer.EndPrintPage();
        ++result.pagesPrinted;
    }
    if (!pageFailed && legend && !legend->Notes().empty()) {
        if (PrintLegendPage(*legend, printer)) {
            ++result.pagesPrinted;
        } else {
            reporter.Error(message::kPrintPage);
            pageFailed = true;
        }
    }
    const bool released = printer.ReleasePrinter();
    result.complete = !pageFailed && released;
    view.SetPictureRatio(shownRatio);
    RestoreCells(view);
    return result;
}

void RestoreCells(ScoreView& view) { SetAllCells(view, kCellNormalColour, false, false); }

}  // namespace kotoriba
