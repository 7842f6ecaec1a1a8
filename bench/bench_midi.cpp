// The MIDI engine on the largest file the reader accepts (0x60000 bytes of
// dense notes in eight tracks), on a full track of about 0x20000 events and on
// a real-like file (387 KB, 17 tracks with controllers, bends and lyrics), with
// libsmf and portSMF loading the same files in the same run for comparison (a
// peer missing at build time shows as an error in the results).
// bench/midi-peers.sh adds the JavaScript parsers beside them. BM_FirstCall runs the read
// in a fresh process per sample (this program started again with --first-call),
// where the allocator has no pages yet, and reports its page faults.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "midi/midi_format0.h"
#include "midi/midi_format1.h"
#include "midi_files.h"
#include "quiet_reporter.h"
#include "run_self.h"

#ifdef KOTORIBA_BENCH_LIBSMF
#include <smf.h>
#endif
#ifdef KOTORIBA_BENCH_PORTSMF
#include <allegro.h>
#endif

namespace {

using namespace kotoriba;
using namespace kotoriba::bench;
// Format 1, eight tracks of notes with every status byte written: 0x60000 bytes in all.
Bytes LargestFile() {
    constexpr int kTracks = 8;
    Bytes file = Header(1, kTracks, 96);
    // Each track gets an equal share of what the header leaves, less the 8 bytes of its chunk's
    // tag and length. With the 14 bytes of a standard MIDI header that is (393216 - 14) / 8 - 8 =
    // 49142. The division rounds down, so the eight chunks together cannot pass the capacity.
    const std::size_t perTrack = (kFileCapacity - file.size()) / kTracks - 8;
    for (int t = 0; t < kTracks; ++t) {
        Bytes body;
        int i = 0;
        // A turn adds 8 bytes, a note-on and its note-off, and must leave 4 for a filler event and
        // 4 for End of Track. In a share of 49142 bytes that gives 6141 pairs, or 49128 bytes. The
        // controller events after the loop then fill up in steps of 4, and End of Track brings the
        // body to 49140.
        while (body.size() + 8 + 4 + 4 <= perTrack) {
            // 7 and 48 have no common factor, so a track visits all 48 pitches from 40 to 87
            // before one comes back; t sets the tracks a semitone apart.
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
    // This 0x90 is the one channel status byte of the track. Everything up to End of Track runs on
    // it, so notes end with a note-on of velocity 0 instead of a 0x80 event, which would need a
    // new status.
    Bytes body = {0x00, 0x90, 60, 100};
    // Held back are 8 bytes for the chunk's tag and length and 7 for the tail, a 3-byte note end
    // and a 4-byte End of Track. That leaves 393187 bytes: the opening 4 and 65530 turns of 6 make
    // 393184. At two events a turn, with the first note and the tail, the track has 131063 events,
    // just under 0x20000.
    const std::size_t room = kFileCapacity - file.size() - 8 - 7;
    int i = 0;
    while (body.size() + 6 <= room) {
        const auto note = static_cast<std::uint8_t>(40 + (i * 5) % 48);
        // Two events of 3 bytes: 6 ticks later velocity 0 for this pitch, then at the same tick
        // the next pitch. The pitch formula for i + 1 must match the one for note, since the next
        // turn ends what this one starts: i = 1 ends 45 and starts 50, i = 2 ends 50.
        body.insert(body.end(),
                    {6, note, 0, 0, static_cast<std::uint8_t>(40 + ((i + 1) * 5) % 48), 90});
        ++i;
    }
    body.insert(body.end(), {6, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    PutChunk(file, "MTrk", body);
    return file;
}

// The process id in the name keeps two runs at the same time from overwriting each other's files.
// For the same reason a child process must be given the path and cannot rebuild it.
std::filesystem::path WriteTemp(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("bench_midi." + std::to_string(getpid()) + "." + name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Keeps the three inputs both as bytes, for parsing from memory, and as files on disk, for the
// readers that take a path. The files live as long as this object.
struct Files {
    Files() {
        largestBytes = LargestFile();
        fullBytes = FullTrackFile();
        realLikeBytes = RealLikeFile();
        largest = WriteTemp("largest.mid", largestBytes);
        full = WriteTemp("full.mid", fullBytes);
        realLike = WriteTemp("real-like.mid", realLikeBytes);
        // Just a name here; the file comes into being when BM_Write first writes it.
        output = std::filesystem::temp_directory_path() /
                 ("bench_midi." + std::to_string(getpid()) + ".out.mid");
    }
    ~Files() {
        // The overloads with an error code do not throw, which matters in a destructor, and a file
        // that is already gone is no problem.
        std::error_code ignored;
        std::filesystem::remove(largest, ignored);
        std::filesystem::remove(full, ignored);
        std::filesystem::remove(realLike, ignored);
        std::filesystem::remove(output, ignored);
    }
    Bytes largestBytes, fullBytes, realLikeBytes;
    std::filesystem::path largest, full, realLike, output;
};

Files& TheFiles() {
    // Built on the first call and destroyed at normal exit, which removes the files. The special
    // modes of main return without calling this, so a child neither generates the inputs nor adds
    // their page faults to its own.
    static Files files;
    return files;
}

// The files the benchmarks take as their argument.
enum File { kLargest = 0, kFull = 1, kRealLike = 2 };

const std::filesystem::path& PathOf(int which) {
    // Values other than kRealLike and kLargest fall through to the full track, here and in NameOf,
    // so a new file needs a case in both.
    if (which == kRealLike) return TheFiles().realLike;
    return which == kLargest ? TheFiles().largest : TheFiles().full;
}
const char* NameOf(int which) {
    if (which == kRealLike) return "real-like file (17 tracks)";
    return which == kLargest ? "largest file (8 tracks)" : "full track";
}

// Page faults served without disk access, summed over the whole life of the process; callers take
// the difference of two readings.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A pass covers opening and reading the file and also freeing the sequence, which goes out of
// scope inside the timed loop.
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
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ReadAndToNotes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The page faults of one warm read (the loop's allocator already holds its pages).
void BM_WarmFaults(benchmark::State& state) {
    const std::filesystem::path& path = PathOf(static_cast<int>(state.range(0)));
    double faults = 0;
    double samples = 0;
    for (auto _ : state) {
        const long before = MinorFaults();
        MidiFormat0 sequence = MidiFormat0::Read(path, bench::QuietReporter());
        benchmark::DoNotOptimize(sequence.Track()->Count());
        // Read before the sequence is destroyed, so freeing it is not part of the difference.
        faults += static_cast<double>(MinorFaults() - before);
        ++samples;
    }
    state.SetLabel(NameOf(static_cast<int>(state.range(0))));
    state.counters["faults"] = samples > 0 ? faults / samples : 0;
}
BENCHMARK(BM_WarmFaults)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The child's side of BM_FirstCall: one read of path, then "microseconds faults" on stdout.
int FirstCall(const char* path) {
    // The fault counter is read outside the two clock readings, so its system calls do not count
    // as read time.
    const long faultsBefore = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    MidiFormat0 sequence = MidiFormat0::Read(std::filesystem::path(path), bench::QuietReporter());
    const auto stop = std::chrono::steady_clock::now();
    const long faults = MinorFaults() - faultsBefore;
    benchmark::DoNotOptimize(sequence.Track()->Count());
    // RunFirstCall parses this line with the same two conversions; the order and the types must
    // change together.
    std::printf("%lld %ld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(stop - start).count()),
                faults);
    return 0;
}

// Starts this program again to read path once; false if the child gave no figures.
bool RunFirstCall(const std::filesystem::path& path, double& seconds, double& faults) {
    // With the program's name these make the three arguments that main checks for.
    const std::optional<std::string> text = bench::RunSelf({"--first-call", path.string()});
    long long us = 0;
    long pageFaults = 0;
    // Both numbers must parse. On failure the caller's variables stay as they were.
    if (!text || std::sscanf(text->c_str(), "%lld %ld", &us, &pageFaults) != 2) return false;
    // SetIterationTime takes seconds: 5200 microseconds become 0.0052.
    seconds = static_cast<double>(us) * 1e-6;
    faults = static_cast<double>(pageFaults);
    return true;
}

// The manual time is the child's own measurement, so starting the process and passing its output
// back stay out of the result. PathOf runs first, so the file exists before a child is started.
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
    // If the first child fails, the loop ends with no samples, and the test avoids dividing by
    // zero.
    state.counters["faults"] = samples > 0 ? faults / samples : 0;
}
BENCHMARK(BM_FirstCall)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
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
        // Despite the variable's name this is a track count, and it is reported as one below.
        events = smf->number_of_tracks;
        // Freed inside the loop, so the time includes the release, as it does for our own reader.
        smf_delete(smf);
    }
    state.SetLabel(NameOf(static_cast<int>(state.range(0))));
    state.counters["tracks"] = events;
}
BENCHMARK(BM_LibsmfLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
#else
// Registered under the same name and arguments as the real benchmark, so the rows of the results
// stay the same. The break is required: in a range-based loop SkipWithError does not end the loop
// itself.
void BM_LibsmfLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.SkipWithError("libsmf was missing when bench_midi was built: install libsmf-dev");
        break;
    }
}
BENCHMARK(BM_LibsmfLoad)->Arg(0)->Arg(1)->Arg(2);
#endif

#ifdef KOTORIBA_BENCH_PORTSMF
void BM_PortsmfLoad(benchmark::State& state) {
    const std::filesystem::path& path = PathOf(static_cast<int>(state.range(0)));
    double tracks = 0;
    for (auto _ : state) {
        // The second argument selects Standard MIDI File input instead of the library's own text
        // format. The sequence is destroyed at the end of each pass, within the timing.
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
BENCHMARK(BM_PortsmfLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
#else
void BM_PortsmfLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.SkipWithError(
            "portSMF was missing when bench_midi was built: install libportsmf-dev");
        break;
    }
}
BENCHMARK(BM_PortsmfLoad)->Arg(0)->Arg(1)->Arg(2);
#endif

// A Notes track filled to the event limit once converted: 65535 notes and End of Track.
MidiFormat0 FullNotesSequence() {
    MidiFormat0 sequence(kFileCapacity);
    sequence.SetResolution(96);
    MidiTrack& track = *sequence.Track();
    // Conversion makes two events of each note and keeps one End of Track, so n notes need 2n + 1
    // places; taking 2 off the limit before halving leaves room for it.
    for (int i = 0; i < (kMaxEventsPerTrack - 2) / 2; ++i) {
        // Gaps run from 1 to 40 ticks and lengths from 5 to 64, so notes overlap and their ends
        // must be sorted in among later starts. The fourth note starts at tick 82 and lasts 38, to
        // 120, while the fifth starts at 95.
        track.AddNote(i % 2, 1 + (i * 13) % 40, 40 + (i * 7) % 48, 100, 5 + (i * 11) % 60);
    }
    track.AddEndOfTrack(0, bench::QuietReporter());
    return sequence;
}

void BM_ToOnOff(benchmark::State& state) {
    const MidiFormat0 source = FullNotesSequence();
    for (auto _ : state) {
        state.PauseTiming();
        // The conversion works in place, so each pass needs a fresh Notes track; the copy is made
        // with the clock stopped.
        MidiFormat0 copy = MidiFormat0::Copy(source, bench::QuietReporter());
        state.ResumeTiming();
        copy.ToOnOff(bench::QuietReporter());
        benchmark::DoNotOptimize(copy.Track()->Count());
    }
    // The count after conversion, worked out from the count before: 65535 notes and End of Track
    // are 65536 events, and 65536 * 2 - 1 = 131071.
    state.counters["events"] = static_cast<double>(
        MidiFormat0::Copy(source, bench::QuietReporter()).Track()->Count() * 2 - 1);
}
BENCHMARK(BM_ToOnOff)->Unit(benchmark::kMillisecond);

void BM_Quantize(benchmark::State& state) {
    const MidiFormat0 source = FullNotesSequence();
    for (auto _ : state) {
        state.PauseTiming();
        // Without a new copy, later passes would quantise notes that are already on the grid.
        MidiFormat0 copy = MidiFormat0::Copy(source, bench::QuietReporter());
        state.ResumeTiming();
        copy.Track()->Quantize(4, 6, 96, 0, 0, bench::QuietReporter());
        benchmark::DoNotOptimize(copy.Track()->Count());
    }
}
BENCHMARK(BM_Quantize)->Unit(benchmark::kMillisecond);

void BM_Merge(benchmark::State& state) {
    const Bytes& image = TheFiles().largestBytes;
    // Parsed once before the loop, so the passes time the merge alone, each into an empty sequence
    // created with the clock stopped.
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
    // Argument 1 is not the full track file of PathOf but the sequence built in memory, which is
    // why the label below is chosen by hand.
    const MidiFormat0 source = state.range(0) == 0
                                   ? MidiFormat0::Read(TheFiles().largest, bench::QuietReporter())
                                   : FullNotesSequence();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from the same unwritten state and overwrites the same output file.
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
    // Both special modes come before benchmark::Initialize, because their flags are unknown to the
    // library and would be refused as unrecognised.
    if (argc == 3 && std::strcmp(argv[1], "--first-call") == 0) return FirstCall(argv[2]);
    // For bench/midi-peers.sh: the real-like file, for the parsers of other languages.
    if (argc == 3 && std::strcmp(argv[1], "--write-real-like") == 0) {
        const Bytes file = RealLikeFile();
        std::FILE* out = std::fopen(argv[2], "wb");
        const bool written =
            out != nullptr && std::fwrite(file.data(), 1, file.size(), out) == file.size();
        // fclose stands before written so that an opened file is closed even after a short write.
        // A failure while flushing at the close also gives exit code 1.
        return out != nullptr && std::fclose(out) == 0 && written ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own flags out of argv by now, so what is left is a mistake on the
    // command line.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
