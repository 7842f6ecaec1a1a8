// Playback timing through the record: device. A rendered 16-measure song
// (eighths, sixteenths, triplets and rests) with three tempos (120, 150 and 90
// beats per minute) is played in real time, and every recorded note message's
// time is compared with the ideal time of its tick under the song's tempo map
// (computed here in floating point from the song as written, not with the
// player's arithmetic), both counted from the first note. Each note message is
// matched to its ideal time by status and note number, so the check does not
// depend on the order the player sends them in. The run is repeated with
// busy threads beside it (the argument: how many).
// Targets: p99 error at most 1 ms and max at most 5 ms, with four busy threads
// too; error at the last note at most 2 ms; first note under 50 ms after Play
// returns; Stop returning in under 150 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "quiet_reporter.h"
#include "song/song_render.h"

namespace {

using namespace kotoriba;
using Clock = std::chrono::steady_clock;

constexpr int kMeasures = 16;
// The tempo from each measure on (4/4 at 960 ticks per quarter).
struct TempoFrom {
    int measure;
    int bpm;
};
constexpr TempoFrom kTempos[] = {{0, 120}, {6, 150}, {11, 90}};
constexpr std::int32_t kMeasureTicks = 4 * kCreatedResolution;

std::string RecordPath() {
    return (std::filesystem::temp_directory_path() /
            ("kotoriba_bench_player_" + std::to_string(::getpid()) + ".txt"))
        .string();
}

// 16 measures of 4/4 whose cells cycle through an eighth, two sixteenths,
// three triplet sixteenths and an eighth rest, with the tempos above.
MidiFormat0 RenderedSong() {
    SongData song;
    song.Reset(kMeasures, 4, 0, 0, bench::QuietReporter());
    for (int measure = 0; measure < kMeasures; ++measure) {
        for (int cell = 0; cell < 8; ++cell) {
            const int n = 60 + (measure + cell) % 12;
            SongCell value = song.GetCell(measure, cell);
            switch ((measure * 8 + cell) % 4) {
                case 0:
                    value.slot[0] = n, value.slot[1] = slot::Hold, value.slot[2] = slot::TwoPart;
                    break;
                case 1:
                    value.slot[0] = n, value.slot[1] = n + 2, value.slot[2] = slot::TwoPart;
                    break;
                case 2:
                    value.slot[0] = n, value.slot[1] = n + 2, value.slot[2] = n + 4;
                    break;
                default:
                    value.slot[0] = slot::Rest, value.slot[1] = slot::Hold,
                    value.slot[2] = slot::TwoPart;
                    break;
            }
            song.SetCell(measure, cell, value);
        }
    }
    MidiFormat0 sequence;
    MidiTrack& track = *sequence.Track();
    track.AddTempo(*TempoMicroseconds(kTempos[0].bpm, bench::QuietReporter()),
                   bench::QuietReporter());
    track.AddProgramChange(0, kDefaultProgram, bench::QuietReporter());
    for (const RenderedNote& note : RenderSongNotes(song))
        track.AddNote(0, note.delta, note.note, note.velocity, note.duration);
    track.AddEndOfTrack(0, bench::QuietReporter());
    for (std::size_t i = 1; i < std::size(kTempos); ++i) {
        track.InsertAtTime(kTempos[i].measure * kMeasureTicks,
                           TempoEvent(*TempoMicroseconds(kTempos[i].bpm, bench::QuietReporter())),
                           InsertMode::Before, bench::QuietReporter());
    }
    return sequence;
}

// Microseconds of an absolute tick under the song's tempo map, in floating point.
double IdealMicros(const MidiTrack& track, std::int32_t resolution, double tick) {
    double micros = 0;
    double from = 0;
    double usPerQuarter = 500000;  // until the first tempo event
    std::int32_t at = 0;
    for (std::int32_t i = 0; i < track.Count(); ++i) {
        const MidiEvent& event = track.At(i);
        at += event.delta;
        if (at >= tick) break;
        if (event.kind == EventKind::Meta && event.type == meta::kTempo) {
            micros += (at - from) * usPerQuarter / resolution;
            from = at;
            usPerQuarter = event.value;
        }
    }
    return micros + (tick - from) * usPerQuarter / resolution;
}

// For each "90 nn" / "80 nn" message, the ideal times of its occurrences in
// order, counted from the first note.
using IdealTimes = std::map<std::string, std::vector<double>>;

IdealTimes IdealNoteTimes(const MidiFormat0& sequence) {
    const MidiTrack& track = *sequence.Track();
    IdealTimes times;
    std::int32_t tick = 0;
    std::optional<double> firstMicros;
    for (std::int32_t i = 0; i < track.Count(); ++i) {
        const MidiEvent& event = track.At(i);
        tick += event.delta;
        if (event.kind != EventKind::Note || event.velocity == 0) continue;  // rests
        char key[8];
        const double on = IdealMicros(track, sequence.Resolution(), tick);
        const double off = IdealMicros(track, sequence.Resolution(), tick + event.duration);
        if (!firstMicros) firstMicros = on;
        std::snprintf(key, sizeof key, "90 %02x", event.note & 0x7F);
        times[key].push_back(on - *firstMicros);
        std::snprintf(key, sizeof key, "80 %02x", event.note & 0x7F);
        times[key].push_back(off - *firstMicros);
    }
    for (auto& [key, list] : times) std::sort(list.begin(), list.end());
    return times;
}

// Threads that keep cores busy with arithmetic until they are destroyed.
class BusyThreads {
  public:
    explicit BusyThreads(int count) {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this] {
                volatile std::uint64_t sink = 0;
                while (!stop_.load(std::memory_order_relaxed)) {
                    for (int k = 0; k < 10000; ++k) sink = sink * 6364136223846793005ULL + 1;
                }
            });
        }
    }
    ~BusyThreads() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }
    BusyThreads(const BusyThreads&) = delete;
    BusyThreads& operator=(const BusyThreads&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

void BM_PlaybackTiming(benchmark::State& state) {
    const std::string path = RecordPath();
    bench::RecordedPlayback playback(path);
    if (!playback.output) {
        state.SkipWithError("no record: device");
        return;
    }
    const MidiFormat0 song = RenderedSong();
    const IdealTimes ideal = IdealNoteTimes(song);
    std::size_t expectedCount = 0;
    for (const auto& [key, list] : ideal) expectedCount += list.size();
    std::vector<double> errorsMs;  // over every run
    double lastError = 0;
    double firstStepMs = 0;
    for (auto _ : state) {
        const BusyThreads busy(static_cast<int>(state.range(0)));
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::atomic<bool> returned{false};
        std::atomic<long long> firstStepNanos{-1};
        Clock::time_point playReturned;
        auto onEnd = [&] {
            std::lock_guard lock(mutex);
            done = true;
            ended.notify_all();
        };
        auto onEvent = [&](std::int32_t, std::int32_t, MidiEvent* event) {
            if (event && returned && firstStepNanos < 0)
                firstStepNanos = Clock::now().time_since_epoch().count();
        };
        playback.control.Play(song, onEnd, onEvent, LeadingSilence::Trim);
        playReturned = Clock::now();
        returned = true;
        {
            std::unique_lock lock(mutex);
            ended.wait(lock, [&] { return done; });
        }
        playback.control.Stop();

        std::vector<RecordedMessage> lines = ReadMidiRecord(path);
        std::erase_if(lines, [](const RecordedMessage& l) {
            return !(l.bytes.starts_with("90") || l.bytes.starts_with("80"));
        });
        // The note-offs at the End of Track's tick are left to the closing
        // reset; every other message is recorded.
        if (lines.size() > expectedCount || lines.size() + 8 < expectedCount) {
            const std::string what = "recorded " + std::to_string(lines.size()) +
                                     " note messages, expected " + std::to_string(expectedCount);
            state.SkipWithError(what.c_str());
            return;
        }
        std::map<std::string, std::size_t> seen;
        for (const RecordedMessage& line : lines) {
            const std::string key = line.bytes.substr(0, 5);
            const auto list = ideal.find(key);
            if (list == ideal.end() || seen[key] >= list->second.size()) {
                state.SkipWithError("a recorded message has no ideal time");
                return;
            }
            const double measuredMicros = static_cast<double>(line.micros - lines[0].micros);
            const double error = std::abs(measuredMicros - list->second[seen[key]++]) / 1000.0;
            errorsMs.push_back(error);
            lastError = error;
        }
        firstStepMs = (firstStepNanos.load() - playReturned.time_since_epoch().count()) / 1e6;
    }
    std::sort(errorsMs.begin(), errorsMs.end());
    state.counters["messages"] = static_cast<double>(errorsMs.size());
    state.counters["p50_error_ms"] = errorsMs[errorsMs.size() / 2];
    state.counters["p99_error_ms"] = errorsMs[errorsMs.size() * 99 / 100];
    state.counters["max_error_ms"] = errorsMs.back();
    state.counters["last_note_error_ms"] = lastError;
    state.counters["first_step_after_play_ms"] = firstStepMs;
    std::filesystem::remove(path);
}
BENCHMARK(BM_PlaybackTiming)
    ->ArgName("busy_threads")
    ->Arg(0)
    ->Arg(4)
    ->Iterations(2)
    ->Unit(benchmark::kSecond);

// Stop while a note sounds, 200 ms into the song.
void BM_StopLatency(benchmark::State& state) {
    const std::string path = RecordPath();
    bench::RecordedPlayback playback(path);
    if (!playback.output) {
        state.SkipWithError("no record: device");
        return;
    }
    const MidiFormat0 song = RenderedSong();
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        playback.control.Play(
            song, nullptr, [](std::int32_t, std::int32_t, MidiEvent*) {}, LeadingSilence::Trim);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        state.ResumeTiming();
        const auto before = Clock::now();
        playback.control.Stop();
        worstMs = std::max(
            worstMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    }
    state.counters["worst_stop_ms"] = worstMs;
    std::filesystem::remove(path);
}
BENCHMARK(BM_StopLatency)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
