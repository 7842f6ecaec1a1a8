/*
 * Draws a whole song through one score view that holds only a batch of measures at a time. Each
 * walk sets the cell colours, refills the view with ShowPageAt when a batch begins and copies each
 * cell to its place in a raster picture, an SVG or a printed page. Places come from a grid in cell
 * pixels, measured on the view's first cell, and are scaled to the output only when drawn. The
 * view is shared state that the walks overwrite, so once they have changed its cells they go
 * through RestoreCells before returning.
 */
#include "output/ui/score_output.h"

#include <QBuffer>
#include <QPainter>
#include <QString>
#include <QSvgGenerator>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <span>

#include "notation/ui/fingering_legend.h"
#include "notation/ui/score_view.h"
#include "output/ui/export_picture.h"
#include "output/ui/print_picture.h"
#include "output/ui/score_heading.h"
#include "platform/atomic_file_writer.h"
#include "platform/file_access.h"
#include "song/song_data.h"

namespace kotoriba {
namespace {

// The legend page's margin on every side, in parts of the paper's width.
constexpr double kLegendMargin = 0.08;
constexpr double kMmPerInch = 25.4;
// Export pictures number the first measure of each of their lines of 8.
constexpr int kExportMeasuresPerLine = 8;
constexpr int kPrintMeasuresPerLine = 4;
// The SVG's title block above the measures, in cell pixels.
constexpr int kSvgHeadingHeight = 90;

// A negative count becomes 0, so the measure loops run no times and the grids never get a count
// below 0.
int MeasureCountOf(const SongData& song) { return std::max(0, song.measureCount); }

// The first measure and line length are set in a copy, so the page position the caller had chosen
// neither affects the output nor gets changed.
void ShowPageAt(ScoreView& view, const SongData& song, const PageSettings& page, int first,
                int perLine) {
    PageSettings shown = page;
    shown.firstMeasure = first;
    shown.measuresPerLine = perLine;
    ClearView(view);
    FillView(view, song, shown);
}

// Covers every cell of the view, also those that a short last batch leaves without a measure.
void SetAllCells(ScoreView& view, QRgb colour, bool frame, bool midLine) {
    for (int i = 0; i < view.CellCount(); ++i) {
        view.SetCellColour(i, colour);
        view.SetFrameFlag(i, frame);
        view.SetMidLineFlag(i, midLine);
    }
}

// An index that stands for no notation falls back to Tozan shakuhachi, so a heading can still be
// made.
Notation NotationOf(const ScoreView& view) {
    return NotationFromIndex(view.LoadedNotation()).value_or(Notation::TozanShakuhachi);
}

QRectF Millimetres(const PageArea& area, double pixelsPerMm) {
    return QRectF(area.left * pixelsPerMm, area.top * pixelsPerMm, area.width * pixelsPerMm,
                  area.height * pixelsPerMm);
}

// What every printed page shares.
struct PrintRun {
    OutputGrid grid;
    ScoreHeading heading;
    // The paper is kept in millimetres and the grid in cell pixels; LayOutPrintedPage brings the
    // two together with its scale.
    double paperWidthMm = 0;
    double paperHeightMm = 0;
    double pixelsPerMm = 0;
    int pages = 0;  // the legend's included
};

// Built once before the first page, so that all pages share one grid, one scale and one page
// total.
PrintRun MakePrintRun(const ScoreView& view, const SongData& song, const PageSettings& page,
                      const PrintPicture& printer, int pages) {
    PrintRun run;
    const PixelRect cell = view.CellRect(0);
    run.grid = PrintPageGrid(view.Layout(), cell.Width(), cell.Height());
    run.heading = HeadingOf(song, NotationOf(view), page.keyShift);
    const PaperSettings paper = printer.Settings();
    // The settings count tenths of a millimetre: 2100 by 2970 becomes 210.0 by 297.0.
    run.paperWidthMm = paper.paperWidth / 10.0;
    run.paperHeightMm = paper.paperLength / 10.0;
    // At 600 dots an inch this is 600 / 25.4, about 23.6 pixels a millimetre.
    run.pixelsPerMm = printer.Resolution() / kMmPerInch;
    run.pages = pages;
    return run;
}

// The cells of page p (filled into the view) as vectors, with the title
// block on the first page and the page number on each.
void PaintScorePage(QPainter& painter, ScoreView& view, const PrintRun& run, int p, int measures) {
    // The last argument is true for page 0 alone, the same page that gets the heading painted
    // below.
    const PrintedPageLayout layout = LayOutPrintedPage(run.paperWidthMm, run.paperHeightMm,
                                                       run.grid.width, run.grid.height, p == 0);
    const double px = run.pixelsPerMm;
    if (p == 0) PaintHeading(painter, Millimetres(layout.heading, px), run.heading, px);
    // k is both the cell in the view and the place on the page, because the view was filled from
    // the page's first measure.
    for (int k = 0; k < measures; ++k) {
        const PixelPoint place = PrintPlace(run.grid, k);
        painter.save();
        // The offset is worked out in printer pixels, so it must come before the scaling, which
        // would otherwise multiply it again. With score.left 15 mm, place.x 100, scale 0.25 and 10
        // pixels a millimetre, the cell starts at (15 + 25) * 10 = 400 and each cell pixel becomes
        // 2.5 printer pixels.
        painter.translate((layout.score.left + place.x * layout.scale) * px,
                          (layout.score.top + place.y * layout.scale) * px);
        painter.scale(layout.scale * px, layout.scale * px);
        view.PaintCellOn(painter, k, GlyphText::AsText, ScoreView::Ground::WhitePaper);
        // Without this the next cell's offset would add to this one's, and the page number would
        // be shifted and scaled too.
        painter.restore();
    }
    PaintPageNumber(painter, Millimetres(layout.footer, px), p + 1, run.pages, px);
}

// Starts a page and paints legend on it inside the margin. False when the
// page could not be started.
bool PrintLegendPage(const FingeringLegend& legend, PrintPicture& printer, const PrintRun& run) {
    if (!printer.BeginPrintPage()) return false;
    const QRect paper = printer.PaperRect();
    // Taken from the width for all four sides: a page 2000 pixels wide gets 160 at the top and
    // bottom as well.
    const int margin = static_cast<int>(paper.width() * kLegendMargin);
    QPainter& painter = *printer.PagePainter();
    legend.PaintPage(painter, paper.adjusted(margin, margin, -margin, -margin));
    // Only the footer of this layout is used, so a grid of 1 by 1 will do.
    const PrintedPageLayout layout =
        LayOutPrintedPage(run.paperWidthMm, run.paperHeightMm, 1, 1, false);
    // The legend is the last page, so its number equals the total.
    PaintPageNumber(painter, Millimetres(layout.footer, run.pixelsPerMm), run.pages, run.pages,
                    run.pixelsPerMm);
    printer.EndPrintPage();
    return true;
}

// The span borrows the bytes without a copy; they must stay alive until the call returns.
bool WriteBytes(const std::filesystem::path& path, const QByteArray& bytes, FileFailure* failure) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return WriteFileAtomically(path, std::span<const std::uint8_t>(data, bytes.size()), failure);
}

// The whole score as one SVG: the title block as text above the measures,
// which are vectors (their characters as outlines, so that it looks the
// same without the fonts).
bool WriteScoreSvg(ScoreView& view, const SongData& song, const PageSettings& page,
                   const std::filesystem::path& path, FileFailure* failure) {
    const OutputGrid grid = ExportGridFor(view, song);
    const QSize size(grid.width, grid.height + kSvgHeadingHeight);
    const ScoreHeading heading = HeadingOf(song, NotationOf(view), page.keyShift);
    // The SVG is built in memory, and path is not touched until the drawing has ended without
    // error.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    // With the view box equal to the size, one SVG unit is one cell pixel, so grid places can be
    // used unscaled.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(kScreenDpi);
    svg.setTitle(heading.title);
    // Declared after the buffer and the generator, so it is destroyed before the devices it paints
    // on.
    QPainter painter;
    const FileFailure notDrawn(path, EIO, "the picture could not be drawn");
    if (!painter.begin(&svg)) {
        if (failure) *failure = notDrawn;
        return false;
    }
    // White shows only behind the heading, as the next fill covers everything below it.
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.fillRect(QRect(0, kSvgHeadingHeight, grid.width, grid.height),
                     QColor::fromRgb(kExportBackground));
    const double pixelsPerMm = kScreenDpi / kMmPerInch;
    // Inset by 8 pixels at the sides and 4 above and below, which leaves 82 of the 90 pixels of
    // height.
    PaintHeading(painter, QRectF(8, 4, grid.width - 16, kSvgHeadingHeight - 8), heading,
                 pixelsPerMm);
    for (int m = 0; m < MeasureCountOf(song); ++m) {
        // Cells are reused batch after batch: with 64 a batch, measure 64 refills the view and
        // takes cell 0, and measure 130 takes cell 2.
        const int cell = m % kExportBatchMeasures;
        if (cell == 0) ShowPageAt(view, song, page, m, kExportMeasuresPerLine);
        const PixelPoint place = ExportPlace(grid, m);
        painter.save();
        painter.translate(place.x, place.y + kSvgHeadingHeight);
        view.PaintCellOn(painter, cell, GlyphText::AsPaths);
        painter.restore();
    }
    // The generator completes its output when painting ends, so the buffer may be read only after
    // this.
    if (!painter.end()) {
        if (failure) *failure = notDrawn;
        return false;
    }
    return WriteBytes(path, buffer.data(), failure);
}

}  // namespace

