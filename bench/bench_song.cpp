// Loading and rendering a full song: 256 measures of 4/4, every cell in use,
// from a complete song file (layout 3 with every optional block) to a MIDI file.
// Target: load and render under 5 ms. Saving it (the song file, the MusicXML
// score) and an edit with its undo record: each well inside the 100 ms a
// key press may take.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/musicxml_writer.h"
#include "quiet_reporter.h"
#include "song/song_change.h"
#include "song/song_edit.h"
#include "song/song_file.h"
#include "song/song_file_writer.h"
#include "song/song_render.h"

namespace {

using namespace kotoriba;

void PutU32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A song file whose 2048 cells alternate eighths, sixteenths and triplets, with
// a lyric on every note and a chord on every beat.
std::vector<std::uint8_t> FullSongFile() {
    std::vector<std::uint8_t> image(song_file::kWithReserved, 0);
    for (int beat = 0; beat < kMaxBeats; ++beat) {
        image[16 * beat] = 'C';
        image[16 * beat + 1] = beat % 3 == 0 ? '9' : 'm';
    }
    for (int cell = 0; cell < kMaxCells; ++cell) {
        const std::size_t at = song_file::kCellsOffset + 36 * static_cast<std::size_t>(cell);
        const std::uint32_t note = 60 + cell % 12;
        const int form = cell % 3;
        PutU32(image, at, note);
        PutU32(image, at + 4, form == 0 ? static_cast<std::uint32_t>(slot::Hold) : note + 2);
        PutU32(image, at + 8, form == 2 ? note + 4 : static_cast<std::uint32_t>(slot::TwoPart));
        image[at + 12] = 0x82;  // あ
        image[at + 13] = 0xA0;
    }
    PutU32(image, song_file::kInfoOffset + 200, 100);  // tempo
    PutU32(image, song_file::kTrailerOffset, 256);
    image[song_file::kTrailerOffset + 4] = 4;
    const std::string text = "\x89\xcc  \x8e\x8c \r\n  words  and   more";
    for (std::size_t i = 0; i < text.size(); ++i) {
        image[song_file::kSongTextOffset + i] = static_cast<std::uint8_t>(text[i]);
    }
    return image;
}

void BM_LoadFullSongFromMemory(benchmark::State& state) {
    const auto image = FullSongFile();
    for (auto _ : state) {
        auto song = LoadFromFileBytes(image, image.size(), bench::QuietReporter());
        benchmark::DoNotOptimize(song->cells[2047].slot[0]);
    }
}
BENCHMARK(BM_LoadFullSongFromMemory)->Unit(benchmark::kMicrosecond);

void BM_RenderFullSongNotes(benchmark::State& state) {
    const auto image = FullSongFile();
    auto song = LoadFromFileBytes(image, image.size(), bench::QuietReporter());
    for (auto _ : state) {
        auto notes = RenderSongNotes(*song);
        benchmark::DoNotOptimize(notes.data());
    }
}
BENCHMARK(BM_RenderFullSongNotes)->Unit(benchmark::kMicrosecond);

// The play command's whole path: read the song file, render it, write the MIDI file.
void BM_LoadAndRenderFullSongFile(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kotoriba-bench-song-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto songPath = folder / "full.ksd";
    const auto midiPath = folder / "play.mid";
    const auto image = FullSongFile();
    std::ofstream(songPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    for (auto _ : state) {
        auto song = LoadFromFile(songPath, 32, 4, 0, bench::QuietReporter());
        benchmark::DoNotOptimize(RenderSong(midiPath, kDefaultProgram, 0, song->info.tempo, *song,
                                            bench::QuietReporter()));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_LoadAndRenderFullSongFile)->Unit(benchmark::kMillisecond);

void BM_SaveFullSongFile(benchmark::State& state) {
    const auto image = FullSongFile();
    auto song = LoadFromFileBytes(image, image.size(), bench::QuietReporter());
    const auto path = std::filesystem::temp_directory_path() /
                      ("kotoriba-bench-save-" + std::to_string(::getpid()) + ".ksd");
    for (auto _ : state) benchmark::DoNotOptimize(SaveSongFile(path, *song));
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
BENCHMARK(BM_SaveFullSongFile)->Unit(benchmark::kMillisecond);

void BM_FullSongAsMusicXml(benchmark::State& state) {
    const auto image = FullSongFile();
    auto song = LoadFromFileBytes(image, image.size(), bench::QuietReporter());
    Canonicalise(*song);
    for (auto _ : state) {
        const std::string xml = MusicXmlText(*song, Notation::TozanShakuhachi);
        benchmark::DoNotOptimize(xml.data());
        const auto mxl = MxlContainer(xml);
        benchmark::DoNotOptimize(mxl->data());
    }
}
BENCHMARK(BM_FullSongAsMusicXml)->Unit(benchmark::kMillisecond);

// The heaviest edit: a measure inserted at the start moves every cell.
void BM_InsertAMeasureAndKeepItsUndo(benchmark::State& state) {
    const auto image = FullSongFile();
    auto song = LoadFromFileBytes(image, image.size(), bench::QuietReporter());
    DeleteMeasures(*song, 255, 1);
    for (auto _ : state) {
        SongChange change =
            SongChange::Record(*song, [](SongData& s) { return InsertMeasures(s, 0, 1); });
        change.Undo(*song);
        benchmark::DoNotOptimize(change.Size());
    }
}
BENCHMARK(BM_InsertAMeasureAndKeepItsUndo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
