#include "playback/playback_control.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using testing::HeldErrorSink;
using testing::kFastTempo;
using testing::kQuarter;
using testing::Song;

// A report of the device comes while the UI thread changes the key: the box
// holds the reporting thread until the UI thread has shown it, and the key
// change wants the device (All Notes Off) first. Were the report sent with
// the device still locked, each would wait for the other for ever.
TEST(PlaybackControlTest, ADeviceReportDoesNotBlockAKeyChangeOfTheUiThread) {
    struct Case {
        const char* name;
        testing::Refusals refusals;
        ErrorCode code;
    };
    const Case kCases[] = {
        {"program change refused on the timer thread", {.programChange = true}, 0x07000003},
        {"reset refused as the play thread closes the device", {.reset = true}, 0x07000002},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ThreadTimer timer;
        auto output = std::make_shared<FakeMidiOutput>();
        HeldErrorSink boxes;
        PlaybackControl control([&] { return PlaybackServices{timer, output, Reporter(boxes)}; });
        // The program change comes after the first note: one of the pre-roll
        // would be reported before the playback has a player to change the key of.
        MidiFormat0 song;
        song.Track()->AddTempo(kFastTempo);
        song.Track()->AddNote(0, 0, 60, 100, kQuarter / 2);
        song.Track()->AddProgramChange(0, 15);
        song.Track()->AddNote(0, kQuarter / 2, 62, 100, kQuarter / 2);
        song.Track()->AddEndOfTrack(0);
        output->refusals = c.refusals;

        std::promise<void> keyChanged;
        std::thread ui([&] {
            if (!boxes.WaitForBox()) return;
            control.AllNotesOff();  // the key change
            keyChanged.set_value();
            boxes.ShowBoxes();
        });
        std::promise<void> ended;
        control.Play(
            song, [&] { ended.set_value(); }, [](auto...) {}, LeadingSilence::Trim);
        const bool noDeadlock =
            keyChanged.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        EXPECT_TRUE(noDeadlock) << "the key change waits for the device behind the box";
        boxes.Release();  // lets a deadlocked run go on, so that the test ends
        ui.join();
        ended.get_future().wait();
        control.WaitForPlayThread();
        EXPECT_EQ(boxes.Lines(),
                  std::vector<std::string>{FormatErrorLine(ErrorModule::MidiControl, c.code)});
    }
}

// Each playback asks for its services as it starts: a changed output holds
// from the next playback on, and the running one keeps its own.
TEST(PlaybackControlTest, EachPlaybackTakesTheServicesOfItsStart) {
    ThreadTimer timer;
    RecordingErrorSink errors;
    auto first = std::make_shared<FakeMidiOutput>();
    auto second = std::make_shared<FakeMidiOutput>();
    std::shared_ptr<MidiOutput> current = first;
    PlaybackControl control([&] { return PlaybackServices{timer, current, Reporter(errors)}; });
    const MidiFormat0 song = Song(kFastTempo, 77, {{0, 60, kQuarter / 4}});
    for (const auto& output : {first, second}) {
        current = output;
        std::promise<void> ended;
        control.Play(
            song, [&] { ended.set_value(); }, nullptr, LeadingSilence::Trim);
        ended.get_future().wait();
        control.WaitForPlayThread();
    }
    for (const auto& output : {first, second}) {
        const std::vector<std::string> messages = output->Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front(), "f0 7e 7f 09 01 f7");
        EXPECT_EQ(messages.back(), "close");
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "close"), 1);
    }
    EXPECT_TRUE(errors.Lines().empty());
}

TEST(PlaybackControlTest, AllNotesOffWithoutPlaybackSendsNothing) {
    ThreadTimer timer;
    RecordingErrorSink errors;
    auto output = std::make_shared<FakeMidiOutput>();
    PlaybackControl control([&] { return PlaybackServices{timer, output, Reporter(errors)}; });
    control.AllNotesOff();
    EXPECT_FALSE(control.HasPlayer());
    EXPECT_TRUE(output->Messages().empty());
    EXPECT_EQ(control.Stop(), 1);
    EXPECT_TRUE(errors.Lines().empty());
}

}  // namespace
}  // namespace kotoriba
