// Playback timing through the record: device. A rendered 16-measure song
// (eighths, sixteenths, triplets and rests) with three tempos (120, 150 and 90
// beats per minute) is played in real time, and every recorded note message's
// time is compared with the ideal time of its tick under the song's tempo map
// (computed here in floating point from the song as written, not with the
// player's arithmetic), both counted from the first note. Each note message is
// matched to its ideal time by status and note number, so the check does not
// depend on the order the player sends them in. The run is repeated with
// busy threads beside it (the argument: how many), and in a process that is
// refused real-time scheduling and keeps to two processors, shared with four
// busy threads (BM_PlaybackTimingRefused: this program started again with
// --refused-real-time).
// Targets: p99 error at most 1 ms and max at most 5 ms, with four busy threads
// too, with real-time scheduling or without; error at the last note at most
// 2 ms; first step under 50 ms after Play is called; Stop returning in under 150 ms.

#include <benchmark/benchmark.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ideal_times.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "quiet_reporter.h"
#include "run_self.h"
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
        const double on = bench::IdealMicros(track, sequence.Resolution(), tick);
        const double off = bench::IdealMicros(track, sequence.Resolution(), tick + event.duration);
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

// The figures of one or more playbacks.
struct Timing {
    std::vector<double> errorsMs;  // over every playback
    double lastErrorMs = 0;
    double firstStepMs = 0;  // the longest from calling Play to the first step
};

// Plays song once on the record: device at path with busy threads beside it and
// adds its figures to timing; an empty text, or what went wrong.
std::string PlayOnce(PlaybackControl& control, const MidiFormat0& song, const IdealTimes& ideal,
                     const std::string& path, int busyThreads, Timing& timing) {
    std::size_t expectedCount = 0;
    for (const auto& [key, list] : ideal) expectedCount += list.size();
    const BusyThreads busy(busyThreads);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    auto onEnd = [&] {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    };
    // The pre-roll calls back with its events on the play thread, the steps on
    // the timer's: the first step is the first event from another thread than
    // the first event's (it may come before Play has returned).
    std::optional<std::thread::id> preRollThread;
    Clock::time_point firstStep{};
    auto onEvent = [&](std::int32_t, std::int32_t, MidiEvent* event) {
        if (event == nullptr) return;
        if (!preRollThread) {
            preRollThread = std::this_thread::get_id();
        } else if (firstStep == Clock::time_point{} &&
                   std::this_thread::get_id() != *preRollThread) {
            firstStep = Clock::now();
        }
    };
    const Clock::time_point playCalled = Clock::now();
    control.Play(song, onEnd, onEvent, LeadingSilence::Trim);
    {
        std::unique_lock lock(mutex);
        ended.wait(lock, [&] { return done; });
    }
    control.Stop();

    std::vector<RecordedMessage> lines = ReadMidiRecord(path);
    std::erase_if(lines, [](const RecordedMessage& l) {
        return !(l.bytes.starts_with("90") || l.bytes.starts_with("80"));
    });
    // The note-offs at the End of Track's tick are left to the closing
    // reset; every other message is recorded.
    if (lines.size() > expectedCount || lines.size() + 8 < expectedCount) {
        return "recorded " + std::to_string(lines.size()) + " note messages, expected " +
               std::to_string(expectedCount);
    }
    std::map<std::string, std::size_t> seen;
    for (const RecordedMessage& line : lines) {
        const std::string key = line.bytes.substr(0, 5);
        const auto list = ideal.find(key);
        if (list == ideal.end() || seen[key] >= list->second.size()) {
            return "a recorded message has no ideal time";
        }
        const double measuredMicros = static_cast<double>(line.micros - lines[0].micros);
        const double error = std::abs(measuredMicros - list->second[seen[key]++]) / 1000.0;
        timing.errorsMs.push_back(error);
        timing.lastErrorMs = error;
    }
    timing.firstStepMs =
        std::max(timing.firstStepMs,
                 std::chrono::duration<double, std::milli>(firstStep - playCalled).count());
    return {};
}

