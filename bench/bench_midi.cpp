// The MIDI engine on the largest file the reader accepts (0x60000 bytes of
// dense notes in eight tracks) and on a full track of about 0x20000 events,
// with libsmf and portSMF (where they are installed) loading the same files in
// the same run for comparison. BM_FirstCall runs the read
// in a fresh process per sample (this program started again with --first-call),
// where the allocator has no pages yet, and reports its page faults.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "midi/midi_format0.h"
#include "midi/midi_format1.h"
#include "quiet_reporter.h"

#ifdef KOTORIBA_BENCH_LIBSMF
#include <smf.h>
#endif
#ifdef KOTORIBA_BENCH_PORTSMF
#include <allegro.h>
#endif

namespace {

using namespace kotoriba;
using Bytes = std::vector<std::uint8_t>;

void PutU32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(Bytes& out, const char* id, const Bytes& body) {
    out.insert(out.end(), id, id + 4);
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

Bytes Header(int format, int tracks, int resolution) {
    Bytes out = {'M',
                 'T',
                 'h',
                 'd',
                 0,
                 0,
                 0,
                 6,
                 0,
                 static_cast<std::uint8_t>(format),
                 0,
                 static_cast<std::uint8_t>(tracks),
                 static_cast<std::uint8_t>(resolution >> 8),
                 static_cast<std::uint8_t>(resolution)};
    return out;
}

// Format 1, eight tracks of notes with every status byte written: 0x60000 bytes in all.
Bytes LargestFile() {
    constexpr int kTracks = 8;
    Bytes file = Header(1, kTracks, 96);
    const std::size_t perTrack = (kFileCapacity - file.size()) / kTracks - 8;
    for (int t = 0; t < kTracks; ++t) {
        Bytes body;
        int i = 0;
        while (body.size() + 8 + 4 + 4 <= perTrack) {
            const auto note = static_cast<std::uint8_t>(40 + (i * 7 + t) % 48);
            const auto channel = static_cast<std::uint8_t>(t);
            body.insert(body.end(), {static_cast<std::uint8_t>(i % 3),
                                     static_cast<std::uint8_t>(0x90 | channel), note, 100, 12,
                                     static_cast<std::uint8_t>(0x80 | channel), note, 64});
            ++i;
        }
        while (body.size() + 4 + 4 <= perTrack) body.insert(body.end(), {0x00, 0xB0, 0x07, 0x64});
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        PutChunk(file, "MTrk", body);
    }
    return file;
}

// Format 0, one track of about 0x20000 events under running status.
Bytes FullTrackFile() {
    Bytes file = Header(0, 1, 96);
    Bytes body = {0x00, 0x90, 60, 100};
    const std::size_t room = kFileCapacity - file.size() - 8 - 7;
    int i = 0;
    while (body.size() + 6 <= room) {
        const auto note = static_cast<std::uint8_t>(40 + (i * 5) % 48);
        body.insert(body.end(),
                    {6, note, 0, 0, static_cast<std::uint8_t>(40 + ((i + 1) * 5) % 48), 90});
        ++i;
    }
    body.insert(body.end(), {6, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    PutChunk(file, "MTrk", body);
    return file;
}

std::filesystem::path WriteTemp(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("bench_midi." + std::to_string(getpid()) + "." + name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

struct Files {
    Files() {
        largestBytes = LargestFile();
        fullBytes = FullTrackFile();
        largest = WriteTemp("largest.mid", largestBytes);
        full = WriteTemp("full.mid", fullBytes);
        output = std::filesystem::temp_directory_path() /
                 ("bench_midi." + std::to_string(getpid()) + ".out.mid");
    }
    ~Files() {
        std::error_code ignored;
        std::filesystem::remove(largest, ignored);
        std::filesystem::remove(full, ignored);
        std::filesystem::remove(output, ignored);
    }
    Bytes largestBytes, fullBytes;
    std::filesystem::path largest, full, output;
};

Files& TheFiles() {
    static Files files;
    return files;
}

const std::filesystem::path& PathOf(int which) {
    return which == 0 ? TheFiles().largest : TheFiles().full;
}
const char* NameOf(int which) { return which == 0 ? "largest file (8 tracks)" : "full track"; }

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_ReadAndToNotes(benchmark::State& state) {
    const std::filesystem::path& path = PathOf(static_cast<int>(state.range(0)));
    std::int64_t events = 0;
    for (auto _ : state) {
        MidiFormat0 sequence = MidiFormat0::Read(path, bench::QuietReporter());
        events = sequence.Track()->Count();
        benchmark::DoNotOptimize(events);
    }
    state.SetLabel(NameOf(static_cast<int>(state.range(0))));
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_ReadAndToNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The page faults of one warm read (the loop's allocator already holds its pages).
void BM_WarmFaults(benchmark::State& state) {
    const std::filesystem::path& path = PathOf(static_cast<int>(state.range(0)));
    double faults = 0;
    double samples = 0;
    for (auto _ : state) {
        const long before = MinorFaults();
        MidiFormat0 sequence = MidiFormat0::Read(path, bench::QuietReporter());
        benchmark::DoNotOptimize(sequence.Track()->Count());
        faults += static_cast<double>(MinorFaults() - before);
        ++samples;
    }
    state.SetLabel(NameOf(static_cast<int>(state.range(0))));
    state.counters["faults"] = samples > 0 ? faults / samples : 0;
}
BENCHMARK(BM_WarmFaults)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The child's side of BM_FirstCall: one read of path, then "microseconds faults" on stdout.
int FirstCall(const char* path) {
    const long faultsBefore = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    MidiFormat0 sequence = MidiFormat0::Read(std::filesystem::path(path), bench::QuietReporter());
    const auto stop = std::chrono::steady_clock::now();
    const long faults = MinorFaults() - faultsBefore;
    benchmark::DoNotOptimize(sequence.Track()->Count());
    std::printf("%lld %ld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(stop - start).count()),
                faults);
    return 0;
}

// Starts this program again to read path once; false if the child gave no figures.
bool RunFirstCall(const std::filesystem::path& path, double& seconds, double& faults) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string flag = "--first-call";
    std::string file = path.string();
    char* argv[] = {self.data(), flag.data(), file.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string text;
    char chunk[128];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, n);
    close(fds[0]);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(child, &status, 0);
    long long us = 0;
    long pageFaults = 0;
    if (std::sscanf(text.c_str(), "%lld %ld", &us, &pageFaults) != 2) return false;
    seconds = static_cast<double>(us) * 1e-6;
    faults = static_cast<double>(pageFaults);
    return true;
}

void BM_FirstCall(benchmark::State& state) {
    const std::filesystem::path& path = PathOf(static_cast<int>(state.range(0)));
    double faults = 0;
    double samples = 0;
    for (auto _ : state) {
        double seconds = 0;
        double sampleFaults = 0;
        if (!RunFirstCall(path, seconds, sampleFaults)) {
            state.SkipWithError("the child process gave no figures");
            break;
        }
        state.SetIterationTime(seconds);
        faults += sampleFaults;
        ++samples;
    }
    state.SetLabel(NameOf(static_cast<int>(state.range(0))));
    state.counters["faults"] = samples > 0 ? faults / samples : 0;
}
BENCHMARK(BM_FirstCall)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

#ifdef KOTORIBA_BENCH_LIBSMF
void BM_LibsmfLoad(benchmark::State& state) {
    const std::filesystem::path& path = PathOf(static_cast<int>(state.range(0)));
    double events = 0;
    for (auto _ : state) {
        smf_t* smf = smf_load(path.c_str());
        if (smf == nullptr) {
            state.SkipWithError("libsmf refused the file");
            break;
        }
        events = smf->number_of_tracks;
        smf_delete(smf);
    }
    state.SetLabel(NameOf(static_cast<int>(state.range(0))));
    state.counters["tracks"] = events;
}
BENCHMARK(BM_LibsmfLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

#ifdef KOTORIBA_BENCH_PORTSMF
void BM_PortsmfLoad(benchmark::State& state) {
    const std::filesystem::path& path = PathOf(static_cast<int>(state.range(0)));
    double tracks = 0;
    for (auto _ : state) {
        Alg_seq seq(path.c_str(), true);
        if (seq.get_read_error() != 0) {
            state.SkipWithError("portSMF refused the file");
            break;
        }
        tracks = seq.tracks();
        benchmark::DoNotOptimize(tracks);
    }
    state.SetLabel(NameOf(static_cast<int>(state.range(0))));
    state.counters["tracks"] = tracks;
}
BENCHMARK(BM_PortsmfLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

// A Notes track filled to the event limit once converted: 65535 notes and End of Track.
MidiFormat0 FullNotesSequence() {
    MidiFormat0 sequence(kFileCapacity);
    sequence.SetResolution(96);
    MidiTrack& track = *sequence.Track();
    for (int i = 0; i < (kMaxEventsPerTrack - 2) / 2; ++i) {
        track.AddNote(i % 2, 1 + (i * 13) % 40, 40 + (i * 7) % 48, 100, 5 + (i * 11) % 60);
    }
    track.AddEndOfTrack(0, bench::QuietReporter());
    return sequence;
}

void BM_ToOnOff(benchmark::State& state) {
    const MidiFormat0 source = FullNotesSequence();
    for (auto _ : state) {
        state.PauseTiming();
        MidiFormat0 copy = MidiFormat0::Copy(source, bench::QuietReporter());
        state.ResumeTiming();
        copy.ToOnOff(bench::QuietReporter());
        benchmark::DoNotOptimize(copy.Track()->Count());
    }
    state.counters["events"] = static_cast<double>(
        MidiFormat0::Copy(source, bench::QuietReporter()).Track()->Count() * 2 - 1);
}
BENCHMARK(BM_ToOnOff)->Unit(benchmark::kMillisecond);

void BM_Quantize(benchmark::State& state) {
    const MidiFormat0 source = FullNotesSequence();
    for (auto _ : state) {
        state.PauseTiming();
        MidiFormat0 copy = MidiFormat0::Copy(source, bench::QuietReporter());
        state.ResumeTiming();
        copy.Track()->Quantize(4, 6, 96, 0, 0, bench::QuietReporter());
        benchmark::DoNotOptimize(copy.Track()->Count());
    }
}
BENCHMARK(BM_Quantize)->Unit(benchmark::kMillisecond);

void BM_Merge(benchmark::State& state) {
    const Bytes& image = TheFiles().largestBytes;
    const MidiFormat1 file = MidiFormat1::FromImage(image, false, bench::QuietReporter());
    std::int64_t events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MidiFormat0 sequence(kFileCapacity);
        state.ResumeTiming();
        file.MergeInto(sequence, bench::QuietReporter());
        events = sequence.Track()->Count();
        benchmark::DoNotOptimize(events);
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
    const MidiFormat0 source = state.range(0) == 0
                                   ? MidiFormat0::Read(TheFiles().largest, bench::QuietReporter())
                                   : FullNotesSequence();
    for (auto _ : state) {
        state.PauseTiming();
        MidiFormat0 copy = MidiFormat0::Copy(source, bench::QuietReporter());
        state.ResumeTiming();
        if (!copy.Write(TheFiles().output, bench::QuietReporter()))
            state.SkipWithError("the file cannot be written");
        benchmark::DoNotOptimize(copy.Track()->Count());
    }
    // Without running status a full track needs more than the image holds: the
    // writer stops at its capacity, as it must.
    state.SetLabel(state.range(0) == 0 ? NameOf(0) : "full track, written up to the capacity");
}
BENCHMARK(BM_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-call") == 0) return FirstCall(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
