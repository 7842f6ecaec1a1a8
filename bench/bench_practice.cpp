// The key fit of a long song and the building of a laddered loop: both run
// when the user presses a button, and must not be felt.

#include <benchmark/benchmark.h>

#include "midi/midi_format0.h"
#include "practice/key_fit.h"
#include "practice/practice_sequence.h"
#include "song/song_data.h"

namespace kotoriba {
namespace {

constexpr int kMeasures = 256;

// 256 measures of 4/4 eighth notes wandering over two octaves.
std::unique_ptr<SongData> LongSong() {
    auto song = SongData::CreateEmpty();
    song->Reset(kMeasures, 4, 0, 0);
    for (int index = 0; index < song->CellsInSong(); ++index) {
        song->cells[index].slot[0] = 55 + (index * 7) % 24;
        song->cells[index].slot[1] = slot::Hold;
        song->cells[index].slot[2] = slot::TwoPart;
    }
    return song;
}

void BM_FitKey256Measures(benchmark::State& state) {
    const auto song = LongSong();
    for (auto _ : state) benchmark::DoNotOptimize(FitKey(*song, Notation::KinkoShakuhachi));
}
BENCHMARK(BM_FitKey256Measures)->Unit(benchmark::kMillisecond);

void BM_BuildLoopWithLadder(benchmark::State& state) {
    MidiFormat0 sequence(kFileCapacity);
    MidiTrack& track = *sequence.Track();
    track.AddTempo(500000);
    for (int i = 0; i < kMeasures * 8; ++i)
        track.AddNote(0, i == 0 ? 0 : 480, 60 + i % 12, 64, 360);
    track.AddEndOfTrack(0);
    PracticeSettings settings;
    settings.countIn = CountIn::On;
    settings.loop = LoopRange{8, 15};
    settings.ladder = {70, 5, LadderTop::GoOn};
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildPracticeSequence(sequence, 4 * 960, settings));
    }
}
BENCHMARK(BM_BuildLoopWithLadder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kotoriba

BENCHMARK_MAIN();
