/*
 * Exercises the MIDI output layer from device string to bytes on disk. SelectMidiOutput turns a
 * device string and a SoundFont path into an output, Open on that output gives a result code with
 * a port, and messages sent through the port are read back with ReadMidiRecord. A malformed string
 * already fails at selection, with a null output, while a missing device or an unusable record
 * path fails only at Open.
 */
#include "platform/midi_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/small_filesystem.h"

namespace kotoriba {
namespace {

// The process id keeps test processes running side by side out of each other's files; name has to
// differ between tests of one process.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("kotoriba_midi_output_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

TEST(MidiOutputTest, ShortMessageLengthFollowsTheStatusByte) {
    // Channel messages take two data bytes except 0xC0 to 0xDF, which take one; 0xDF is the last
    // of these. From 0xF0 up the length depends on the whole byte, not on its high half.
    const struct {
        int status;
        int length;
    } kCases[] = {{0x80, 3}, {0x9F, 3}, {0xB3, 3}, {0xC0, 2}, {0xDF, 2}, {0xE5, 3},
                  {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1}, {0xF8, 1}, {0xFF, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(ShortMessageLength(static_cast<std::uint8_t>(c.status)), c.length);
    }
    // The status sits in the lowest byte and the data bytes follow upwards: 0x90 | 0x3C << 8 |
    // 0x40 << 16 is 0x403C90.
    EXPECT_EQ(PackShortMessage(0x90, 0x3C, 0x40), 0x403C90u);
}

TEST(MidiOutputTest, RecognisesDeviceSpecs) {
    // A prefix needs something after its colon, words match whole and in their exact case, and a
    // number can be too long: 9999 is accepted further down, 12345 is not.
    const struct {
        const char* device;
        bool valid;
    } kCases[] = {{"synth", true},    {"none", true},         {"0", true},
                  {"12", true},       {"record:a.txt", true}, {"wav:/tmp/x.wav", true},
                  {"record:", false}, {"wav:", false},        {"", false},
                  {"-1", false},      {"synth2", false},      {"12345", false},
                  {"Record:x", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(IsMidiOutputDevice(c.device), c.valid);
        // (A missing SoundFont spares loading the real one.)
        EXPECT_EQ(SelectMidiOutput({c.device, "/nonexistent/none.sf2"}) != nullptr, c.valid);
    }
    EXPECT_EQ(SelectMidiOutput({"bogus", ""}), nullptr);
}

TEST(MidiOutputTest, SettingComesFromTheEnvironment) {
    ::setenv("KOTORIBA_MIDI_OUT", "record:/tmp/r.txt", 1);
    ::setenv("KOTORIBA_SOUNDFONT", "/tmp/x.sf2", 1);
    MidiOutputSetting setting = MidiOutputSettingFromEnvironment();
    EXPECT_EQ(setting.device, "record:/tmp/r.txt");
    EXPECT_EQ(setting.soundFont, "/tmp/x.sf2");
    ::unsetenv("KOTORIBA_MIDI_OUT");
    ::unsetenv("KOTORIBA_SOUNDFONT");
    // With both variables gone the defaults apply. The environment belongs to the whole process,
    // so leaving them set would leak into tests that run later.
    setting = MidiOutputSettingFromEnvironment();
    EXPECT_EQ(setting.device, "synth");
    EXPECT_EQ(setting.soundFont, "");
}

TEST(MidiOutputTest, RecordWritesEachMessageAsOneTimedLine) {
    const std::string path = TempPath("record.txt");
    auto output = SelectMidiOutput({"record:" + path, ""});
    ASSERT_EQ(output->DeviceCount(), 1);
    MidiOpenResult opened = output->Open(kMidiMapper);
    ASSERT_EQ(opened.code, midi_out::kOk);
    // The mapper took the one device there is, so asking for it by number finds it in use.
    EXPECT_EQ(output->Open(0).code, midi_out::kAllocated);

    const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    EXPECT_EQ(opened.port->LongMessage(gmOn), midi_out::kOk);
    EXPECT_EQ(opened.port->ShortMessage(PackShortMessage(0xC0, 77, 0)), midi_out::kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));  // time the record must show
    EXPECT_EQ(opened.port->ShortMessage(PackShortMessage(0x90, 0x3C, 0x40)), midi_out::kOk);
    EXPECT_EQ(opened.port->Reset(), midi_out::kOk);
    EXPECT_EQ(opened.port->Close(), midi_out::kOk);
    // Close leaves the port object alive but its handle dead. The refused message must not reach
    // the file either, which the line count below confirms.
    EXPECT_EQ(opened.port->ShortMessage(PackShortMessage(0x80, 0x3C, 0)), midi_out::kInvalidHandle);

    const std::vector<RecordedMessage> lines = ReadMidiRecord(path);
    // Three messages sent plus one All Sound Off for each of 16 channels from Reset; Close adds
    // nothing of its own.
    ASSERT_EQ(lines.size(), 3u + 16u);
    EXPECT_EQ(lines[0].bytes, "f0 7e 7f 09 01 f7");
    EXPECT_EQ(lines[1].bytes, "c0 4d");
    EXPECT_EQ(lines[2].bytes, "90 3c 40");
    EXPECT_GE(lines[2].micros - lines[1].micros, 3000);
    // A reset reaches the port as All Sound Off on every channel, channel 0 first.
    EXPECT_EQ(lines[3].bytes, "b0 78 00");
    EXPECT_EQ(lines[18].bytes, "bf 78 00");

    // The device is free again after closing, and a new opening starts the file anew.
    MidiOpenResult again = output->Open(0);
    ASSERT_EQ(again.code, midi_out::kOk);
    again.port->ShortMessage(PackShortMessage(0x90, 0x40, 0x7F));
    again.port.reset();  // destroying a port closes it
    // One line shows that the 19 earlier ones were discarded and that destroying the port records
    // no All Sound Off.
    ASSERT_EQ(ReadMidiRecord(path).size(), 1u);
    EXPECT_EQ(ReadMidiRecord(path)[0].bytes, "90 40 7f");
    std::filesystem::remove(path);
}

TEST(MidiOutputTest, OpenFailuresGiveTheirResultCodes) {
    const struct {
        const char* name;
        std::string device;
        int deviceId;
        int code;
    } kCases[] = {
        {"record, device beyond the count", "record:" + TempPath("x.txt"), 1,
         midi_out::kBadDeviceId},
        {"record, file cannot be created", "record:/nonexistent-dir/x.txt", kMidiMapper,
         midi_out::kInvalidParameter},
        {"none, mapper", "none", kMidiMapper, midi_out::kBadDeviceId},
        {"none, device 0", "none", 0, midi_out::kBadDeviceId},
        {"port that does not exist", "9999", kMidiMapper, midi_out::kBadDeviceId},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto output = SelectMidiOutput({c.device, ""});
        ASSERT_NE(output, nullptr);
        MidiOpenResult opened = output->Open(c.deviceId);
        EXPECT_EQ(opened.code, c.code);
        EXPECT_EQ(opened.port, nullptr);
    }
    EXPECT_EQ(SelectMidiOutput({"none", ""})->DeviceCount(), 0);
    EXPECT_EQ(SelectMidiOutput({"record:/nonexistent-dir/x.txt", ""})->Open(0).writeFailure,
              "/nonexistent-dir/x.txt (No such file or directory)");
}

// A record is read while it is written, so it is written in place; a line the
// disk refuses is not lost silently: the port fails and names the file.
TEST(MidiOutputTest, RecordOnAFullDiskFailsAndSaysWhichFile) {
    testing::SmallFilesystem disk;
    KOTORIBA_SKIP_WITHOUT(disk);
    const std::filesystem::path path = disk.Path("record.txt");
    auto output = SelectMidiOutput({"record:" + path.string(), ""});
    MidiOpenResult opened = output->Open(kMidiMapper);
    ASSERT_EQ(opened.code, midi_out::kOk);
    EXPECT_EQ(opened.port->ShortMessage(PackShortMessage(0x90, 0x3C, 0x40)), midi_out::kOk);
    // The reader sees the line only if the port has handed it to the system by the time
    // ShortMessage returns.
    EXPECT_EQ(ReadMidiRecord(path.string()).size(), 1u);  // readable while open
    EXPECT_EQ(opened.port->WriteFailure(), "");
    disk.Fill();
    // Starting from kOk lets the loop run; its bound turns a port that never fails into a failed
    // expectation instead of a hang.
    int code = midi_out::kOk;
    // The page cache may take a line or two before the disk says no.
    for (int i = 0; i < 10000 && code == midi_out::kOk; ++i)
        code = opened.port->ShortMessage(PackShortMessage(0x80, 0x3C, 0));
    EXPECT_EQ(code, midi_out::kError);
    // Close repeats the failure, so a caller that ignored the results of its sends still learns of
    // it.
    EXPECT_EQ(opened.port->Close(), midi_out::kError);
    EXPECT_EQ(opened.port->WriteFailure(), path.string() + " (No space left on device)");
}

// A port stays usable while the service it came from is replaced and goes.
TEST(MidiOutputTest, APortOutlivesItsService) {
    const std::string path = TempPath("active.txt");
    std::shared_ptr<MidiOutput> output = SelectMidiOutput({"record:" + path, ""});
    ASSERT_NE(output, nullptr);
    {
        MidiOpenResult opened = output->Open(kMidiMapper);
        ASSERT_EQ(opened.code, midi_out::kOk);
        // This drops the test's reference to the record output while its port is still open; the
        // port then sends, and closes at the end of the block, without it.
        output = SelectMidiOutput({"none", ""});
        EXPECT_EQ(opened.port->ShortMessage(PackShortMessage(0xB0, 7, 100)), midi_out::kOk);
    }
    EXPECT_EQ(output->DeviceCount(), 0);
    EXPECT_EQ(ReadMidiRecord(path).at(0).bytes, "b0 07 64");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kotoriba
