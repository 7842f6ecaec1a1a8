// The song library and list files. Targets: listing and summarising an
// Archive of 2000 song files (warm cache) under 150 ms; parsing a list file of
// 1,400,000 bytes and 5 columns under 20 ms; searching the song list of that
// file (about 18000 rows) under 20 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/list_file.h"
#include "library/song_library.h"
#include "online/song_list.h"
#include "quiet_reporter.h"

namespace {

using namespace kotoriba;

// Times four operations: listing an archive of songs, searching it, parsing a list held in memory
// and reading the same list from disk. Each benchmark prepares its input before the timed loop,
// and those that need files put them in a temporary folder of their own and delete it after the
// loop. The two archive benchmarks share one generator of song files and the two list benchmarks
// share one generator of rows, so their figures can be compared.
constexpr int kSongFiles = 2000;
constexpr std::streamoff kSongFileBytes = 121880;

std::filesystem::path BenchFolder(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("kotoriba-bench-") + name + "-" + std::to_string(::getpid()));
}

// Song files of full length: composer and title in place, the rest a hole.
void WriteArchive(const std::filesystem::path& start) {
    const std::filesystem::path archive = start / kArchiveFolderName;
    std::filesystem::create_directories(archive);
    for (int i = 0; i < kSongFiles; ++i) {
        char name[32];
        // 7919 shares no factor with 2000, so the names are distinct but not created in sorted
        // order: i = 1 gives song1919.ksd and i = 2 gives song1838.ksd.
        std::snprintf(name, sizeof name, "song%04d.ksd", (i * 7919) % kSongFiles);
        std::ofstream out(archive / name, std::ios::binary);
        // Seeking past the end before writing leaves a gap that reads as zeros. The two texts
        // start 256 bytes apart, so the composer cannot run into the title.
        out.seekp(90112);
        out << "composer " << i << '\0';
        out.seekp(90368);
        out << "title " << i << '\0';
        // One byte at the last offset brings the file to exactly 121880 bytes.
        out.seekp(kSongFileBytes - 1);
        out.put('\0');
    }
}

void BM_ListAndSummariseArchive(benchmark::State& state) {
    const std::filesystem::path start = BenchFolder("library");
    WriteArchive(start);
    (void)SongLibrary(start).AllSongs();  // warms the cache
    for (auto _ : state) {
        // Building the library inside the loop makes its construction part of the measured time,
        // unlike in the search benchmark.
        const SongLibrary library(start);
        const LibraryRows rows = library.AllSongs();
        if (rows.rows.size() != kSongFiles) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.rows.back().summary->title.data());
    }
    std::error_code ignored;
    std::filesystem::remove_all(start, ignored);
}
BENCHMARK(BM_ListAndSummariseArchive)->Unit(benchmark::kMillisecond);

void BM_SearchArchive(benchmark::State& state) {
    const std::filesystem::path start = BenchFolder("search");
    WriteArchive(start);
    const SongLibrary library(start);
    (void)library.AllSongs();
    // Of the titles written, 111 begin with this text: title 19, 190 to 199 and 1900 to 1999.
    for (auto _ : state) benchmark::DoNotOptimize(library.Matching("title 19").rows.size());
    std::error_code ignored;
    std::filesystem::remove_all(start, ignored);
}
BENCHMARK(BM_SearchArchive)->Unit(benchmark::kMillisecond);

// An online song list: id, quoted title with a comma, composer with the comma
// escape, price and a file name, until 1,400,000 bytes.
std::string ListFileBytes() {
    std::string data;
    for (int i = 0; data.size() < kMaxListFileBytes; ++i) {
        std::string row = std::to_string(100000 + i) + ",\"Song " + std::to_string(i) +
                          ", part two\",Composer\\\\Lyricist " + std::to_string(i % 97) +
                          ",300,song" + std::to_string(i) + ".ksd\r\n";
        // Stopping before a row that would pass the limit makes the data end on a whole row.
        if (data.size() + row.size() > kMaxListFileBytes) break;
        data += row;
    }
    return data;
}

void BM_ParseListFile(benchmark::State& state) {
    const std::string data = ListFileBytes();
    for (auto _ : state) {
        const ListFile list = ListFile::Parse(data, 5, ',', {}, bench::QuietReporter());
        if (!list.Ok()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(list.RowCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["rows"] =
        static_cast<double>(ListFile::Parse(data, 5, ',', {}, bench::QuietReporter()).RowCount());
}
BENCHMARK(BM_ParseListFile)->Unit(benchmark::kMillisecond);

// A word in romaji that no title holds: every title and file key is read.
void BM_SearchSongList(benchmark::State& state) {
    const std::string data = ListFileBytes();
    const std::vector<SongListRow> rows = ParseSongList(
        {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, bench::QuietReporter());
    for (auto _ : state) benchmark::DoNotOptimize(ShownRows(rows, "sakura").size());
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_SearchSongList)->Unit(benchmark::kMillisecond);

void BM_ReadListFile(benchmark::State& state) {
    const std::filesystem::path folder = BenchFolder("list");
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "songs.csv";
    std::ofstream(path, std::ios::binary) << ListFileBytes();
    for (auto _ : state) {
        const ListFile list = ListFile::Read(path, 5, ',', {}, bench::QuietReporter());
        benchmark::DoNotOptimize(list.RowCount());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_ReadListFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
