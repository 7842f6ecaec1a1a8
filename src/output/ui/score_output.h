#pragma once
// The walks over a whole song that the save and print commands run on the
// score view: the cells are painted white (and framed for printing), filled
// page by page and copied into one picture or onto printed pages. The view is
// left with the normal cell colour and no frames; the caller refills the page
// it showed.

#include <QString>
#include <filesystem>

#include "notation/ui/fill_view.h"
#include "output/output_layout.h"
#include "report/reporter.h"

namespace kotoriba {

class ExportPicture;
class FingeringLegend;
class PrintPicture;
class ScoreView;
class SongData;

// The grid of the saved picture of song on view (cell 0's size).
OutputGrid ExportGridFor(const ScoreView& view, const SongData& song);

// Creates picture and draws every measure of song into it at its grid place,
// 64 measures a batch. False when the picture could not be made (reported).
// Only keyShift and lyricsShown of page count.
bool DrawScorePicture(ScoreView& view, const SongData& song, const PageSettings& page,
                      ExportPicture& picture);

enum class PictureFormat { Bitmap, Png };
// PNG for a path ending in ".png" (any case), else the 24-bit bitmap.
PictureFormat PictureFormatFor(const std::filesystem::path& path);

enum class SaveResult { Saved, NotDrawn, NotWritten };
// DrawScorePicture, then the file in format; what the command saves.
SaveResult SaveScorePicture(ScoreView& view, const SongData& song, const PageSettings& page,
                            const std::filesystem::path& path, PictureFormat format,
                            Reporter& reporter);

struct PrintResult {
    int pagesPrinted = 0;
    bool complete = false;  // every page printed and the document finished
};

// Prints song on the chosen printer, 32 measures a page, then, given a
// legend with notes, a last page with the legend inside a margin, and ends the
// document. A page that cannot be started reports message::kPrintPage and
// ends the run; the pages before it stay printed.
PrintResult PrintScorePages(ScoreView& view, const SongData& song, const PageSettings& page,
                            PrintPicture& printer, Reporter& reporter,
                            const FingeringLegend* legend = nullptr);

// Every cell in the normal colour, without frame and mid-line.
void RestoreCells(ScoreView& view);

}  // namespace kotoriba
