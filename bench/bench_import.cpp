// Importing a dense karaoke MIDI file: 16 channels over 256 measures of 4/4
// (a melody with a lyric on every note, bass, seven chord parts, drums and six
// more parts, XF chords every half measure and the two XF chunks), through the
// whole import from the file to the song's cells. Target: under 20 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/import_pipeline.h"
#include "midi/midi_format0.h"
#include "platform/error_box.h"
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

std::vector<TimedNote> DenseNotes() {
    std::vector<TimedNote> notes;
    for (int m = 0; m < kMeasures; ++m) {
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
        track.Append(std::move(e));
    }
    track.AddEndOfTrack(0);
    track.Serialise(id);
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
        track.AddProgramChange(channel, channel == 0 ? 73 : channel == 1 ? 33 : channel % 8);
    }
    int now = 0;
    int nextChord = 0;
    for (const TimedNote& n : DenseNotes()) {
        while (nextChord <= n.tick) {
            MidiEvent chord =
                Meta(meta::kSequencerSpecific, {0x43, 0x7B, 0x01, 0x31, 0x00, 0x31, 0x00});
            chord.delta = nextChord - now;
            now = nextChord;
            track.Append(std::move(chord));
            nextChord += 192;
        }
        track.AddNote(n.channel, n.tick - now, n.note, 100, n.duration);
        now = n.tick;
    }
    track.AddEndOfTrack(kMeasures * kMeasure - now);
    sequence.SetTrack(std::move(track));
    if (!sequence.Write(path)) std::abort();  // no file to measure

    std::ofstream out(path, std::ios::binary | std::ios::app);
    for (const auto& chunk : {XfChunk("XFIH", meta::kText, 4, "XFhd:2026:JP"),
                              XfChunk("XFKM", meta::kLyric, kMeasures * 8, "\x82\xa0")}) {
        out.write(reinterpret_cast<const char*>(chunk.data()),
                  static_cast<std::streamsize>(chunk.size()));
    }
    return path;
}

void BM_ImportDenseKaraokeFile(benchmark::State& state) {
    RecordingErrorSink sink;
    ErrorSink* previous = InstallErrorSink(&sink);
    const std::filesystem::path path = WriteDenseKaraokeFile();
    auto song = SongData::CreateEmpty();
    ImportResult result;
    for (auto _ : state) {
        result = ImportMidiFile(path, *song);
        benchmark::DoNotOptimize(song->cells[0]);
    }
    state.counters["measures"] = song->measureCount;
    state.counters["units"] = static_cast<double>(result.units);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["reports"] = static_cast<double>(sink.Lines().size());
    std::filesystem::remove(path);
    InstallErrorSink(previous);
}
BENCHMARK(BM_ImportDenseKaraokeFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