// Plays the rendered song `runs` times with busy threads beside it; an empty
// text, or what went wrong.
std::string MeasurePlayback(int busyThreads, int runs, Timing& timing) {
    const std::string path = RecordPath();
    std::string failure;
    {
        bench::RecordedPlayback playback(path);
        if (!playback.output) return "no record: device";
        const MidiFormat0 song = RenderedSong();
        const IdealTimes ideal = IdealNoteTimes(song);
        for (int run = 0; run < runs && failure.empty(); ++run) {
            failure = PlayOnce(playback.control, song, ideal, path, busyThreads, timing);
        }
    }
    std::filesystem::remove(path);
    return failure;
}

void ReportTiming(benchmark::State& state, Timing& timing) {
    std::vector<double>& errorsMs = timing.errorsMs;
    std::sort(errorsMs.begin(), errorsMs.end());
    state.counters["messages"] = static_cast<double>(errorsMs.size());
    state.counters["p50_error_ms"] = errorsMs[errorsMs.size() / 2];
    state.counters["p99_error_ms"] = errorsMs[errorsMs.size() * 99 / 100];
    state.counters["max_error_ms"] = errorsMs.back();
    state.counters["last_note_error_ms"] = timing.lastErrorMs;
    state.counters["first_step_after_play_ms"] = timing.firstStepMs;
}

void BM_PlaybackTiming(benchmark::State& state) {
    Timing timing;
    for (auto _ : state) {
        const std::string failure = MeasurePlayback(static_cast<int>(state.range(0)), 1, timing);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    ReportTiming(state, timing);
}
BENCHMARK(BM_PlaybackTiming)
    ->ArgName("busy_threads")
    ->Arg(0)
    ->Arg(4)
    ->Iterations(2)
    ->Unit(benchmark::kSecond);

// The process gives up real-time scheduling as a user's session without the
// right to it has none (a real-time priority limit of 0 and no CAP_SYS_NICE, so
// that root is refused too) and keeps to two processors; false when the
// system grants real-time scheduling all the same.
bool RefuseRealTimeOnTwoCores() {
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_RTPRIO, &none) != 0) return false;
    static_cast<void>(prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0));  // where it may
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, caps) != 0) return false;
    const std::uint32_t sysNice = 1u << CAP_SYS_NICE;
    caps[0].effective &= ~sysNice;
    caps[0].permitted &= ~sysNice;
    caps[0].inheritable &= ~sysNice;
    if (syscall(SYS_capset, &header, caps) != 0) return false;
    sched_param param{};
    param.sched_priority = 1;
    if (sched_setscheduler(0, SCHED_FIFO, &param) == 0) return false;
    // The first two processors this process may use; the threads made later keep to them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &two), ++taken;
    }
    return sched_setaffinity(0, sizeof two, &two) == 0;
}

// The child's side of BM_PlaybackTimingRefused: the playbacks, then their
// figures on stdout, one error per line, then the last note's and the first
// step's ("e" and the text when something went wrong).
int RefusedChild(int busyThreads, int runs) {
    Timing timing;
    std::string failure = RefuseRealTimeOnTwoCores() ? MeasurePlayback(busyThreads, runs, timing)
                                                     : "real-time scheduling could not be given up";
    if (!failure.empty()) {
        std::printf("e %s\n", failure.c_str());
        return 0;
    }
    std::printf("%.6f %.6f\n", timing.lastErrorMs, timing.firstStepMs);
    for (const double error : timing.errorsMs) std::printf("%.6f\n", error);
    return 0;
}

// The same playbacks in a process refused real-time scheduling, on two
// processors shared with the busy threads: the waiting a laptop's session
// without real-time rights gets.
void BM_PlaybackTimingRefused(benchmark::State& state) {
    Timing timing;
    for (auto _ : state) {
        const std::optional<std::string> text =
            bench::RunSelf({"--refused-real-time", std::to_string(state.range(0)), "1"});
        if (!text || text->empty()) {
            state.SkipWithError("the child process gave no figures");
            return;
        }
        if (text->starts_with("e ")) {
            state.SkipWithError(text->substr(2).c_str());
            return;
        }
        std::istringstream figures(*text);
        figures >> timing.lastErrorMs >> timing.firstStepMs;
        for (double error; figures >> error;) timing.errorsMs.push_back(error);
    }
    if (timing.errorsMs.empty()) return;
    state.SetLabel("real time refused, 2 processors");
    ReportTiming(state, timing);
}
BENCHMARK(BM_PlaybackTimingRefused)
    ->ArgName("busy_threads")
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

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--refused-real-time") == 0) {
        return RefusedChild(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
