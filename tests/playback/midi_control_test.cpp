/*
 * Drives MidiControl against a fake output that records what it is asked to do, and compares the
 * bytes sent, the devices tried and the reports made. A test first calls Install, which creates
 * the fake with its refusals, then Control, which ties it to the fixture's report collector;
 * Control and Messages use output_ and need Install before them. Opening the mapper can fall back
 * to device 0, while a numbered device stands alone. The SoundFont test builds its own outputs
 * instead, since it needs ones that really try to load a file.
 */
#include "playback/midi_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fluid_output.h"
#include "playback/playback_fixtures.h"
#include "report/error_codes.h"
#include "support/findings.h"

namespace kotoriba {
namespace {

using testing::FakeMidiOutput;

class MidiControlTest : public ::testing::Test {
  protected:
    // openCodes maps a device id to the result its Open gives; ids left out open normally. Each
    // call puts a fresh output in place, with no opens or messages recorded yet, so the returned
    // reference should not be kept past the next call.
    FakeMidiOutput& Install(int count, std::map<int, int> openCodes = {}) {
        output_ = std::make_shared<FakeMidiOutput>(count, std::move(openCodes));
        return *output_;
    }
    MidiControl Control() { return MidiControl(output_, errors_.reporter); }
    std::vector<std::string> Messages() const { return output_->Messages(); }

    std::shared_ptr<FakeMidiOutput> output_;
    test::Findings errors_;
};

TEST_F(MidiControlTest, WithoutAnyDeviceOnlyTheFirstOpenReports) {
    Install(0);
    MidiControl first = Control();
    first.Open(kMidiMapper);
    EXPECT_FALSE(first.IsOpen());
    // The second control is a new object and still stays silent, so what remembers the report
    // outlives a single control.
    MidiControl second = Control();
    second.Open(kMidiMapper);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(errors_.Lines(),
              std::vector<std::string>{Describe(ReportCode{ErrorModule::MidiControl, 0x07000001})});
    // Opened lists refused attempts too, so an empty list means that with no devices the output is
    // not even asked.
    EXPECT_TRUE(output_->Opened().empty());
    second.NoteOn(60, 100, 0);  // without a port nothing is sent and nothing breaks
    second.Close();
}

// Each refusal shows its own reason (an unknown one an empty line), and the
// mapper then falls back to device 0.
TEST_F(MidiControlTest, RefusedOpenShowsTheReasonAndTheMapperFallsBackToDeviceZero) {
    std::set<std::string> reasons;
    for (int code : {midi_out::kBadDeviceId, midi_out::kAllocated, midi_out::kNoMemory,
                     midi_out::kInvalidParameter, midi_out::kNoMidiPort, 99}) {
        SCOPED_TRACE(code);
        errors_.Clear();
        Install(2, {{kMidiMapper, code}});
        MidiControl control = Control();
        control.Open(kMidiMapper);
        EXPECT_TRUE(control.IsOpen());
        EXPECT_EQ(output_->Opened(), (std::vector<int>{kMidiMapper, 0}));
        const std::vector<std::string> lines = errors_.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].empty(), code == 99);
        // The set lives across the loop: insert gives false when a code repeats the text of an
        // earlier one.
        EXPECT_TRUE(reasons.insert(lines[0]).second) << "a reason shown for two refusals";
        if (code == midi_out::kBadDeviceId) {
            EXPECT_EQ(lines[0], "指定されたデバイス識別子は範囲外です。");
        }
    }
}

TEST_F(MidiControlTest, WhenNoDeviceOpensTheFailureIsReportedEveryTime) {
    const std::string openFailed = Describe(ReportCode{ErrorModule::MidiControl, 0x07000001});
    Install(1, {{kMidiMapper, midi_out::kNoMidiPort}, {0, midi_out::kBadDeviceId}});
    for (int i = 0; i < 2; ++i) {
        MidiControl control = Control();
        control.Open(kMidiMapper);
        EXPECT_FALSE(control.IsOpen());
    }
    const std::vector<std::string> lines = errors_.Lines();
    // Mapper and device 0 both refuse, yet each Open makes only two lines, the generic one last,
    // so it falls on indexes 1 and 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], openFailed);
    EXPECT_EQ(lines[3], openFailed);

    // A numbered device that is refused has no fallback.
    errors_.Clear();
    // Device 0 would open here, so the list holding only 2 shows that it was not tried.
    Install(3, {{2, midi_out::kAllocated}});
    MidiControl control = Control();
    control.Open(2);
    EXPECT_FALSE(control.IsOpen());
    EXPECT_EQ(output_->Opened(), std::vector<int>{2});
    EXPECT_EQ(errors_.Lines(), (std::vector<std::string>{
                                   "指定されたリソースは既に割り当てられています。", openFailed}));
}

