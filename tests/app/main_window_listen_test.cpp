// The listen mode as a player meets it: 聴く, a count-in, the player's take
// coming in through the audio input (here a fake device that plays a take
// made for the test in time with the count-in), the needle, the notes marked
// on the score as they are judged, the summary after the take, and in a loop
// the tempo ladder that waits for clean passes.

#include <gtest/gtest.h>

#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "app/audio_input.h"
#include "app/listen_mode.h"
#include "app/main_window.h"
#include "app/main_window_fixtures.h"
#include "app/practice_panel.h"
#include "controls/gui_test_app.h"
#include "support/song_writer.h"
#include "support/take_synth.h"

namespace kotoriba {
namespace {

constexpr int kRate = 22050;
constexpr int kPieceMs = 10;
// The player hears the clicks and the microphone hears the player this much
// after the program sent the first click.
constexpr double kLatencyMs = 30;

// An audio input playing, for its n-th take, takes(n): silence until the
// take's count-in starts, then the take in time with it, then silence.
class FakeAudioInput : public AudioInput {
  public:
    using Takes = std::function<std::vector<float>(int take)>;
    FakeAudioInput(MainWindow& window, Takes takes) : window_(window), takes_(std::move(takes)) {}

    AudioOpenResult Open(AudioDelivery deliver) override {
        auto capture = std::make_unique<Capture>(takes_(opened_++), window_.Listen().Clock(),
                                                 std::move(deliver));
        return {std::move(capture), {}};
    }
    int Opened() const { return opened_; }

  private:
    class Capture : public AudioCapture {
      public:
        Capture(std::vector<float> take, std::shared_ptr<TakeClock> clock, AudioDelivery deliver)
            : take_(std::move(take)),
              clock_(std::move(clock)),
              deliver_(std::move(deliver)),
              thread_([this] { Run(); }) {}
        ~Capture() override {
            stopping_ = true;
            thread_.join();
        }
        int SampleRate() const override { return kRate; }

      private:
        void Run() {
            const std::size_t piece = kRate * kPieceMs / 1000;
            const auto start = std::chrono::steady_clock::now();
            std::size_t delivered = 0;
            std::optional<std::size_t> takeStart;  // the stream's sample where the take begins
            std::vector<float> samples(piece);
            for (auto deadline = start; !stopping_;) {
                deadline += std::chrono::milliseconds(kPieceMs);
                std::this_thread::sleep_until(deadline);
                if (!takeStart) {
                    if (const auto mark = clock_->Start()) {
                        const double ms =
                            std::chrono::duration<double, std::milli>(*mark - start).count() +
                            kLatencyMs;
                        takeStart = static_cast<std::size_t>(std::max(0.0, ms) * kRate / 1000);
                    }
                }
                for (std::size_t i = 0; i < piece; ++i) {
                    const std::size_t at = delivered + i;
                    samples[i] = takeStart && at >= *takeStart && at - *takeStart < take_.size()
                                     ? take_[at - *takeStart]
                                     : 0.0f;
                }
                deliver_(samples);
                delivered += piece;
            }
        }

        std::vector<float> take_;
        std::shared_ptr<TakeClock> clock_;
        AudioDelivery deliver_;
        std::atomic<bool> stopping_{false};
        std::thread thread_;
    };

