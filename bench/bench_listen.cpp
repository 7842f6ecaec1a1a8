// Listening to a take: a minute of a breathy flute with vibrato tracked and
// judged against its score on one core. The "realtime" counter is seconds
// of sound analysed per second: it must stay above 20. The live mode pushes
// 10 ms at a time; that cost bounds how far the display lags the player.
// aubio's own YIN methods on the same take show what the detector costs
// beside them.

#include <aubio/aubio.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

#include "practice/take_judge.h"
#include "practice/take_listener.h"
#include "support/take_synth.h"

namespace kotoriba {
namespace {

constexpr int kRate = 44100;
constexpr double kBpm = 96;

struct Take {
    std::vector<ListenNote> notes;
    std::vector<float> samples;
    double seconds = 0;
};

// 96 quarter notes wandering over an octave and a half, a minute long.
const Take& MinuteTake() {
    static const Take take = [] {
        Take t;
        std::vector<test::PlayedNote> melody;
        const double beatMs = std::floor(60000.0 / kBpm);
        for (int i = 0; i < 96; ++i) {
            const int pitch = 62 + (i * 5) % 17;
            ListenNote note;
            note.index = i;
            note.measure = i / 4;
            note.written = note.note = pitch;
            note.startMs = i * beatMs;
            note.lengthMs = beatMs;
            t.notes.push_back(note);
            melody.push_back(
                {static_cast<double>(pitch), 1, (i % 7 - 3) * 8.0, false, i % 3 ? 0.0 : 30.0});
        }
        test::SynthNote style;
        style.attackSeconds = 0.06;
        test::TakeSound sound;
        sound.breath = 0.3;
        t.samples = test::SynthesiseTake(test::PlayMelody(melody, kBpm, 1.5, style), sound);
        t.seconds = static_cast<double>(t.samples.size()) / kRate;
        return t;
    }();
    return take;
}

void SetRealtime(benchmark::State& state, double seconds) {
    state.counters["realtime"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TrackPitch(benchmark::State& state) {
    const Take& take = MinuteTake();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TrackPitch(take.samples, kRate, PitchRangeOf(take.notes)));
    }
    SetRealtime(state, take.seconds);
}
BENCHMARK(BM_TrackPitch)->Unit(benchmark::kMillisecond);

void BM_ListenToTake(benchmark::State& state) {
    const Take& take = MinuteTake();
    const AudioClip clip{take.samples, kRate};
    for (auto _ : state) benchmark::DoNotOptimize(ListenToTake(clip, take.notes, JudgeSettings{}));
    SetRealtime(state, take.seconds);
}
BENCHMARK(BM_ListenToTake)->Unit(benchmark::kMillisecond);

// The live mode: 10 ms of sound in, the notes judged so far and the needle out.
void BM_LivePush10ms(benchmark::State& state) {
    const Take& take = MinuteTake();
    const std::size_t piece = kRate / 100;
    std::size_t at = 0;
    auto listener = std::make_unique<TakeListener>(kRate, take.notes, JudgeSettings{}, 1500);
    for (auto _ : state) {
        if (at + piece > take.samples.size()) {
            state.PauseTiming();
            listener = std::make_unique<TakeListener>(kRate, take.notes, JudgeSettings{}, 1500);
            at = 0;
            state.ResumeTiming();
        }
        listener->Push(std::span<const float>(take.samples).subspan(at, piece));
        benchmark::DoNotOptimize(listener->TakeJudged());
        benchmark::DoNotOptimize(listener->Now());
        at += piece;
    }
    SetRealtime(state, 0.01);
}
BENCHMARK(BM_LivePush10ms)->Unit(benchmark::kMicrosecond);

// aubio's detectors on a hop of 5 ms, as ours runs.
void BM_AubioPitch(benchmark::State& state, const char* method) {
    const Take& take = MinuteTake();
    const uint_t hop = kRate / 200;
    for (auto _ : state) {
        aubio_pitch_t* pitch = new_aubio_pitch(method, 2048, hop, kRate);
        fvec_t* in = new_fvec(hop);
        fvec_t* out = new_fvec(1);
        for (std::size_t at = 0; at + hop <= take.samples.size(); at += hop) {
            for (uint_t i = 0; i < hop; ++i) in->data[i] = take.samples[at + i];
            aubio_pitch_do(pitch, in, out);
            benchmark::DoNotOptimize(out->data[0]);
        }
        del_fvec(out);
        del_fvec(in);
        del_aubio_pitch(pitch);
    }
    SetRealtime(state, take.seconds);
}
BENCHMARK_CAPTURE(BM_AubioPitch, yinfft, "yinfft")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AubioPitch, yinfast, "yinfast")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kotoriba

BENCHMARK_MAIN();
