#include "playback/midi_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/wav_probe.h"
#include "playback/playback_control.h"
#include "playback/playback_fixtures.h"
#include "playback/playback_services.h"
#include "report/error_codes.h"
#include "support/findings.h"

namespace kotoriba {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using testing::kFastTempo;
using testing::kQuarter;
using testing::Song;

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("kotoriba_player_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// The record lines without the reset that closing the port sends (All Sound Off).
std::vector<RecordedMessage> WithoutReset(std::vector<RecordedMessage> lines) {
    std::erase_if(lines, [](const RecordedMessage& l) { return l.bytes.ends_with(" 78 00"); });
    return lines;
}

struct Callback {
    std::int32_t index;
    std::int32_t tick;
    int kind;  // -1 without an event
    std::int32_t note;
};

// Collects the callbacks of one playback and lets a test wait for its end.
class Listener {
  public:
    PlayerEndCallback End() {
        return [this] {
            std::lock_guard lock(mutex_);
            ++ended_;
            changed_.notify_all();
        };
    }
    PlayerEventCallback Events(std::function<void(MidiEvent&)> edit = nullptr) {
        return [this, edit](std::int32_t index, std::int32_t tick, MidiEvent* event) {
            if (event && edit) edit(*event);
            {
                std::lock_guard lock(mutex_);
                calls_.push_back({index, tick, event ? static_cast<int>(event->kind) : -1,
                                  event ? event->note : 0});
            }
            changed_.notify_all();
        };
    }
    bool WaitForEnd(milliseconds limit = milliseconds(5000)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return ended_ > 0; });
    }
    // Waits for the callback of a note-on sent by the timer (not the pre-roll's look-ahead).
    bool WaitForNote() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] {
            return std::ranges::count_if(calls_, [](const Callback& c) {
                       return c.kind == static_cast<int>(EventKind::NoteOn);
                   }) >= 2;
        });
    }
    int Ended() {
        std::lock_guard lock(mutex_);
        return ended_;
    }
    std::vector<Callback> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int ended_ = 0;
    std::vector<Callback> calls_;
};

// Playbacks on a control of their own: a record: device, a timer and a
// recorder of the reports, handed in as the program's edge hands in its own.
class MidiPlayerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        control_.Stop();
        std::filesystem::remove(record_);
    }
    // The device of the playbacks from the next one on.
    void UseDevice(const std::string& device, const std::string& soundFont = "") {
        output_ = SelectMidiOutput({device, soundFont});
        ASSERT_TRUE(output_);
    }
    // Waits until the play thread has closed the device.
    void WaitUntilIdle() { control_.WaitForPlayThread(); }
    // Waits until the record file holds at least count lines.
    bool WaitForRecordLines(std::size_t count) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (ReadMidiRecord(record_).size() < count) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(milliseconds(1));
        }
        return true;
    }

    std::string record_ = TempPath("record.txt");
    std::shared_ptr<MidiOutput> output_ = SelectMidiOutput({"record:" + record_, ""});
    ThreadTimer threadTimer_;
    Timer* timer_ = &threadTimer_;
    // Every report: the play copy's own and the player's go to the reporter
    // the playback is given.
    std::vector<std::string> Reports() { return errors_.Lines(); }
    void ClearReports() { errors_.Clear(); }

    test::Findings errors_;  // the playback's reports
    PlaybackControl control_{[this] {
        return PlaybackServices{*timer_, output_, errors_.reporter};
    }};
};

