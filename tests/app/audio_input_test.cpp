// The audio inputs at the program's edge that run without a sound card: a
// recording played in at its own pace, and no input at all.

#include "app/audio_input.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <mutex>
#include <vector>

#include "controls/gui_test_app.h"
#include "support/midi_writer.h"
#include "support/take_synth.h"

namespace kotoriba {
namespace {

using Clock = std::chrono::steady_clock;

// Plays a short file through the input and checks four things: the samples are unchanged, exact
// silence follows them, they do not come faster than real time, and nothing arrives after the
// capture is destroyed.
TEST(AudioInputTest, ARecordingComesAtItsOwnPaceThenSilence) {
    testing::TempDir dir;
    constexpr int kRate = 16000;
    // 16000 * 3 / 10 is 4800 samples. The values climb from 0 to 0.495 and start again every 100
    // samples, so a shifted or dropped piece shows.
    std::vector<float> take(kRate * 3 / 10);  // 0.3 s of a ramp
    for (std::size_t i = 0; i < take.size(); ++i) take[i] = static_cast<float>(i % 100) / 200;
    const auto path = dir.Path("take.wav");
    ASSERT_TRUE(test::WriteTake(path, take, kRate, 2, test::TakeFormat::WavFloat));

    // The callback may run on another thread, so it and the test share the data under this mutex.
    // These variables are declared before result, so they outlive the capture even when an ASSERT
    // leaves early.
    std::mutex mutex;
    std::vector<float> heard;
    std::vector<std::size_t> pieces;
    std::optional<Clock::time_point> allHeard;
    // Taken before Open, so the measured time can only be longer than the playing itself.
    const Clock::time_point opened = Clock::now();
    const std::unique_ptr<AudioInput> input =
        MakeAudioInput(QStringLiteral("file:") + QString::fromStdString(path.string()));
    AudioOpenResult result = input->Open([&](std::span<const float> samples) {
        std::lock_guard lock(mutex);
        heard.insert(heard.end(), samples.begin(), samples.end());
        pieces.push_back(samples.size());
        if (!allHeard && heard.size() >= take.size()) allHeard = Clock::now();
    });
    ASSERT_TRUE(result.capture) << result.failure.toStdString();
    EXPECT_EQ(result.capture->SampleRate(), kRate);
    // Waits for 4800 + 1600 samples, which is the take and 0.1 s of silence, for at most 10
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(mutex);
            return heard.size() >= take.size() + kRate / 10;
        },
        10000));
    // Destroyed without holding the mutex, since a callback still under way may need it to finish.
    result.capture.reset();
    std::size_t count = 0;
    {
        std::lock_guard lock(mutex);
        count = heard.size();
    }
    // Once the capture is gone, nothing more comes.
    QTest::qWait(30);
    std::lock_guard lock(mutex);
    EXPECT_EQ(heard.size(), count);
    // Steps of 37 share no factor with the ramp's 100, so the roughly 130 samples checked cover
    // each value of the ramp.
    for (std::size_t i = 0; i < take.size(); i += 37) EXPECT_NEAR(heard[i], take[i], 1e-6) << i;
    for (std::size_t i = take.size(); i < count; ++i) EXPECT_EQ(heard[i], 0.0f) << i;
    // Never faster than the recording plays: a loaded machine only slows it.
    ASSERT_TRUE(allHeard);
    // The take lasts 300 ms; the limit leaves 20 ms, because the last piece may come before its
    // own time has fully passed.
    EXPECT_GE(*allHeard - opened, std::chrono::milliseconds(280));
    // A piece holds at most 160 samples, 10 ms at this rate.
    for (std::size_t n : pieces) EXPECT_LE(n, static_cast<std::size_t>(kRate / 100));
}

// A refused device gives no capture but a reason in failure, both for "none" and for a file that
// cannot be opened.
TEST(AudioInputTest, WhatCannotBeHeardSaysWhy) {
    for (const char* device : {"none", "file:/nowhere/take.wav"}) {
        SCOPED_TRACE(device);
        AudioOpenResult result = MakeAudioInput(QString::fromUtf8(device))->Open([](auto) {});
        EXPECT_FALSE(result.capture);
        EXPECT_FALSE(result.failure.isEmpty());
    }
    // The prefix needs a path after it, and an empty name is no device; another name passes as a
    // device name.
    EXPECT_FALSE(IsAudioInputDevice(QStringLiteral("file:")));
    EXPECT_FALSE(IsAudioInputDevice(QString()));
    EXPECT_TRUE(IsAudioInputDevice(QStringLiteral("USB Mic")));
}

}  // namespace
}  // namespace kotoriba
