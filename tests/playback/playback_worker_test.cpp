#include "playback/playback_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "playback/playback_fixtures.h"
#include "report/error_codes.h"

namespace kotoriba {
namespace {

using testing::FakeMidiOutput;
using testing::kFastTempo;
using testing::kQuarter;
using testing::Song;
using testing::WaitingCollector;

class PlaybackWorkerTest : public ::testing::Test {
  protected:
    std::shared_ptr<const MidiFormat0> Shared(MidiFormat0 sequence) {
        return std::make_shared<const MidiFormat0>(std::move(sequence));
    }
    bool HasClosed() {
        return output_->WaitFor([](const std::vector<std::string>& messages) {
            return !messages.empty() && messages.back() == "close";
        });
    }

    ThreadTimer timer_;
    std::shared_ptr<FakeMidiOutput> output_ = std::make_shared<FakeMidiOutput>();
    WaitingCollector found_;
    Reporter reporter_{found_};
    PlaybackControl control_{[this] { return PlaybackServices{timer_, output_, reporter_}; }};
};

// A stop asked for right after a play ends that playback (no end callback);
// a play asked for after it plays to its end.
TEST_F(PlaybackWorkerTest, PlaysAndStopsInTheOrderAskedFor) {
    PlaybackWorker worker(control_);
    std::atomic<int> firstEnded{0};
    // Eight seconds at 60 beats per minute: only the stop ends it.
    worker.Play(
        Shared(Song(1'000'000, 77, {{0, 60, 8 * kQuarter}})), [&] { ++firstEnded; },
        [](auto...) {});
    worker.Stop();
    ASSERT_TRUE(HasClosed());
    EXPECT_EQ(output_->Messages().front(), "f0 7e 7f 09 01 f7");

    output_->Clear();
    std::promise<void> secondEnded;
    worker.Preview(Shared(Song(kFastTempo, 15, {{kQuarter, 62, kQuarter / 4}})),
                   [&] { secondEnded.set_value(); });
    ASSERT_EQ(secondEnded.get_future().wait_for(std::chrono::seconds(5)),
              std::future_status::ready);
    ASSERT_TRUE(HasClosed());
    const std::vector<std::string> messages = output_->Messages();
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(messages[1], "c0 0f");
    EXPECT_EQ(messages[2], "90 3e 64");  // the silence before the note is trimmed
    EXPECT_EQ(firstEnded.load(), 0);
    EXPECT_TRUE(found_.Lines().empty());
}

// A start that reports (no output device) goes on to its end: the report
// holds nobody, and the worker's end joins its thread.
TEST_F(PlaybackWorkerTest, AStartThatReportsEndsItsPlayback) {
    output_ = std::make_shared<FakeMidiOutput>(0);
    std::promise<void> ended;
    {
        PlaybackWorker worker(control_);
        worker.Play(
            Shared(Song(kFastTempo, 77, {{0, 60, kQuarter}})), [&] { ended.set_value(); },
            [](auto...) {});
        ASSERT_TRUE(found_.WaitFor(1));
        // A failed start ends the playback.
        EXPECT_EQ(ended.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    }
    EXPECT_EQ(found_.Lines(), std::vector<std::string>{Describe(mdct::kOpenFailed)});
}

// The worker's end lets what was asked for run.
TEST_F(PlaybackWorkerTest, DestroyingTheWorkerLetsItsQueueFinish) {
    std::promise<void> ended;
    {
        PlaybackWorker worker(control_);
        worker.Preview(Shared(Song(kFastTempo, 77, {{0, 60, kQuarter / 4}})),
                       [&] { ended.set_value(); });
    }
    EXPECT_EQ(output_->Opened(), std::vector<int>{kMidiMapper});
    ended.get_future().wait();
    control_.WaitForPlayThread();
    EXPECT_TRUE(HasClosed());
}

}  // namespace
}  // namespace kotoriba
