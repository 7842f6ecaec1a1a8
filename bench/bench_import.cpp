// Importing a dense karaoke MIDI file: 16 channels over 256 measures of 4/4
// (a melody with a lyric on every note, bass, seven chord parts, drums and six
// more parts, XF chords every half measure and the two XF chunks), through the
// whole import from the file to the song's cells. Target: under 10 ms.
// The same music as a format 1 file (a conductor track with the XF chords, one
// track per channel, the lyrics in the melody's track), in 256 measures and in
// as many as stay under the reader's capacity (about 390 KB), goes through the
// format 1 path of the import. Target: under 10 ms each. The real-like file of
// bench_midi, under 5 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "import/import_pipeline.h"
#include "midi/midi_format0.h"
#include "midi_files.h"
#include "quiet_reporter.h"
#include "song/song_data.h"

namespace {

using namespace kotoriba;

constexpr int kMeasures = 256;
constexpr int kQuarter = 96;
constexpr int kMeasure = 4 * kQuarter;

struct TimedNote {
    int tick;
    int channel;
    int note;
    int duration;
};

MidiEvent Meta(int type, const std::vector<std::uint8_t>& bytes) {
    MidiEvent e;
    e.kind = EventKind::Meta;
    e.type = type;
    e.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return e;
}

std::vector<TimedNote> DenseNotes(int measures = kMeasures) {
    std::vector<TimedNote> notes;
    for (int m = 0; m < measures; ++m) {
        const int start = m * kMeasure;
        const int root = 48 + (m % 4) * 5 % 12;
        for (int i = 0; i < 8; ++i) notes.push_back({start + i * 48, 0, 72 + (i * 3 + m) % 12, 40});
        for (int i = 0; i < 4; ++i) notes.push_back({start + i * kQuarter, 1, root - 12, 90});
        for (int channel = 2; channel <= 8; ++channel) {
            for (int half = 0; half < 2; ++half) {
                for (int interval : {0, 4, 7}) {
                    notes.push_back({start + half * 192, channel, root + 12 + interval, 180});
                }
            }
        }
        for (int i = 0; i < 8; ++i) notes.push_back({start + i * 48, 9, i % 2 ? 42 : 36, 24});
        for (int channel = 10; channel < 16; ++channel) {
            for (int i = 0; i < 4; ++i) {
                notes.push_back({start + i * kQuarter, channel, root + 24 + i, 80});
            }
        }
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const TimedNote& a, const TimedNote& b) { return a.tick < b.tick; });
    return notes;
}

// The chunk image of a track of lyric or text events, one every eighth note.
std::vector<std::uint8_t> XfChunk(const char* id, int type, int count, const char* text) {
    MidiTrack track(kFileCapacity);
    track.SetState(TrackState::OnOff);
    const std::string bytes(text);
    for (int i = 0; i < count; ++i) {
        MidiEvent e = Meta(type, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        e.delta = i == 0 ? 0 : 48;
        track.Append(std::move(e), bench::QuietReporter());
    }
    track.AddEndOfTrack(0, bench::QuietReporter());
    track.Serialise(id, bench::QuietReporter());
    return std::vector<std::uint8_t>(track.Raw().begin(), track.Raw().end());
}

std::filesystem::path WriteDenseKaraokeFile() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kotoriba-bench-import-" + std::to_string(::getpid()) + ".mid");
    MidiFormat0 sequence(kFileCapacity);
    sequence.SetResolution(kQuarter);
    MidiTrack track(kFileCapacity);
    track.SetState(TrackState::Notes);
    for (int channel = 0; channel < 16; ++channel) {
        track.AddProgramChange(channel,
                               channel == 0   ? 73
                               : channel == 1 ? 33
                                              : channel % 8,
                               bench::QuietReporter());
    }
    int now = 0;
    int nextChord = 0;
    for (const TimedNote& n : DenseNotes()) {
        while (nextChord <= n.tick) {
            MidiEvent chord =
                Meta(meta::kSequencerSpecific, {0x43, 0x7B, 0x01, 0x31, 0x00, 0x31, 0x00});
            chord.delta = nextChord - now;
            now = nextChord;
            track.Append(std::move(chord), bench::QuietReporter());
            nextChord += 192;
        }
        track.AddNote(n.channel, n.tick - now, n.note, 100, n.duration);
        now = n.tick;
    }
    track.AddEndOfTrack(kMeasures * kMeasure - now, bench::QuietReporter());
    sequence.SetTrack(std::move(track));
    if (!sequence.Write(path, bench::QuietReporter())) std::abort();  // no file to measure

    std::ofstream out(path, std::ios::binary | std::ios::app);
    for (const auto& chunk : {XfChunk("XFIH", meta::kText, 4, "XFhd:2026:JP"),
                              XfChunk("XFKM", meta::kLyric, kMeasures * 8, "\x82\xa0")}) {
        out.write(reinterpret_cast<const char*>(chunk.data()),
                  static_cast<std::streamsize>(chunk.size()));
    }
    return path;
}

