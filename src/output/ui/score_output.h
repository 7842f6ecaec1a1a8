#pragma once
// The walks over a whole song that the save and print commands run on the
// score view: the cells are painted white (and framed for printing), filled
// page by page and copied into one picture, drawn into an SVG or onto
// printed pages as vectors. The view is left with the normal cell colour and
// no frames; the caller refills the page it showed.

#include <QSize>
#include <QString>
#include <filesystem>

#include "notation/ui/fill_view.h"
#include "output/output_layout.h"
#include "platform/file_access.h"
#include "report/reporter.h"

namespace kotoriba {

class ExportPicture;
class FingeringLegend;
class PrintPicture;
class ScoreView;
class SongData;

// A cell pixel of the standard display is a pixel of a 96 dpi picture.
inline constexpr int kScreenDpi = 96;
inline constexpr int kMinPictureDpi = 48;
inline constexpr int kMaxPictureDpi = 1200;

// The grid of the saved picture of song on view, in cell pixels.
OutputGrid ExportGridFor(const ScoreView& view, const SongData& song);
// Its size in pixels at dpi.
QSize ExportPictureSize(const OutputGrid& grid, int dpi);

// Creates picture and draws every measure of song into it at its grid place,
// 64 measures a batch, dpi / 96 picture pixels a cell pixel. False when the
// picture could not be made (reported). Only keyShift and lyricsShown of page count.
bool DrawScorePicture(ScoreView& view, const SongData& song, const PageSettings& page,
                      ExportPicture& picture, int dpi = kScreenDpi);

enum class PictureFormat { Bitmap, Png, Svg };
// PNG for a path ending in ".png", SVG for ".svg" (any case), else the 24-bit bitmap.
PictureFormat PictureFormatFor(const std::filesystem::path& path);

enum class SaveResult { Saved, NotDrawn, NotWritten };
// The picture of the whole score in format, written whole to path through
// the atomic write path: a bitmap or PNG at dpi, or an SVG of vectors with
// the title block as text. NotWritten leaves any file at path as it was, with
// failure (when given) saying why.
SaveResult SaveScorePicture(ScoreView& view, const SongData& song, const PageSettings& page,
                            const std::filesystem::path& path, PictureFormat format,
                            Reporter& reporter, int dpi = kScreenDpi,
                            FileFailure* failure = nullptr);

struct PrintResult {
    int pagesPrinted = 0;
    bool complete = false;  // every page printed and the document finished
};

// Prints song on the chosen printer, 32 measures a page below the title
// block of the first page, each page numbered "1 / 3"; then, given a legend
// with notes, a last page with the legend; and ends the document. The PDF's
// title and author are the song's. A page that cannot be started reports
// message::kPrintPage and ends the run; the pages before it stay printed.
PrintResult PrintScorePages(ScoreView& view, const SongData& song, const PageSettings& page,
                            PrintPicture& printer, Reporter& reporter,
                            const FingeringLegend* legend = nullptr);

// Every cell in the normal colour, without frame and mid-line.
void RestoreCells(ScoreView& view);

}  // namespace kotoriba