// Takes cell 0 as the size of every cell, so the grid holds only as long as the view's layout and
// cell size stay the same.
OutputGrid ExportGridFor(const ScoreView& view, const SongData& song) {
    const PixelRect cell = view.CellRect(0);
    return ExportGrid(view.Layout(), MeasureCountOf(song), cell.Width(), cell.Height());
}

// Each side is rounded on its own: at 144 dpi the ratio is 1.5, and 801 cell pixels become 1201.5,
// then 1202.
QSize ExportPictureSize(const OutputGrid& grid, int dpi) {
    const double ratio = static_cast<double>(dpi) / kScreenDpi;
    return QSize(static_cast<int>(std::lround(grid.width * ratio)),
                 static_cast<int>(std::lround(grid.height * ratio)));
}

bool DrawScorePicture(ScoreView& view, const SongData& song, const PageSettings& page,
                      ExportPicture& picture, int dpi) {
    const OutputGrid grid = ExportGridFor(view, song);
    const QSize size = ExportPictureSize(grid, dpi);
    // Fails before the view has been changed, so there is nothing to restore.
    if (!picture.Create(size.width(), size.height(), kExportBackground)) return false;
    // The cells are drawn afresh at the picture's pixels, whatever the screen's.
    const qreal shownRatio = view.PictureRatio();
    const qreal ratio = static_cast<qreal>(dpi) / kScreenDpi;
    // Must come before the first fill so that the cells are drawn at this ratio; at 192 dpi it is
    // 2. The ratio shown before is put back at the end.
    view.SetPictureRatio(ratio);
    for (int i = 0; i < view.CellCount(); ++i) view.SetCellColour(i, kCellPrintColour);
    const int measures = MeasureCountOf(song);
    for (int m = 0; m < measures; ++m) {
        const int cell = m % kExportBatchMeasures;
        if (cell == 0) {
            // What is queued has to be drawn before the refill changes the cell surfaces it was
            // queued from. At measure 0 this walk has queued nothing yet.
            picture.DrawQueued();
            picture.ClearQueue();
            ShowPageAt(view, song, page, m, kExportMeasuresPerLine);
        }
        const QImage& surface = view.CellSurface(cell);
        const PixelPoint place = ExportPlace(grid, m);
        // Queue takes the height before the width and y before x.
        picture.Queue(surface, surface.height(), surface.width(),
                      static_cast<int>(std::lround(place.y * ratio)),
                      static_cast<int>(std::lround(place.x * ratio)));
    }
    // No further batch follows to draw the last one: of 70 measures, 64 are drawn when measure 64
    // comes up and the other 6 here.
    picture.DrawQueued();
    picture.ClearQueue();
    picture.SetResolution(dpi);
    view.SetPictureRatio(shownRatio);
    RestoreCells(view);
    return true;
}

