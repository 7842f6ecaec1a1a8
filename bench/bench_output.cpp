// Saving and printing a whole song of 256 measures: the PNG and bitmap
// pictures of a song whose every measure is full of sixteenths with a
// syllable on each beat (under 300 ms for the PNG), and the PDF of 8 A4 pages
// of vectors and text, of that song and of a song as songs are (quarters and
// eighths, a syllable on every note): under 300 ms, the song's file at most
// 150 KB. The column and the row layouts.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <filesystem>
#include <memory>

#include "notation/ui/score_view.h"
#include "output/ui/offscreen_score.h"
#include "output/ui/print_picture.h"
#include "output/ui/score_output.h"
#include "quiet_reporter.h"
#include "song/song_data.h"

namespace {

using namespace kotoriba;

constexpr int kMeasures = 256;

std::unique_ptr<SongData> FullSong() {
    auto song = SongData::CreateEmpty();
    song->Reset(kMeasures, 4, 0, 0, bench::QuietReporter());
    for (int m = 0; m < kMeasures; ++m) {
        for (int e = 0; e < 8; ++e) {
            SongCell cell = song->GetCell(m, e);
            cell.slot[0] = 60 + (m + e) % 24;
            cell.slot[1] = 62 + (m + e) % 20;
            cell.slot[2] = slot::TwoPart;
            song->SetCell(m, e, cell);
            if (e % 2 == 0) song->SetLyric(m, e, "\x82\xA0", 0, bench::QuietReporter());  // あ
        }
    }
    return song;
}

// Quarters and eighths walking up and down an octave, a syllable on every note.
std::unique_ptr<SongData> TuneSong() {
    auto song = SongData::CreateEmpty();
    song->Reset(kMeasures, 4, 0, 0, bench::QuietReporter());
    static const char* const kSyllables[] = {"\x82\xA0", "\x82\xA2", "\x82\xA4", "\x82\xA6"};
    for (int m = 0; m < kMeasures; ++m) {
        for (int e = 0; e < 8; ++e) {
            SongCell cell = song->GetCell(m, e);
            const bool eighths = e == 2 || e == 3;  // the second beat in two eighths
            cell.slot[0] = e % 2 == 1 && !eighths ? slot::Hold : 64 + (m + e) % 12;
            cell.slot[1] = slot::Hold;
            cell.slot[2] = slot::TwoPart;
            song->SetCell(m, e, cell);
            if (cell.slot[0] >= 0) {
                song->SetLyric(m, e, kSyllables[(m + e) % 4], 0, bench::QuietReporter());
            }
        }
    }
    return song;
}

std::filesystem::path OutPath(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

void BM_SavePicture(benchmark::State& state) {
    const auto notation = static_cast<Notation>(state.range(0));
    const auto format = static_cast<PictureFormat>(state.range(1));
    OffscreenScore score(notation);
    const auto song = FullSong();
    const auto path =
        OutPath(format == PictureFormat::Png ? "bench-output.png" : "bench-output.bmp");
    for (auto _ : state) {
        if (SaveScorePicture(score.View(), *song, {0, 0, true}, path, format,
                             bench::QuietReporter()) != SaveResult::Saved) {
            state.SkipWithError("not saved");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetLabel(std::string(NotationName(notation)) +
                   (format == PictureFormat::Png ? " PNG" : " BMP"));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SavePicture)
    ->Args({static_cast<int>(Notation::KinkoShakuhachi), static_cast<int>(PictureFormat::Png)})
    ->Args({static_cast<int>(Notation::Shinobue), static_cast<int>(PictureFormat::Png)})
    ->Args({static_cast<int>(Notation::KinkoShakuhachi), static_cast<int>(PictureFormat::Bitmap)})
    ->Args({static_cast<int>(Notation::Shinobue), static_cast<int>(PictureFormat::Bitmap)})
    ->Unit(benchmark::kMillisecond);

void BM_PrintPdf(benchmark::State& state) {
    const auto notation = static_cast<Notation>(state.range(0));
    const bool tune = state.range(1) == 1;
    OffscreenScore score(notation);
    const auto song = tune ? TuneSong() : FullSong();
    const auto path = OutPath("bench-output.pdf");
    for (auto _ : state) {
        PrintPicture printer(bench::QuietReporter());
        printer.UsePdfFile(path);
        if (!printer.AcceptPrinter() ||
            !PrintScorePages(score.View(), *song, {0, 0, true}, printer, bench::QuietReporter())
                 .complete) {
            state.SkipWithError("not printed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetLabel(std::string(NotationName(notation)) + (tune ? " tune" : " sixteenths"));
    std::filesystem::remove(path);
}
BENCHMARK(BM_PrintPdf)
    ->Args({static_cast<int>(Notation::KinkoShakuhachi), 1})
    ->Args({static_cast<int>(Notation::TozanShakuhachi), 1})
    ->Args({static_cast<int>(Notation::Shinobue), 1})
    ->Args({static_cast<int>(Notation::KinkoShakuhachi), 0})
    ->Args({static_cast<int>(Notation::Shinobue), 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

#include "gui_bench_main.h"