TEST_F(MidiPlayerTest, GmSystemOnThenPreRollThenNotesAtTheirTimes) {
    Listener listener;
    const MidiFormat0 song =
        Song(kFastTempo, 77, {{0, 60, kQuarter}, {2 * kQuarter, 64, kQuarter}});
    EXPECT_EQ(control_.Play(song, listener.End(), listener.Events(), LeadingSilence::Trim), 0);
    ASSERT_TRUE(listener.WaitForEnd());
    WaitUntilIdle();

    const std::vector<RecordedMessage> lines = WithoutReset(ReadMidiRecord(record_));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].bytes, "f0 7e 7f 09 01 f7");
    EXPECT_EQ(lines[1].bytes, "c0 4d");
    EXPECT_EQ(lines[2].bytes, "90 3c 64");
    EXPECT_EQ(lines[3].bytes, "80 3c 00");
    EXPECT_EQ(lines[4].bytes, "90 40 64");
    // The last note-off shares its time with End of Track, the last event: it
    // is not sent, the reset of the closing port ends the note.
    const long long start = lines[2].micros;
    EXPECT_LT(start - lines[0].micros, 20'000);
    EXPECT_NEAR(lines[3].micros - start, 100'000, 15'000);
    EXPECT_NEAR(lines[4].micros - start, 200'000, 15'000);
    EXPECT_EQ(ReadMidiRecord(record_).size(), lines.size() + 16);

    const int kSysEx = static_cast<int>(EventKind::SysEx);
    const int kProgram = static_cast<int>(EventKind::ProgramChange);
    const int kOn = static_cast<int>(EventKind::NoteOn);
    const int kOff = static_cast<int>(EventKind::NoteOff);
    const std::vector<Callback> calls = listener.Calls();
    const std::vector<std::tuple<int, int, int>> expected = {
        {0, 0, -1},        // the first notification: start tick, no event
        {0, 0, kSysEx},    // GM System On
        {1, 0, kProgram},  // pre-roll: the event after the tempo just sent
        {2, 0, kOn},       // ... and after the program: the first note, once with tick 0
        {2, 0, kOn},      {3, 96, kOff}, {4, 192, kOn},
    };
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::make_tuple(calls[i].index, calls[i].tick, calls[i].kind), expected[i]);
    }
    EXPECT_EQ(listener.Ended(), 1);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MidiPlayerTest, EventCallbackChangesWhatIsSentAndVelocityIsCapped) {
    Listener listener;
    const MidiFormat0 song = Song(kFastTempo, 15, {{0, 60, kQuarter / 2}});
    auto transpose = [](MidiEvent& event) {
        if (event.kind == EventKind::NoteOn || event.kind == EventKind::NoteOff) event.note += 2;
        if (event.kind == EventKind::NoteOn) event.velocity = 200;
    };
    control_.Play(song, listener.End(), listener.Events(transpose), LeadingSilence::Trim);
    ASSERT_TRUE(listener.WaitForEnd());
    WaitUntilIdle();
    const std::vector<RecordedMessage> lines = WithoutReset(ReadMidiRecord(record_));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].bytes, "c0 0f");
    EXPECT_EQ(lines[2].bytes, "90 3e 7f");
}

TEST_F(MidiPlayerTest, TrimmedSilenceCountsInTheTicks) {
    Listener listener;
    // 4/4 without a time signature: 384 ticks a measure; the first note in measure 3.
    const MidiFormat0 song =
        Song(kFastTempo, 77,
             {{8 * kQuarter + kQuarter, 62, kQuarter / 4}, {kQuarter / 4, 64, kQuarter / 4}});
    EXPECT_EQ(control_.Play(song, listener.End(), listener.Events(), LeadingSilence::Trim), 768);
    ASSERT_TRUE(listener.WaitForEnd());
    const std::vector<Callback> calls = listener.Calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].tick, 768);
    EXPECT_EQ(calls[0].kind, -1);
    const Callback& firstNote = calls[4];  // after start, GM System On and two of the pre-roll
    EXPECT_EQ(firstNote.kind, static_cast<int>(EventKind::NoteOn));
    EXPECT_EQ(firstNote.tick, 768 + 96);
    EXPECT_EQ(calls.back().tick, 768 + 96 + 24);
}

