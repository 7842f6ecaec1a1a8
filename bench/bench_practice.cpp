// The key fit of a long song and the building of a laddered loop: both run
// when the user presses a button, and must not be felt.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ideal_times.h"
#include "midi/midi_format0.h"
#include "platform/midi_output.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "practice/key_fit.h"
#include "practice/practice_sequence.h"
#include "quiet_reporter.h"
#include "song/song_data.h"

namespace kotoriba {
namespace {

constexpr int kMeasures = 256;

// 256 measures of 4/4 eighth notes wandering over two octaves.
std::unique_ptr<SongData> LongSong() {
    auto song = SongData::CreateEmpty();
    song->Reset(kMeasures, 4, 0, 0, bench::QuietReporter());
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
    track.AddTempo(500000, bench::QuietReporter());
    for (int i = 0; i < kMeasures * 8; ++i)
        track.AddNote(0, i == 0 ? 0 : 480, 60 + i % 12, 64, 360);
    track.AddEndOfTrack(0, bench::QuietReporter());
    PracticeSettings settings;
    settings.countIn = CountIn::On;
    settings.loop = LoopRange{8, 15};
    settings.ladder = {70, 5, LadderTop::GoOn};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            BuildPracticeSequence(sequence, 4 * 960, settings, bench::QuietReporter()));
    }
}
BENCHMARK(BM_BuildLoopWithLadder)->Unit(benchmark::kMillisecond);

// When each note of channel 0 of sequence should sound, in milliseconds from
// the first: its tick's time under the sequence's tempo map, which the ladder's
// tempo events change at every repeat.
std::vector<double> IdealNoteOnTimes(const MidiFormat0& sequence) {
    const MidiTrack& track = *sequence.Track();
    std::vector<double> times;
    std::int64_t tick = 0;
    for (const MidiEvent& event : track.Events()) {
        tick += event.delta;
        if (event.kind != EventKind::Note || event.channel != 0) continue;
        times.push_back(
            bench::IdealMicros(track, sequence.Resolution(), static_cast<double>(tick)) / 1000);
    }
    for (std::size_t i = times.size(); i-- > 0;) times[i] -= times.front();
    return times;
}

// A measure of four quarter notes looped seven times, 70 % up to 100 % in
// steps of 5, at 240 beats a minute, through the record: device. Target: the
// first note of every repeat within 1 ms of its ideal time at p99.
void BM_LoopSeam(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kotoriba_bench_practice_" + std::to_string(::getpid()) + ".txt"))
                                 .string();
    bench::RecordedPlayback playback(path);
    if (!playback.output) {
        state.SkipWithError("no record: device");
        return;
    }
    MidiFormat0 song(kFileCapacity);
    MidiTrack& track = *song.Track();
    track.AddTempo(250000, bench::QuietReporter());
    track.AddProgramChange(0, 77, bench::QuietReporter());
    for (int i = 0; i < 8; ++i) track.AddNote(0, i == 0 ? 0 : 960, 60 + i, 64, 840);
    track.AddEndOfTrack(0, bench::QuietReporter());
    PracticeSettings settings;
    settings.loop = LoopRange{1, 1};
    settings.ladder = {70, 5, LadderTop::Stop};
    const PracticeSequence loop =
        *BuildPracticeSequence(song, 4 * 960, settings, bench::QuietReporter());
    const std::vector<double> ideal = IdealNoteOnTimes(loop.sequence);

    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        playback.control.Play(
            loop.sequence,
            [&] {
                std::lock_guard lock(mutex);
                done = true;
                ended.notify_all();
            },
            // As the window and the tool play it: with an event callback.
            [](std::int32_t, std::int32_t, MidiEvent*) {}, LeadingSilence::Keep);
        {
            std::unique_lock lock(mutex);
            ended.wait(lock, [&] { return done; });
        }
        playback.control.WaitForPlayThread();
        playback.control.Stop();
        std::vector<RecordedMessage> ons = ReadMidiRecord(path);
        std::erase_if(ons, [](const RecordedMessage& m) {
            return !m.bytes.starts_with("90") || m.bytes.ends_with(" 00");
        });
        if (ons.size() != ideal.size()) {
            state.SkipWithError("recorded note-ons differ from the sequence's");
            return;
        }
        std::vector<double> seamErrors;
        std::vector<double> allErrors;
        for (std::size_t i = 0; i < ons.size(); ++i) {
            const double measured = (ons[i].micros - ons[0].micros) / 1000.0;
            const double error = std::abs(measured - ideal[i]);
            allErrors.push_back(error);
            if (i > 0 && i % 4 == 0) seamErrors.push_back(error);
        }
        std::sort(seamErrors.begin(), seamErrors.end());
        std::sort(allErrors.begin(), allErrors.end());
        state.counters["seams"] = static_cast<double>(seamErrors.size());
        state.counters["seam_p99_error_ms"] = seamErrors[seamErrors.size() * 99 / 100];
        state.counters["seam_max_error_ms"] = seamErrors.back();
        state.counters["note_p99_error_ms"] = allErrors[allErrors.size() * 99 / 100];
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoopSeam)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kotoriba

BENCHMARK_MAIN();
