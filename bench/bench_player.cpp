// Playback timing through the record: device. A rendered 32-measure song at 120
// beats per minute (eighths, sixteenths, triplets and rests) is played in real
// time, and every recorded message's time is compared with the time the
// player's integer arithmetic gives it (delay = delta x 60000 / ticks per
// minute, in whole milliseconds, events of 0 ms taken together).
// Targets: p99 error under 1 ms, error at the last note under 2 ms, first note
// under 50 ms after Play returns, Stop returning in under 150 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/error_box.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "song/song_render.h"

namespace {

using namespace kotoriba;
using Clock = std::chrono::steady_clock;

constexpr int kMeasures = 32;
constexpr int kTempoBpm = 120;

std::string RecordPath() {
    return (std::filesystem::temp_directory_path() /
            ("kotoriba_bench_player_" + std::to_string(::getpid()) + ".txt"))
        .string();
}

// 32 measures of 4/4 whose cells cycle through an eighth, two sixteenths,
// three triplet sixteenths and an eighth rest.
MidiFormat0 RenderedSong() {
    SongData song;
    song.Reset(kMeasures, 4, 0, 0);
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
    track.AddTempo(*TempoMicroseconds(kTempoBpm));
    track.AddProgramChange(0, kDefaultProgram);
    for (const RenderedNote& note : RenderSongNotes(song))
        track.AddNote(0, note.delta, note.note, note.velocity, note.duration);
    track.AddEndOfTrack(0);
    return sequence;
}

// The milliseconds, from the first timer step, at which the player sends each
// channel message of the sequence after its pre-roll.
std::vector<long long> ExpectedTimes(const MidiFormat0& sequence) {
    MidiFormat0 copy = MidiFormat0::Copy(sequence);
    copy.RescaleTo(kPlayResolution);
    copy.ToOnOff();
    copy.TrimToFirstNote();
    MidiTrack& track = *copy.Track();
    track.RemoveFirstSysEx(sysex::kGmSystemOn);
    std::int32_t tempo = 240;
    auto apply = [&](const MidiEvent& event) {
        if (event.kind == EventKind::Meta && event.type == meta::kTempo)
            tempo = 60000 / (event.value / 1000);
    };
    std::int32_t index = 0;
    while (index < track.Count() && track.At(index).kind != EventKind::NoteOn)
        apply(track.At(index++));
    std::vector<long long> times;
    long long now = 0;
    while (true) {
        const std::int32_t first = index;
        std::int64_t delay = 0;
        bool last = false;
        do {
            ++index;
            if (index >= track.Count()) {
                last = true;
                break;
            }
            delay = std::int64_t{track.At(index).delta} * 60000 / (kPlayResolution * tempo);
        } while (delay <= 0);
        if (last) break;
        for (std::int32_t i = first; i < index; ++i) {
            const MidiEvent& event = track.At(i);
            if (event.kind == EventKind::Meta) {
                apply(event);
            } else if (event.kind == EventKind::NoteOn || event.kind == EventKind::NoteOff) {
                times.push_back(now);
            }
        }
        now += delay;
    }
    return times;
}

void BM_PlaybackTiming(benchmark::State& state) {
    ScopedErrorRecorder errors;
    const std::string path = RecordPath();
    if (!SetMidiOutputSetting({"record:" + path, ""})) {
        state.SkipWithError("no record: device");
        return;
    }
    const MidiFormat0 song = RenderedSong();
    const std::vector<long long> expected = ExpectedTimes(song);
    for (auto _ : state) {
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
        Play(song, onEnd, onEvent, LeadingSilence::Trim);
        playReturned = Clock::now();
        returned = true;
        {
            std::unique_lock lock(mutex);
            ended.wait(lock, [&] { return done; });
        }
        Stop();

        std::vector<RecordedMessage> lines = ReadMidiRecord(path);
        std::erase_if(lines, [](const RecordedMessage& l) {
            return !(l.bytes.starts_with("90") || l.bytes.starts_with("80"));
        });
        if (lines.size() != expected.size()) {
            state.SkipWithError("recorded messages differ from the expected ones");
            return;
        }
        std::vector<double> errorsMs;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double measuredMs = (lines[i].micros - lines[0].micros) / 1000.0;
            errorsMs.push_back(std::abs(measuredMs - static_cast<double>(expected[i])));
        }
        const double lastError = errorsMs.back();
        std::sort(errorsMs.begin(), errorsMs.end());
        state.counters["messages"] = static_cast<double>(lines.size());
        state.counters["p50_error_ms"] = errorsMs[errorsMs.size() / 2];
        state.counters["p99_error_ms"] = errorsMs[errorsMs.size() * 99 / 100];
        state.counters["max_error_ms"] = errorsMs.back();
        state.counters["last_note_error_ms"] = lastError;
        state.counters["first_step_after_play_ms"] =
            (firstStepNanos.load() - playReturned.time_since_epoch().count()) / 1e6;
    }
    InstallMidiOutput(nullptr);
    std::filesystem::remove(path);
}
BENCHMARK(BM_PlaybackTiming)->Iterations(1)->Unit(benchmark::kSecond);

// Stop while a note sounds, 200 ms into the song.
void BM_StopLatency(benchmark::State& state) {
    ScopedErrorRecorder errors;
    const std::string path = RecordPath();
    if (!SetMidiOutputSetting({"record:" + path, ""})) {
        state.SkipWithError("no record: device");
        return;
    }
    const MidiFormat0 song = RenderedSong();
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Play(
            song, nullptr, [](std::int32_t, std::int32_t, MidiEvent*) {}, LeadingSilence::Trim);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        state.ResumeTiming();
        const auto before = Clock::now();
        Stop();
        worstMs = std::max(
            worstMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    }
    state.counters["worst_stop_ms"] = worstMs;
    InstallMidiOutput(nullptr);
    std::filesystem::remove(path);
}
BENCHMARK(BM_StopLatency)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
