#pragma once
// Songs and looks shared by the main window's playback and practice tests.

#include <filesystem>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "support/song_writer.h"

namespace kotoriba {

// A 4/4 song of whole notes, one per measure, at 120.
inline std::filesystem::path WriteWholeNoteSong(std::string_view name,
                                                const std::vector<int>& notes) {
    test::SongImageWriter writer = test::SongImageWriter::FullFile();
    const int measures = static_cast<int>(notes.size());
    for (int m = 0; m < measures; ++m) {
        writer.Cell(8 * m, notes[m], slot::Hold, slot::TwoPart);
        writer.Cells(8 * m + 1, 7, slot::Hold, slot::Hold, slot::TwoPart);
    }
    writer.Trailer(measures, 4, 0, 0).Tempo(120);
    return writer.WriteFile(name);
}

// The cell in the playing colour, or -1.
inline int TintedCell(MainWindow& w) {
    for (int i = 0; i < kCellCount; ++i) {
        if (w.View().CellColour(i) == kCellPlayingColour) return i;
    }
    return -1;
}

}  // namespace kotoriba