    MainWindow& window_;
    Takes takes_;
    int opened_ = 0;
};

// A take of melody at bpm, after one measure of count-in (four beats).
std::vector<float> PlayedTake(const std::vector<test::PlayedNote>& melody, double bpm) {
    test::SynthNote style;
    style.attackSeconds = 0.03;
    test::TakeSound sound;
    sound.sampleRate = kRate;
    sound.breath = 0.1;
    return test::SynthesiseTake(test::PlayMelody(melody, bpm, 4 * 60.0 / bpm, style), sound);
}

class MainWindowListenTest : public RecordedWindowTest {
  protected:
    void OpenQuarters(const std::vector<int>& notes, int bpm) {
        window_->OpenSongPath(
            QString::fromStdString(test::WriteQuarterSong("listen.ksd", notes, bpm).string()));
        ASSERT_NE(window_->Song(), nullptr);
        testing::TempoSpin(*window_).setValue(bpm);
        testing::NotationCombo(*window_).setCurrentIndex(0);  // Kinko
    }
    FakeAudioInput& UseTakes(FakeAudioInput::Takes takes) {
        auto input = std::make_unique<FakeAudioInput>(*window_, std::move(takes));
        FakeAudioInput& fake = *input;
        window_->UseAudioInput(std::move(input));
        return fake;
    }
    void ClickListen() { QTest::mouseClick(&window_->Listen().Button(), Qt::LeftButton); }
};

TEST_F(MainWindowListenTest, ATakeIsMarkedNoteByNoteAndSummedUpAfter) {
    MainWindow& w = *window_;
    const int bpm = 150;
    OpenQuarters({62, 64, 65, 67, 69, 67, 65, 64}, bpm);
    // E4 (a half hole on the Kinko flute) sharp, F4 flat, a wrong note for
    // G4, the second G4 left out.
    UseTakes([bpm](int) {
        return PlayedTake({{62, 1, 3},
                           {64, 1, 28},
                           {65, 1, -32},
                           {69, 1},
                           {69, 1, -4},
                           {67, 1, 0, true},
                           {65, 1, 6},
                           {64, 1, -5}},
                          bpm);
    });
    ClickListen();
    ASSERT_TRUE(w.Playing());
    EXPECT_TRUE(w.Listen().Button().isChecked());
    ListenMode& listen = w.Listen();
    bool needleRead = false, markedWhilePlaying = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TuningNeedle& needle = listen.Needle();
            // While the flat F4 sounds, the needle reads it.
            if (needle.isVisible() && needle.Note() == 65 && needle.Cents() &&
                std::abs(*needle.Cents() + 32) < 5) {
                const QByteArray dir = qgetenv("KOTORIBA_SCREENSHOT_DIR");
                if (!needleRead && !dir.isEmpty()) {
                    w.grab().save(QString::fromLocal8Bit(dir) +
                                  QStringLiteral("/listen_needle.png"));
                }
                needleRead = true;
            }
            if (w.Playing() && listen.Marks().MarkAt(0, 0)) markedWhilePlaying = true;
            return !listen.Button().isChecked() && listen.Summary().isVisible();
        },
        20000));
    EXPECT_TRUE(needleRead);
    EXPECT_TRUE(markedWhilePlaying);
    EXPECT_FALSE(listen.Needle().isVisible());

    const NoteMarks& marks = listen.Marks();
    const std::vector<std::optional<Verdict>> expected = {
        Verdict::InTune, Verdict::Sharp,  Verdict::Flat,   Verdict::WrongNote,
        Verdict::InTune, Verdict::Missed, Verdict::InTune, Verdict::InTune};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks.MarkAt(static_cast<int>(i / 4), static_cast<int>(i % 4) * 4), expected[i]);
    }
    EXPECT_EQ(marks.MeasureLine(0), QStringLiteral("1/4 -32"));
    EXPECT_EQ(marks.MeasureLine(1), QStringLiteral("3/4 +6"));
    const QString summary = listen.Summary().text();
    EXPECT_TRUE(summary.contains(QStringLiteral("8 音のうち 4 音"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("高かった音:\n  1 小節  E4  +28")))
        << summary.toStdString();

    // The sharp E4's mark is drawn in its colour round its sign.
    const std::optional<QRect> box = marks.MarkRect(0, 4);
    ASSERT_TRUE(box);
    const QImage shown = w.grab().toImage();
    if (const QByteArray dir = qgetenv("KOTORIBA_SCREENSHOT_DIR"); !dir.isEmpty()) {
        shown.save(QString::fromLocal8Bit(dir) + QStringLiteral("/listen_take.png"));
    }
    const QColor frame = shown.pixelColor(box->center().x(), box->top());
    const QColor sharp = VerdictColour(Verdict::Sharp);
    EXPECT_NEAR(frame.red(), sharp.red(), 40);
    EXPECT_NEAR(frame.green(), sharp.green(), 40);
    EXPECT_NEAR(frame.blue(), sharp.blue(), 40);

    // The program played the clicks and left the melody to the player.
    services_.playback.Stop();
    int clicks = 0, melody = 0;
    for (const RecordedMessage& m : ReadMidiRecord(record_)) {
        if (m.bytes.starts_with("99 ") && !m.bytes.ends_with(" 00")) ++clicks;
        if (m.bytes.starts_with("90 ") && !m.bytes.ends_with(" 00")) ++melody;
    }
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(melody, 0);

    // The marks and lines stay until the next take; a new song clears them.
    w.OpenSongPath(QString::fromStdString(test::WriteQuarterSong("other.ksd", {60}).string()));
    EXPECT_FALSE(listen.Marks().MarkAt(0, 0));
    EXPECT_TRUE(listen.Marks().MeasureLine(0).isEmpty());
}

TEST_F(MainWindowListenTest, TheLadderMovesOnOnlyAfterACleanPass) {
    MainWindow& w = *window_;
    const int bpm = 200;
    OpenQuarters({62, 65, 67, 69, 72, 69, 67, 65}, bpm);
    PracticePanel& practice = w.Practice();
    practice.LastSpin().setValue(2);
    practice.FirstSpin().setValue(2);
    practice.StartSpin().setValue(90);
    practice.StepSpin().setValue(10);
    practice.TopCombo().setCurrentIndex(0);
    practice.ToleranceSpin().setValue(20);
    practice.LoopButton().setChecked(true);
    // The first take plays a wrong note; the next two are clean, at 90 %
    // and then at 100 %.
    const FakeAudioInput& input = UseTakes([bpm](int take) {
        const double tempo = bpm * (take < 2 ? 0.9 : 1.0);
        return PlayedTake({{72, 1, -10}, {take == 0 ? 71.0 : 69.0, 1, 5}, {67, 1, 12}, {65, 1}},
                          tempo);
    });
    std::vector<QString> messages;
    ClickListen();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QString message = practice.Message().accessibleName();
            if (messages.empty() || messages.back() != message) messages.push_back(message);
            return !w.Listen().InRun() && !w.Playing();
        },
        40000));
    EXPECT_EQ(input.Opened(), 3);
    const std::vector<QString> expected = {
        QStringLiteral("90 %: 合格 0/1"), QStringLiteral("90 %: 合格 0/1 (もう一度)"),
        QStringLiteral("100 %: 合格 0/1"), QStringLiteral("全ての段を合格しました。")};
    EXPECT_EQ(messages, expected);
    EXPECT_FALSE(w.Listen().Button().isChecked());
}

TEST_F(MainWindowListenTest, WithoutAnInputTheButtonSaysWhy) {
    MainWindow& w = *window_;
    OpenQuarters({62, 64}, 200);
    w.UseAudioInput(MakeAudioInput(QString::fromLatin1(kNoAudioInput)));
    ClickListen();
    EXPECT_FALSE(w.Playing());
    EXPECT_FALSE(w.Listen().Button().isChecked());
    EXPECT_FALSE(w.Practice().Message().accessibleName().isEmpty());
}

}  // namespace
}  // namespace kotoriba
