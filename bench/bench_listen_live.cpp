// How far the listen mode's display lags the player: a fake microphone
// delivers, in real time and in 10 ms pieces as a sound card does, a tone
// that steps from D4 to G4 20 cents sharp every half second; each iteration
// is the time from the first sample of the new tone to the moment the
// window's thread holds the new reading (the needle's note and cents). The
// time column is that lag on average, worstMs the longest: both must stay
// under 50 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

#include "app/listen_session.h"
#include "controls/queued_ui_poster.h"
#include "support/take_synth.h"

namespace kotoriba {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kPieceMs = 10;
constexpr double kStepSeconds = 0.5;
constexpr int kSteps = 40;
constexpr double kSharpCents = 20;

// Alternating tones, the first note at 0, each kStepSeconds long.
std::vector<float> Steps() {
    std::vector<test::SynthNote> notes;
    for (int i = 0; i < kSteps; ++i) {
        test::SynthNote note;
        note.startSeconds = i * kStepSeconds;
        note.lengthSeconds = kStepSeconds;
        note.pitch = i % 2 ? 67 + kSharpCents / 100 : 62;
        note.attackSeconds = 0.005;
        note.releaseSeconds = 0.005;
        notes.push_back(note);
    }
    test::TakeSound sound;
    sound.breath = 0.1;
    return test::SynthesiseTake(notes, sound);
}

std::vector<ListenNote> StepNotes() {
    std::vector<ListenNote> notes;
    for (int i = 0; i < kSteps; ++i) {
        ListenNote note;
        note.index = i;
        note.note = note.written = i % 2 ? 67 : 62;
        note.startMs = i * kStepSeconds * 1000;
        note.lengthMs = kStepSeconds * 1000;
        notes.push_back(note);
    }
    return notes;
}

// Delivers samples at their own pace; sample k is "heard" at start + k / rate.
class PacedInput : public AudioInput {
  public:
    explicit PacedInput(std::vector<float> samples) : samples_(std::move(samples)) {}
    AudioOpenResult Open(AudioDelivery deliver) override {
        return {std::make_unique<Capture>(samples_, std::move(deliver), start_), {}};
    }
    Clock::time_point Start() const { return start_.load(); }

  private:
    class Capture : public AudioCapture {
      public:
        Capture(const std::vector<float>& samples, AudioDelivery deliver,
                std::atomic<Clock::time_point>& start)
            : samples_(samples),
              deliver_(std::move(deliver)),
              start_(start),
              thread_([this] { Run(); }) {}
        ~Capture() override {
            stopping_ = true;
            thread_.join();
        }
        int SampleRate() const override { return kRate; }

      private:
        void Run() {
            const std::size_t piece = kRate * kPieceMs / 1000;
            const Clock::time_point start = Clock::now();
            start_ = start;
            std::size_t at = 0;
            for (int n = 1; !stopping_ && at + piece <= samples_.size(); ++n) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(kPieceMs * n));
                deliver_(std::span<const float>(samples_).subspan(at, piece));
                at += piece;
            }
        }
        const std::vector<float>& samples_;
        AudioDelivery deliver_;
        std::atomic<Clock::time_point>& start_;
        std::atomic<bool> stopping_{false};
        std::thread thread_;
    };
    std::vector<float> samples_;
    std::atomic<Clock::time_point> start_{};
};

void BM_NeedleFollowsThePlayer(benchmark::State& state) {
    const ScopedQueuedUiPoster poster;
    PacedInput input(Steps());
    // The reading the window's thread has, with when it came.
    std::optional<int> shownNote;
    std::optional<double> shownCents;
    Clock::time_point shownAt;
    ListenSession session(input, {nullptr, [&](const LivePitch& live) {
                                      const std::optional<int> note =
                                          live.note ? std::optional<int>(live.note->note)
                                                    : std::nullopt;
                                      if (note != shownNote || !shownCents || !live.cents ||
                                          std::abs(*live.cents - *shownCents) > 5) {
                                          shownAt = Clock::now();
                                      }
                                      shownNote = note;
                                      shownCents = live.cents;
                                  }});
    session.Begin(StepNotes(), JudgeSettings{});
    session.Clock()->MarkStart();
    while (input.Start() == Clock::time_point{}) std::this_thread::yield();
    int step = 1;
    double worst = 0;
    for (auto _ : state) {
        if (step >= kSteps) {
            state.SkipWithError("the take ran out");
            break;
        }
        const double wanted = step % 2 ? kSharpCents : 0;
        const int note = step % 2 ? 67 : 62;
        const auto changed =
            input.Start() + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(step * kStepSeconds));
        // Until the window's thread reads the new tone; then the lag.
        while (!(shownNote == note && shownCents && std::abs(*shownCents - wanted) <= 5 &&
                 shownAt >= changed)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (Clock::now() - changed > std::chrono::seconds(2)) break;
        }
        const double lag = std::chrono::duration<double>(shownAt - changed).count();
        state.SetIterationTime(lag);
        worst = std::max(worst, lag * 1000);
        ++step;
        // The next step starts half a second after this one.
        while (Clock::now() < changed + std::chrono::milliseconds(450)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    session.End();
    state.counters["worstMs"] = worst;
}
BENCHMARK(BM_NeedleFollowsThePlayer)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kotoriba

#include "gui_bench_main.h"