TEST_F(MidiPlayerTest, StopDuringALongNoteEndsItAtOnce) {
    Listener listener;
    // A whole note at 60 beats per minute lasts 4 s.
    const MidiFormat0 song =
        Song(1'000'000, 77, {{0, 60, 4 * kQuarter}, {4 * kQuarter, 62, kQuarter}});
    control_.Play(song, listener.End(), listener.Events(), LeadingSilence::Trim);
    ASSERT_TRUE(WaitForRecordLines(3));  // the first note sounds
    control_.AllNotesOff();              // as a key change during playback does
    EXPECT_EQ(control_.Stop(), 1);
    EXPECT_FALSE(control_.HasPlayer());

    const std::vector<RecordedMessage> lines = ReadMidiRecord(record_);
    ASSERT_EQ(lines.size(), 3u + 16 + 16 + 16);
    EXPECT_EQ(lines[2].bytes, "90 3c 64");
    EXPECT_EQ(lines[3].bytes, "b0 7b 00");   // AllNotesOff of the key change
    EXPECT_EQ(lines[19].bytes, "b0 7b 00");  // the stop's step
    EXPECT_EQ(lines[35].bytes, "b0 78 00");  // the reset of the closing port
    // The stop's step is the pending one brought forward: left to its time
    // (after the 4 s note) it would not have come before Stop gave up waiting
    // and cancelled it.
    EXPECT_EQ(listener.Ended(), 0);  // no end callback after Stop
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MidiPlayerTest, SecondPlayRightAfterStopPlays) {
    const MidiFormat0 long_song = Song(1'000'000, 77, {{0, 60, 8 * kQuarter}});
    Listener first;
    control_.Play(long_song, first.End(), first.Events(), LeadingSilence::Trim);
    control_.Stop();
    Listener second;
    control_.Play(Song(kFastTempo, 77, {{0, 67, kQuarter / 2}, {kQuarter / 2, 69, kQuarter / 2}}),
                  second.End(), second.Events(), LeadingSilence::Trim);
    ASSERT_TRUE(second.WaitForEnd());
    WaitUntilIdle();
    const std::vector<RecordedMessage> lines = WithoutReset(ReadMidiRecord(record_));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].bytes, "f0 7e 7f 09 01 f7");
    EXPECT_EQ(lines[2].bytes, "90 43 64");
    EXPECT_EQ(lines[4].bytes, "90 45 64");
    EXPECT_EQ(first.Ended(), 0);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MidiPlayerTest, PreviewSendsEveryEventWithoutCallbacks) {
    Listener listener;
    control_.PlayPreview(Song(kFastTempo, 77, {{kQuarter, 60, kQuarter / 2}}), listener.End());
    ASSERT_TRUE(listener.WaitForEnd());
    WaitUntilIdle();
    const std::vector<RecordedMessage> lines = WithoutReset(ReadMidiRecord(record_));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].bytes, "90 3c 64");
    EXPECT_EQ(lines[3].bytes, "80 3c 00");
    EXPECT_NEAR(lines[3].micros - lines[2].micros, 50'000, 15'000);
}

