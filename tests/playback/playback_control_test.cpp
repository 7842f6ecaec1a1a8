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
#include "support/findings.h"

namespace kotoriba {
namespace {

using testing::FakeMidiOutput;
using testing::kFastTempo;
using testing::kQuarter;
using testing::Song;
using testing::WaitingCollector;

// A report of the device comes while another thread (the UI thread changing
// the key) wants the device for All Notes Off: the report never holds the
// reporting thread, so the key change goes through at once.
TEST(PlaybackControlTest, ADeviceReportDoesNotBlockAKeyChangeOfTheUiThread) {
    struct Case {
        const char* name;
        testing::Refusals refusals;
        ReportCode code;
    };
    const Case kCases[] = {
        {"program change refused on the timer thread",
         {.programChange = true},
         mdct::kProgramChangeFailed},
        {"reset refused as the play thread closes the device", {.reset = true}, mdct::kCloseFailed},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ThreadTimer timer;
        auto output = std::make_shared<FakeMidiOutput>();
        WaitingCollector found;
        Reporter reporter(found);
        PlaybackControl control([&] { return PlaybackServices{timer, output, reporter}; });
        // The program change comes after the first note: one of the pre-roll
        // would be reported before the playback has a player to change the key of.
        MidiFormat0 song;
        song.Track()->AddTempo(kFastTempo, test::Discarded());
        song.Track()->AddNote(0, 0, 60, 100, kQuarter / 2);
        song.Track()->AddProgramChange(0, 15, test::Discarded());
        song.Track()->AddNote(0, kQuarter / 2, 62, 100, kQuarter / 2);
        song.Track()->AddEndOfTrack(0, test::Discarded());
        output->refusals = c.refusals;

        std::promise<void> keyChanged;
        std::thread ui([&] {
            if (!found.WaitFor(1)) return;
            control.AllNotesOff();  // the key change
            keyChanged.set_value();
        });
        std::promise<void> ended;
        control.Play(
            song, [&] { ended.set_value(); }, [](auto...) {}, LeadingSilence::Trim);
        EXPECT_EQ(keyChanged.get_future().wait_for(std::chrono::seconds(1)),
                  std::future_status::ready);
        ui.join();
        ended.get_future().wait();
        control.WaitForPlayThread();
        EXPECT_EQ(found.Lines(), std::vector<std::string>{Describe(c.code)});
    }
}

// Each playback asks for its services as it starts: a changed output holds
// from the next playback on, and the running one keeps its own.
TEST(PlaybackControlTest, EachPlaybackTakesTheServicesOfItsStart) {
    test::Findings errors;
    ThreadTimer timer;
    auto first = std::make_shared<FakeMidiOutput>();
    auto second = std::make_shared<FakeMidiOutput>();
    std::shared_ptr<MidiOutput> current = first;
    PlaybackControl control([&] { return PlaybackServices{timer, current, errors.reporter}; });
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
    test::Findings errors;
    ThreadTimer timer;
    auto output = std::make_shared<FakeMidiOutput>();
    PlaybackControl control([&] { return PlaybackServices{timer, output, errors.reporter}; });
    control.AllNotesOff();
    EXPECT_FALSE(control.HasPlayer());
    EXPECT_TRUE(output->Messages().empty());
    EXPECT_EQ(control.Stop(), 1);
    EXPECT_TRUE(errors.Lines().empty());
}

}  // namespace
}  // namespace kotoriba