// A SoundFont that cannot be loaded is named with its path, once, in place of
// the device's words and the generic line, whether or not the fallback then
// finds another device: the sound chosen is not the one heard.
TEST_F(MidiControlTest, ASoundFontThatCannotBeLoadedIsNamedWithItsPath) {
    const std::string missing = "/nonexistent/kotoriba-test.sf2";
    const std::string named = Describe({mdct::kSoundFontUnusable, Severity::Error, {missing}});
    const std::string unused =
        (std::filesystem::temp_directory_path() / "kotoriba-unused.wav").string();
    // Each output is made in its turn: two SoundFont loads at once would race
    // inside FluidSynth's (uninstrumented) glib under ThreadSanitizer.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<MidiOutput>()> make;
        bool opens;  // on the fallback device
    };
    // The synthesizer has a port behind it for the fallback to open; the WAV output has none, so
    // the control stays closed.
    const Case cases[] = {
        {"the synthesizer with a port",
         [&] { return MakeSynthOutput(missing, std::make_unique<FakeMidiOutput>(1)); }, true},
        {"a WAV file", [&] { return MakeWavOutput(unused, missing); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors_.Clear();
        MidiControl control(c.make(), errors_.reporter);
        control.Open(kMidiMapper);
        EXPECT_EQ(control.IsOpen(), c.opens);
        EXPECT_EQ(errors_.Lines(), std::vector<std::string>{named});
    }
    EXPECT_FALSE(std::filesystem::exists(unused));
}

TEST_F(MidiControlTest, MessagesReachTheDeviceAsPacked) {
    Install(1);
    MidiControl control = Control();
    control.Open(kMidiMapper);
    ASSERT_TRUE(control.IsOpen());
    control.NoteOn(60, 200, 1);  // velocity above 127 goes out as 127
    control.NoteOn(61, 64, 15);
    control.NoteOff(60, 1);
    // Send3 takes the status last: its arguments go out in reverse, as e2 00 40.
    control.Send3(0x40, 0x00, 0xE2);  // pitch bend centre: LSB, then MSB
    control.ControlChange(100, 7, 3);
    control.ProgramChange(77, 0);
    control.GmSystemOn();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"91 3c 7f", "9f 3d 40", "81 3c 00", "e2 00 40",
                                                    "b3 07 64", "c0 4d", "f0 7e 7f 09 01 f7"}));
    EXPECT_TRUE(errors_.Lines().empty());

    output_->Clear();
    control.AllNotesOff();
    const std::vector<std::string> allNotesOff = Messages();
    ASSERT_EQ(allNotesOff.size(), 16u);
    for (int channel = 0; channel < 16; ++channel) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "b%x 7b 00", channel);
        EXPECT_EQ(allNotesOff[channel], expected);
    }
}

TEST_F(MidiControlTest, SysExLeavesOutTheStoredLengthField) {
    Install(1);
    MidiControl control = Control();
    control.Open(kMidiMapper);
    // A payload of 130 bytes has a two-byte length field (81 02).
    std::vector<std::uint8_t> longSysEx = {0xF0, 0x81, 0x02};
    // Masking keeps the data bytes below 0x80, so i = 128 is stored as 00. These 129 bytes and the
    // closing F7 make the 130 that 81 02 encodes: 1 * 128 + 2.
    for (int i = 0; i < 129; ++i) longSysEx.push_back(static_cast<std::uint8_t>(i & 0x7F));
    longSysEx.push_back(0xF7);
    const struct {
        const char* name;
        std::vector<std::uint8_t> stored;
        // For F0 this is the stored size less the length field: 7 - 1 = 6 for GM System On, 133 -
        // 2 = 131 for the long one. An F7 escape keeps its length byte, so all 4 go out.
        std::size_t sentBytes;
        const char* sentStart;
    } kCases[] = {
        {"GM System On", {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, 6, "f0 7e 7f 09 01 f7"},
        {"escape copied unchanged", {0xF7, 0x02, 0x43, 0xF7}, 4, "f7 02 43 f7"},
        {"two-byte length field", longSysEx, 131, "f0 00 01 02"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        output_->Clear();
        control.SendSysEx(static_cast<int>(c.stored.size()), c.stored.data());
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        const std::string& sent = messages[0];
        // A message of n bytes prints as 3n - 1 characters, pairs of digits with single spaces
        // between: 17 characters give (17 + 1) / 3 = 6.
        EXPECT_EQ((sent.size() + 1) / 3, c.sentBytes);
        EXPECT_EQ(sent.substr(0, std::string(c.sentStart).size()), c.sentStart);
    }
}

TEST_F(MidiControlTest, RefusalsOfTheDeviceAreReported) {
    Install(1).refusals = {.shortMessage = true, .reset = true, .close = true};
    MidiControl control = Control();
    control.Open(kMidiMapper);
    control.NoteOn(60, 100, 0);  // only program changes check the result
    control.ProgramChange(15, 0);
    control.Close();
    EXPECT_FALSE(control.IsOpen());
    const std::string closeFailed = Describe(ReportCode{ErrorModule::MidiControl, 0x07000002});
    // The refused NoteOn leaves no line. closeFailed appears twice because reset and close are
    // each refused and share one text.
    EXPECT_EQ(errors_.Lines(),
              (std::vector<std::string>{Describe(ReportCode{ErrorModule::MidiControl, 0x07000003}),
                                        closeFailed, closeFailed}));
    const std::vector<std::string> messages = Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.back(), "close");
    // Reset comes before close, and its refusal does not keep close from being tried.
    EXPECT_EQ(messages[messages.size() - 2], "reset");
}

}  // namespace
}  // namespace kotoriba