// Only the last extension counts, so "song.png.bak" gives a bitmap, as does a name without an
// extension.
PictureFormat PictureFormatFor(const std::filesystem::path& path) {
    const QString extension = QString::fromStdString(path.extension().string()).toLower();
    if (extension == QStringLiteral(".png")) return PictureFormat::Png;
    if (extension == QStringLiteral(".svg")) return PictureFormat::Svg;
    return PictureFormat::Bitmap;
}

// An SVG ignores dpi, and its drawing errors come back as NotWritten with a failure. NotDrawn
// comes only from the raster path and leaves failure untouched.
SaveResult SaveScorePicture(ScoreView& view, const SongData& song, const PageSettings& page,
                            const std::filesystem::path& path, PictureFormat format,
                            Reporter& reporter, int dpi, FileFailure* failure) {
    if (format == PictureFormat::Svg) {
        SetAllCells(view, kCellPrintColour, false, false);
        const bool written = WriteScoreSvg(view, song, page, path, failure);
        RestoreCells(view);
        return written ? SaveResult::Saved : SaveResult::NotWritten;
    }
    ExportPicture picture(reporter);
    if (!DrawScorePicture(view, song, page, picture, dpi)) return SaveResult::NotDrawn;
    const bool saved = format == PictureFormat::Png ? picture.SavePng(path, failure)
                                                    : picture.SaveBmp(path, failure);
    return saved ? SaveResult::Saved : SaveResult::NotWritten;
}

