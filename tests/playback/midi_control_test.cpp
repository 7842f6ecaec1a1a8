#include "playback/midi_control.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/error_box.h"
#include "report/error_codes.h"

namespace kotoriba {
namespace {

// What a fake port received, as "b0 7b 00"-style strings, and the calls made.
struct Journal {
    std::vector<std::string> messages;
    std::vector<int> opened;  // device ids asked for
};

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        char part[4];
        std::snprintf(part, sizeof part, "%02x", byte);
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

class FakePort : public MidiOutPort {
  public:
    FakePort(Journal& journal, int shortResult, int resetResult, int closeResult)
        : journal_(journal),
          shortResult_(shortResult),
          resetResult_(resetResult),
          closeResult_(closeResult) {}
    int ShortMessage(std::uint32_t packed) override {
        const std::uint8_t bytes[3] = {std::uint8_t(packed), std::uint8_t(packed >> 8),
                                       std::uint8_t(packed >> 16)};
        journal_.messages.push_back(Hex(std::span(bytes, ShortMessageLength(bytes[0]))));
        return shortResult_;
    }
    int LongMessage(std::span<const std::uint8_t> bytes) override {
        journal_.messages.push_back(Hex(bytes));
        return midi_out::kOk;
    }
    int Reset() override {
        journal_.messages.push_back("reset");
        return resetResult_;
    }
    int Close() override {
        journal_.messages.push_back("close");
        return closeResult_;
    }

  private:
    Journal& journal_;
    int shortResult_, resetResult_, closeResult_;
};

// A service whose devices answer Open with the given codes (missing: kOk).
class FakeOutput : public MidiOutput {
  public:
    FakeOutput(Journal& journal, int count, std::map<int, int> openCodes = {})
        : journal_(journal), count_(count), openCodes_(std::move(openCodes)) {}
    int DeviceCount() override { return count_; }
    MidiOpenResult Open(int deviceId) override {
        journal_.opened.push_back(deviceId);
        const int code = openCodes_.count(deviceId) ? openCodes_[deviceId] : midi_out::kOk;
        if (code != midi_out::kOk) return {code, nullptr};
        return {code, std::make_unique<FakePort>(journal_, shortResult, resetResult, closeResult)};
    }
    int shortResult = midi_out::kOk;
    int resetResult = midi_out::kOk;
    int closeResult = midi_out::kOk;

  private:
    Journal& journal_;
    int count_;
    std::map<int, int> openCodes_;
};

class MidiControlTest : public ::testing::Test {
  protected:
    void TearDown() override { InstallMidiOutput(nullptr); }
    std::shared_ptr<FakeOutput> Install(int count, std::map<int, int> openCodes = {}) {
        auto output = std::make_shared<FakeOutput>(journal_, count, std::move(openCodes));
        InstallMidiOutput(output);
        return output;
    }
    Journal journal_;
    ScopedErrorRecorder errors_;
};

TEST_F(MidiControlTest, WithoutAnyDeviceOnlyTheFirstOpenReports) {
    MidiControl::RearmMissingDeviceReport();
    Install(0);
    MidiControl first;
    first.Open(kMidiMapper);
    EXPECT_FALSE(first.IsOpen());
    MidiControl second;
    second.Open(kMidiMapper);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(errors_.Lines(),
              std::vector<std::string>{FormatErrorLine(ErrorModule::Mdct, 0x07000001)});
    EXPECT_TRUE(journal_.opened.empty());
    second.NoteOn(60, 100, 0);  // without a port nothing is sent and nothing breaks
    second.Close();
}

TEST_F(MidiControlTest, RefusedOpenShowsTheReasonAndTheMapperFallsBackToDeviceZero) {
    const struct {
        int code;
        const char* text;
    } kCases[] = {
        {midi_out::kBadDeviceId, "指定されたデバイス識別子は範囲外です。"},
        {midi_out::kAllocated, "指定されたリソースは既に割り当てられています。"},
        {midi_out::kNoMemory, "システムはメモリを割り当てられないか、またはロックできません。"},
        {midi_out::kInvalidParameter, "指定されたポインタまたは構造体は無効です。"},
        {midi_out::kNoMidiPort,
         "MIDI ポートが見つかりませんでした。このエラーは、マッパーがオープンされているときにだけ"
         "発生します。"},
        {99, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.code);
        errors_.Clear();
        journal_ = {};
        Install(2, {{kMidiMapper, c.code}});
        MidiControl control;
        control.Open(kMidiMapper);
        EXPECT_TRUE(control.IsOpen());
        EXPECT_EQ(journal_.opened, (std::vector<int>{kMidiMapper, 0}));
        EXPECT_EQ(errors_.Lines(), std::vector<std::string>{c.text});
    }
}

TEST_F(MidiControlTest, WhenNoDeviceOpensTheFailureIsReportedEveryTime) {
    MidiControl::RearmMissingDeviceReport();
    const std::string openFailed = FormatErrorLine(ErrorModule::Mdct, 0x07000001);
    Install(1, {{kMidiMapper, midi_out::kNoMidiPort}, {0, midi_out::kBadDeviceId}});
    for (int i = 0; i < 2; ++i) {
        MidiControl control;
        control.Open(kMidiMapper);
        EXPECT_FALSE(control.IsOpen());
    }
    const std::vector<std::string> lines = errors_.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], openFailed);
    EXPECT_EQ(lines[3], openFailed);