TEST_F(MidiPlayerTest, TempoRules) {
    const struct {
        const char* name;
        std::int32_t tempoUs;  // 0: no tempo event
        long long eighthMicros;
        std::vector<std::string> reports;
    } kCases[] = {
        {"no tempo event: 240 beats per minute", 0, 125'000, {}},
        {"500000 us: 120 beats per minute", 500'000, 250'000, {}},
        {"below 1000 us: 60 beats per minute",
         999,
         500'000,
         {Describe(ReportCode{ErrorModule::MidiPlayer, 0x08000006})}},
        {"below 10 beats per minute: 10",
         7'000'000,
         3'000'000,
         {Describe(ReportCode{ErrorModule::MidiPlayer, 0x08000003})}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ClearReports();
        MidiFormat0 song = Song(0, 77, {{0, 60, kQuarter / 2}, {kQuarter / 2, 62, kQuarter / 2}});
        if (c.tempoUs) {
            MidiEvent tempo = TempoEvent(c.tempoUs);
            song.Track()->InsertAt(0, std::move(tempo), InsertMode::Before, test::Discarded());
        }
        Listener listener;
        control_.Play(song, listener.End(), listener.Events(), LeadingSilence::Trim);
        if (c.eighthMicros <= 250'000) {
            ASSERT_TRUE(listener.WaitForEnd());
            WaitUntilIdle();
            const std::vector<RecordedMessage> lines = WithoutReset(ReadMidiRecord(record_));
            ASSERT_EQ(lines.size(), 5u);
            EXPECT_NEAR(lines[3].micros - lines[2].micros, c.eighthMicros, 15'000);
        }
        control_.Stop();
        EXPECT_EQ(Reports(), c.reports);
    }
}

TEST_F(MidiPlayerTest, WithoutDeviceOnlyTheFirstPlaybackReports) {
    UseDevice("none");
    const MidiFormat0 song = Song(kFastTempo, 77, {{0, 60, kQuarter}});
    for (int i = 0; i < 2; ++i) {
        Listener listener;
        control_.Play(song, listener.End(), listener.Events(), LeadingSilence::Trim);
        ASSERT_TRUE(listener.WaitForEnd());  // a failed start ends the playback
        EXPECT_TRUE(control_.HasPlayer());
        control_.Stop();
    }
    EXPECT_EQ(Reports(),
              std::vector<std::string>{Describe(ReportCode{ErrorModule::MidiControl, 0x07000001})});
}

// The mapper refused and device 0 taken instead: the device's words are a
// notice, and the playback sounds.
TEST_F(MidiPlayerTest, AMapperRefusalThatDeviceZeroGetsRoundIsNoBox) {
    auto output = std::make_shared<testing::FakeMidiOutput>(
        1, std::map<int, int>{{kMidiMapper, midi_out::kNoMidiPort}});
    output_ = output;
    Listener listener;
    control_.Play(Song(kFastTempo, 77, {{0, 60, kQuarter}}), listener.End(), listener.Events(),
                  LeadingSilence::Trim);
    ASSERT_TRUE(listener.WaitForEnd());
    WaitUntilIdle();
    EXPECT_EQ(errors_.Lines().size(), 1u);
    EXPECT_TRUE(errors_.Boxes().empty());
    EXPECT_TRUE(std::ranges::any_of(output->Messages(),
                                    [](const std::string& m) { return m == "90 3c 64"; }));
}

// A sequence that holds nothing playable (a file that could not be read) is
// reported and its playback ends at once with the end callback: nothing waits
// for a Stop.
TEST_F(MidiPlayerTest, UnplayableSequenceReportsAndEnds) {
    MidiFormat0 empty;
    empty.SetState(TrackState::Empty);
    Listener listener;
    control_.Play(empty, listener.End(), listener.Events(), LeadingSilence::Trim);
    EXPECT_TRUE(listener.WaitForEnd(milliseconds(1000)));
    WaitUntilIdle();
    EXPECT_FALSE(control_.HasPlayer());
    EXPECT_TRUE(Contains(errors_.Found(), m0dt::kInternal));
}

// After the end callback the device is still to be closed; waiting for the
// play thread waits for that too, and returns at once when a start failed.
TEST_F(MidiPlayerTest, WaitingForThePlayThreadWaitsForTheClosedDevice) {
    Listener listener;
    control_.Play(Song(kFastTempo, 77, {{0, 60, kQuarter / 4}}), listener.End(), listener.Events(),
                  LeadingSilence::Trim);
    ASSERT_TRUE(listener.WaitForEnd());
    control_.WaitForPlayThread();
    EXPECT_FALSE(control_.HasPlayer());
    const std::vector<RecordedMessage> lines = ReadMidiRecord(record_);
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines.back().bytes, "bf 78 00");  // the closing reset's last channel

    UseDevice("none");
    Listener failed;
    control_.Play(Song(kFastTempo, 77, {{0, 60, kQuarter}}), failed.End(), failed.Events(),
                  LeadingSilence::Trim);
    control_.WaitForPlayThread();
    EXPECT_EQ(failed.Ended(), 1);
}

// A timer that can set no event.
class RefusingTimer : public Timer {
  public:
    int MinimumPeriodMs() const override { return 1; }
    TimerId SetOneShot(int, std::function<void()>) override { return 0; }
    bool Kill(TimerId) override { return false; }
};

TEST_F(MidiPlayerTest, WithoutTimerNothingPlaysUntilStop) {
    RefusingTimer refusing;
    timer_ = &refusing;
    Listener listener;
    control_.Play(Song(kFastTempo, 77, {{0, 60, kQuarter}}), listener.End(), listener.Events(),
                  LeadingSilence::Trim);
    EXPECT_EQ(Reports(),
              std::vector<std::string>{Describe(ReportCode{ErrorModule::MidiPlayer, 0x08000002})});
    control_.Stop();
    control_.WaitForPlayThread();
    timer_ = &threadTimer_;
    EXPECT_EQ(listener.Ended(), 0);
    const std::vector<RecordedMessage> lines = WithoutReset(ReadMidiRecord(record_));
    ASSERT_EQ(lines.size(), 2u);  // GM System On and the pre-roll only
    EXPECT_EQ(lines[1].bytes, "c0 4d");
}

// Were it to wait for a player, it would report the stop's trouble (M0DT).
TEST_F(MidiPlayerTest, StopWithoutPlaybackReturnsWithoutReport) {
    EXPECT_EQ(control_.Stop(), 1);
    EXPECT_TRUE(Reports().empty());
}

// A timer whose clock moves only when the test runs the next event: each event
// runs on the test's thread at its deadline, counted as the real timer counts
// it (from the running event's deadline when armed from its callback).
class SteppedTimer : public Timer {
  public:
    int MinimumPeriodMs() const override { return 1; }
    TimerId SetOneShot(int delayMs, std::function<void()> callback) override {
        return SetOneShotMicros(milliseconds(delayMs), std::move(callback));
    }
    TimerId SetOneShotMicros(std::chrono::microseconds delay,
                             std::function<void()> callback) override {
        std::lock_guard lock(mutex_);
        const TimerId id = nextId_++;
        pending_.emplace(now_ + std::max<long long>(delay.count(), 0),
                         std::pair{id, std::move(callback)});
        changed_.notify_all();
        return id;
    }
    bool Kill(TimerId id) override {
        std::lock_guard lock(mutex_);
        return std::erase_if(pending_, [id](const auto& e) { return e.second.first == id; }) > 0;
    }
    // Runs the earliest event once one is pending; false when ended() comes
    // first (or nothing comes within 5 s).
    bool RunNext(const std::function<bool()>& ended) {
        std::unique_lock lock(mutex_);
        const auto giveUp = Clock::now() + std::chrono::seconds(5);
        while (pending_.empty()) {
            if (ended() || Clock::now() > giveUp) return false;
            changed_.wait_for(lock, milliseconds(1));
        }
        auto first = pending_.begin();
        now_ = first->first;
        std::function<void()> callback = std::move(first->second.second);
        pending_.erase(first);
        lock.unlock();
        callback();
        return true;
    }
    long long NowMicros() {
        std::lock_guard lock(mutex_);
        return now_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<long long, std::pair<TimerId, std::function<void()>>> pending_;
    long long now_ = 0;
    TimerId nextId_ = 1;
};

// Every note message goes out at the time of its tick under the tempo map, to
// the microsecond, counted from the first note: triplet eighths at 120 beats
// per minute, a change to 150 on a note's tick (960) and sixteenth triplets,
// a change to 90 (666 667 us) in the middle of a held note (tick 2560). Whole
// milliseconds per step would be up to 2 ms off here, a tempo change taking
// effect one step late 100 ms.
TEST(MidiPlayerScheduleTest, NotesGoOutAtTheirTempoMapTimes) {
    const std::map<std::string, long long> kExpected = {
        {"90 3c", 0},         {"80 3c", 166'667},   {"90 3e", 166'667},   {"80 3e", 333'333},
        {"90 40", 333'333},   {"80 40", 500'000},   {"90 41", 500'000},   {"80 41", 700'000},
        {"90 43", 700'000},   {"80 43", 766'667},   {"90 45", 766'667},   {"80 45", 833'333},
        {"90 47", 833'333},   {"80 47", 900'000},   {"90 48", 900'000},   {"80 48", 1'388'889},
        {"90 4a", 1'388'889}, {"80 4a", 1'611'111}, {"90 4c", 1'611'111},
    };
    MidiFormat0 song = Song(500'000, 77,
                            {{0, 60, 320},
                             {320, 62, 320},
                             {320, 64, 320},
                             {320, 65, 480},
                             {480, 67, 160},
                             {160, 69, 160},
                             {160, 71, 160},
                             {160, 72, 960},
                             {960, 74, 320},
                             {320, 76, 640}});
    song.Track()->InsertAtTime(960, TempoEvent(400'000), InsertMode::Before, test::Discarded());
    song.Track()->InsertAtTime(2560, TempoEvent(666'667), InsertMode::Before, test::Discarded());

    for (const bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback ? "playback" : "preview");
        SteppedTimer timer;
        auto output = std::make_shared<testing::FakeMidiOutput>();
        test::Findings errors;
        PlaybackControl control([&] { return PlaybackServices{timer, output, errors.reporter}; });
        Listener listener;
        if (withCallback) {
            control.Play(song, listener.End(), listener.Events(), LeadingSilence::Trim);
        } else {
            control.PlayPreview(song, listener.End());
        }
        std::map<std::string, long long> sent;  // first time of each note message
        std::size_t seen = 0;
        while (timer.RunNext([&] { return listener.Ended() > 0; })) {
            const std::vector<std::string> messages = output->Messages();
            for (; seen < messages.size(); ++seen) {
                const std::string& m = messages[seen];
                if (m.starts_with("90") || m.starts_with("80"))
                    sent.try_emplace(m.substr(0, 5), timer.NowMicros());
            }
        }
        control.WaitForPlayThread();
        ASSERT_TRUE(sent.contains("90 3c"));
        const long long firstNote = sent.at("90 3c");
        for (auto& [key, time] : sent) time -= firstNote;
        std::map<std::string, long long> expected = kExpected;
        // The last note-off shares the End of Track's tick: a playback leaves
        // it to the closing reset, a preview sends it.
        if (!withCallback) expected.emplace("80 4c", 2'055'556);
        EXPECT_EQ(sent, expected);
        EXPECT_TRUE(errors.Lines().empty());
    }
}

TEST_F(MidiPlayerTest, HundredPlayStopCyclesNeitherHangNorLeak) {
    const MidiFormat0 song = Song(kFastTempo, 77, {{0, 60, kQuarter}, {kQuarter, 62, kQuarter}});
    for (int i = 0; i < 100; ++i) {
        Listener listener;
        control_.Play(song, listener.End(), listener.Events(), LeadingSilence::Trim);
        // Some stops come once the first note has sounded, the others at once.
        if (i % 10 == 0) {
            ASSERT_TRUE(listener.WaitForNote());
        }
        control_.Stop();
    }
    EXPECT_FALSE(control_.HasPlayer());
    EXPECT_TRUE(Reports().empty());
}

// Notes where the WAV must sound, a rest where it must be silent (300 beats
// per minute: a quarter note is 200 ms).
TEST_F(MidiPlayerTest, WavHoldsSoundAtTheNotesAndSilenceAtTheRests) {
    if (!std::filesystem::exists(testing::kTestSoundFont)) GTEST_SKIP() << "no test SoundFont";
    const std::string wavPath = TempPath("song.wav");
    UseDevice("wav:" + wavPath, testing::kTestSoundFont);
    const MidiFormat0 song = Song(200'000, 77, {{0, 67, kQuarter}, {3 * kQuarter, 69, kQuarter}});
    Listener listener;
    control_.Play(song, listener.End(), listener.Events(), LeadingSilence::Trim);
    ASSERT_TRUE(listener.WaitForEnd());
    WaitUntilIdle();
    const auto wav = testing::ReadWav(wavPath);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->sampleRate, 44100);
    EXPECT_EQ(wav->channels, 2);
    // The rest is measured against the quieter note: a missing note fails as
    // surely as one left sounding (what remains is the reverberation's tail).
    const double notes = std::min(wav->RmsBetweenMs(30, 190),    // first note: 0-200 ms
                                  wav->RmsBetweenMs(630, 790));  // second note: 600-800 ms
    EXPECT_LT(wav->RmsBetweenMs(420, 590), 0.1 * notes);         // the rest, after the release
    std::filesystem::remove(wavPath);
}

}  // namespace
}  // namespace kotoriba