PrintResult PrintScorePages(ScoreView& view, const SongData& song, const PageSettings& page,
                            PrintPicture& printer, Reporter& reporter,
                            const FingeringLegend* legend) {
    // A missing legend and one without notes are treated alike: no extra page, and none in the
    // total.
    const bool withLegend = legend && !legend->Notes().empty();
    const int scorePages = PrintPageCount(MeasureCountOf(song));
    const PrintRun run = MakePrintRun(view, song, page, printer, scorePages + (withLegend ? 1 : 0));
    // The author is the composer, or the lyricist when the song names no composer.
    printer.SetDocumentInfo(run.heading.title, run.heading.composer.isEmpty()
                                                   ? run.heading.lyricist
                                                   : run.heading.composer);
    // Printed shakuhachi columns also get their half-height line.
    const bool midLine = view.Layout() == LayoutDirection::Vertical;
    SetAllCells(view, kCellPrintColour, true, midLine);

    PrintResult result;
    bool pageFailed = false;
    for (int p = 0; p < scorePages; ++p) {
        const int first = kMeasuresPerPrintPage * p;
        ShowPageAt(view, song, page, first, kPrintMeasuresPerLine);
        if (!printer.BeginPrintPage()) {
            reporter.Error(message::kPrintPage);
            pageFailed = true;
            // Leaves the loop rather than the function, so the printer is still released and the
            // cells are restored.
            break;
        }
        // The last page may be short: with 70 measures, page 2 starts at 64 and gets min(32, 6) =
        // 6.
        const int measures = std::min(kMeasuresPerPrintPage, MeasureCountOf(song) - first);
        PaintScorePage(*printer.PagePainter(), view, run, p, measures);
        printer.EndPrintPage();
        ++result.pagesPrinted;
    }
    if (!pageFailed && withLegend) {
        if (PrintLegendPage(*legend, printer, run)) {
            ++result.pagesPrinted;
        } else {
            reporter.Error(message::kPrintPage);
            pageFailed = true;
        }
    }
    // Runs after a failed page too. When only this step fails, pagesPrinted holds the full count
    // but complete stays false.
    const bool released = printer.ReleasePrinter();
    result.complete = !pageFailed && released;
    RestoreCells(view);
    return result;
}

void RestoreCells(ScoreView& view) { SetAllCells(view, kCellNormalColour, false, false); }

}  // namespace kotoriba