// The chunk of a Notes track, as the writer makes it, or (compact) with running
// status and note-offs as note-ons of velocity 0, as many karaoke files have them.
std::vector<std::uint8_t> TrackChunk(MidiTrack& track, bool compact) {
    track.ToOnOff(bench::QuietReporter());
    track.Serialise("MTrk", bench::QuietReporter());
    const std::span<const std::uint8_t> raw = track.Raw();
    if (!compact) return std::vector<std::uint8_t>(raw.begin(), raw.end());
    std::vector<std::uint8_t> out(raw.begin(), raw.begin() + 8);
    std::uint8_t running = 0;
    for (std::size_t i = 8; i < raw.size();) {
        do out.push_back(raw[i]);
        while (raw[i++] & 0x80);  // the delta
        std::uint8_t status = raw[i];
        if (status == 0xFF) {  // FF type length data (lengths below 128 here)
            out.insert(out.end(), raw.begin() + i, raw.begin() + i + 3 + raw[i + 2]);
            i += 3 + raw[i + 2];
            continue;
        }
        const bool off = (status & 0xF0) == 0x80;
        if (off) status = static_cast<std::uint8_t>(0x90 | (status & 0x0F));
        if (status != running) out.push_back(status);
        running = status;
        const int data = (status & 0xE0) == 0xC0 ? 1 : 2;
        out.push_back(raw[i + 1]);
        if (data == 2) out.push_back(off ? 0 : raw[i + 2]);
        i += 1 + data;
    }
    const auto length = static_cast<std::uint32_t>(out.size() - 8);
    for (int k = 0; k < 4; ++k) out[4 + k] = static_cast<std::uint8_t>(length >> (24 - 8 * k));
    return out;
}

// The dense music of `measures` measures as a format 1 karaoke file: track 0 the XF
// chords, then one track per channel, the melody's (channel 0) with a lyric on every note.
std::filesystem::path WriteFormat1KaraokeFile(int measures, bool compact) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kotoriba-bench-import-" + std::to_string(::getpid()) + "-format1-" +
         std::to_string(measures) + (compact ? "-compact" : "") + ".mid");
    const int end = measures * kMeasure;
    std::vector<MidiTrack> tracks;
    tracks.emplace_back(kFileCapacity);
    for (int tick = 0; tick < end; tick += 192) {
        MidiEvent chord =
            Meta(meta::kSequencerSpecific, {0x43, 0x7B, 0x01, 0x31, 0x00, 0x31, 0x00});
        chord.delta = tick == 0 ? 0 : 192;
        tracks[0].Append(std::move(chord), bench::QuietReporter());
    }
    tracks[0].AddEndOfTrack(end - (end - 1) / 192 * 192, bench::QuietReporter());
    std::vector<int> now(17, 0);
    for (int channel = 0; channel < 16; ++channel) {
        tracks.emplace_back(kFileCapacity);
        tracks.back().AddProgramChange(channel,
                                       channel == 0   ? 73
                                       : channel == 1 ? 33
                                                      : channel % 8,
                                       bench::QuietReporter());
    }
    for (const TimedNote& n : DenseNotes(measures)) {
        MidiTrack& track = tracks[n.channel + 1];
        int& last = now[n.channel + 1];
        if (n.channel == 0) {
            MidiEvent lyric = Meta(meta::kLyric, {0x82, 0xa0});
            lyric.delta = n.tick - last;
            track.Append(std::move(lyric), bench::QuietReporter());
            last = n.tick;
        }
        track.AddNote(n.channel, n.tick - last, n.note, 100, n.duration);
        last = n.tick;
    }
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 17, 0, kQuarter};
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        tracks[k].SetState(TrackState::Notes);
        if (k > 0) tracks[k].AddEndOfTrack(end - now[k], bench::QuietReporter());
        const std::vector<std::uint8_t> chunk = TrackChunk(tracks[k], compact);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return path;
}

void RunImport(benchmark::State& state, const std::filesystem::path& path) {
    DiagnosticCollector sink;
    Reporter reporter(sink);
    auto song = SongData::CreateEmpty();
    ImportResult result;
    for (auto _ : state) {
        result = ImportMidiFile(path, *song, reporter);
        benchmark::DoNotOptimize(song->cells[0]);
    }
    state.counters["measures"] = song->measureCount;
    state.counters["units"] = static_cast<double>(result.units);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["reports"] =
        static_cast<double>(sink.Found().size()) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    std::filesystem::remove(path);
}

void BM_ImportDenseKaraokeFile(benchmark::State& state) {
    RunImport(state, WriteDenseKaraokeFile());
}
BENCHMARK(BM_ImportDenseKaraokeFile)->Unit(benchmark::kMillisecond);

// Args: measures, compact. 256 is the dense file above as format 1; 500 measures
// come to about 390 KB (the reader takes at most 0x60000 bytes), and so do 645 in
// the compact form, whose merged track is more than one track can hold: the import
// keeps what fits.
void BM_ImportFormat1KaraokeFile(benchmark::State& state) {
    RunImport(state,
              WriteFormat1KaraokeFile(static_cast<int>(state.range(0)), state.range(1) != 0));
}
BENCHMARK(BM_ImportFormat1KaraokeFile)
    ->Args({256, 0})
    ->Args({500, 0})
    ->Args({645, 1})
    ->Unit(benchmark::kMillisecond);

// bench_midi's real-like file (387 KB, 17 tracks with controllers, bends and
// lyrics, as a sequencer writes them). Target: under 5 ms.
void BM_ImportRealLikeFile(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kotoriba-bench-import-" + std::to_string(::getpid()) + "-real-like.mid");
    const bench::Bytes file = bench::RealLikeFile();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    RunImport(state, path);
}
BENCHMARK(BM_ImportRealLikeFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