    // A numbered device that is refused has no fallback.
    errors_.Clear();
    journal_ = {};
    Install(3, {{2, midi_out::kAllocated}});
    MidiControl control;
    control.Open(2);
    EXPECT_FALSE(control.IsOpen());
    EXPECT_EQ(journal_.opened, std::vector<int>{2});
    EXPECT_EQ(errors_.Lines(), (std::vector<std::string>{
                                   "指定されたリソースは既に割り当てられています。", openFailed}));
}

TEST_F(MidiControlTest, MessagesReachTheDeviceAsPacked) {
    Install(1);
    MidiControl control;
    control.Open(kMidiMapper);
    ASSERT_TRUE(control.IsOpen());
    control.NoteOn(60, 200, 1);  // velocity above 127 goes out as 127
    control.NoteOn(61, 64, 15);
    control.NoteOff(60, 1);
    control.Send3(0x40, 0x00, 0xE2);  // pitch bend centre: LSB, then MSB
    control.ControlChange(100, 7, 3);
    control.ProgramChange(77, 0);
    control.GmSystemOn();
    EXPECT_EQ(journal_.messages,
              (std::vector<std::string>{"91 3c 7f", "9f 3d 40", "81 3c 00", "e2 00 40", "b3 07 64",
                                        "c0 4d", "f0 7e 7f 09 01 f7"}));
    EXPECT_TRUE(errors_.Lines().empty());

    journal_.messages.clear();
    control.AllNotesOff();
    ASSERT_EQ(journal_.messages.size(), 16u);
    for (int channel = 0; channel < 16; ++channel) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "b%x 7b 00", channel);
        EXPECT_EQ(journal_.messages[channel], expected);
    }
}

TEST_F(MidiControlTest, SysExLeavesOutTheStoredLengthField) {
    Install(1);
    MidiControl control;
    control.Open(kMidiMapper);
    // A payload of 130 bytes has a two-byte length field (81 02).
    std::vector<std::uint8_t> longSysEx = {0xF0, 0x81, 0x02};
    for (int i = 0; i < 129; ++i) longSysEx.push_back(static_cast<std::uint8_t>(i & 0x7F));
    longSysEx.push_back(0xF7);
    const struct {
        const char* name;
        std::vector<std::uint8_t> stored;
        std::size_t sentBytes;
        const char* sentStart;
    } kCases[] = {
        {"GM System On", {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, 6, "f0 7e 7f 09 01 f7"},
        {"escape copied unchanged", {0xF7, 0x02, 0x43, 0xF7}, 4, "f7 02 43 f7"},
        {"two-byte length field", longSysEx, 131, "f0 00 01 02"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        journal_.messages.clear();
        control.SendSysEx(static_cast<int>(c.stored.size()), c.stored.data());
        ASSERT_EQ(journal_.messages.size(), 1u);
        const std::string& sent = journal_.messages[0];
        EXPECT_EQ((sent.size() + 1) / 3, c.sentBytes);
        EXPECT_EQ(sent.substr(0, std::string(c.sentStart).size()), c.sentStart);
    }
}

TEST_F(MidiControlTest, RefusalsOfTheDeviceAreReported) {
    auto output = Install(1);
    output->shortResult = midi_out::kError;
    output->resetResult = midi_out::kError;
    output->closeResult = midi_out::kError;
    MidiControl control;
    control.Open(kMidiMapper);
    control.NoteOn(60, 100, 0);  // only program changes check the result
    control.ProgramChange(15, 0);
    control.Close();
    EXPECT_FALSE(control.IsOpen());
    const std::string closeFailed = FormatErrorLine(ErrorModule::Mdct, 0x07000002);
    EXPECT_EQ(errors_.Lines(),
              (std::vector<std::string>{FormatErrorLine(ErrorModule::Mdct, 0x07000003), closeFailed,
                                        closeFailed}));
    EXPECT_EQ(journal_.messages.back(), "close");
    EXPECT_EQ(journal_.messages[journal_.messages.size() - 2], "reset");
}

}  // namespace
}  // namespace kotoriba
