#include "platform/fluid_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/wav_probe.h"
#include "support/small_filesystem.h"

namespace kotoriba {
namespace {

using testing::kTestSoundFont;

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("kotoriba_fluid_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

class NoPorts : public MidiOutput {
  public:
    int DeviceCount() override { return 0; }
    MidiOpenResult Open(int) override { return {midi_out::kBadDeviceId, nullptr}; }
};

TEST(FluidOutputTest, SynthWithoutSoundFontCannotOpenTheMapper) {
    auto output = MakeSynthOutput("/nonexistent/none.sf2", std::make_unique<NoPorts>());
    EXPECT_EQ(output->DeviceCount(), 1);  // the synthesizer itself
    EXPECT_EQ(output->Open(kMidiMapper).code, midi_out::kNoMidiPort);
    EXPECT_EQ(output->Open(0).code, midi_out::kBadDeviceId);  // goes to the ports
}

TEST(FluidOutputTest, WavOpenFailuresGiveTheirResultCodes) {
    if (!std::filesystem::exists(kTestSoundFont)) GTEST_SKIP() << "no test SoundFont";
    EXPECT_EQ(MakeWavOutput(TempPath("a.wav"), "/nonexistent/none.sf2")->Open(kMidiMapper).code,
              midi_out::kNoMidiPort);
    const MidiOpenResult missingFolder =
        MakeWavOutput("/nonexistent-dir/a.wav", kTestSoundFont)->Open(kMidiMapper);
    EXPECT_EQ(missingFolder.code, midi_out::kInvalidParameter);
    EXPECT_EQ(missingFolder.writeFailure, "/nonexistent-dir/a.wav (No such file or directory)");
    auto output = MakeWavOutput(TempPath("b.wav"), kTestSoundFont);
    MidiOpenResult first = output->Open(kMidiMapper);
    ASSERT_EQ(first.code, midi_out::kOk);
    EXPECT_EQ(output->Open(0).code, midi_out::kAllocated);
    EXPECT_EQ(output->Open(1).code, midi_out::kBadDeviceId);
    first.port.reset();
    std::filesystem::remove(TempPath("b.wav"));
}

// Opens a WAV device, lets play send messages, each at the time it chooses
// (at(ms) waits until ms after the opening), closes the device and reads the
// file back; nothing if the device failed.
using At = std::function<void(int ms)>;
std::optional<testing::WavFile> RenderThroughWavDevice(
    const std::string& name, const std::function<void(MidiOutPort&, const At&)>& play) {
    const std::string path = TempPath(name);
    auto output = MakeWavOutput(path, kTestSoundFont);
    MidiOpenResult opened = output->Open(kMidiMapper);
    if (opened.code != midi_out::kOk) return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    play(*opened.port,
         [&](int ms) { std::this_thread::sleep_until(start + std::chrono::milliseconds(ms)); });
    const bool closed = opened.port->Close() == midi_out::kOk;
    std::optional<testing::WavFile> wav = testing::ReadWav(path);
    std::filesystem::remove(path);
    return closed ? wav : std::nullopt;
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The WAV is rendered beside the target and renamed over it when complete:
// while the port is open (a kill would strike here) and after a full disk
// refused the samples, the previous WAV is untouched and the failure names it.
TEST(FluidOutputTest, WavReplacesThePreviousFileOnlyWhenComplete) {
    if (!std::filesystem::exists(kTestSoundFont)) GTEST_SKIP() << "no test SoundFont";
    testing::SmallFilesystem disk;
    KOTORIBA_SKIP_WITHOUT(disk);
    const std::filesystem::path path = disk.Path("song.wav");
    { std::ofstream(path, std::ios::binary) << "previous"; }
    auto output = MakeWavOutput(path.string(), kTestSoundFont);

    MidiOpenResult opened = output->Open(kMidiMapper);
    ASSERT_EQ(opened.code, midi_out::kOk);
    opened.port->ShortMessage(PackShortMessage(0x90, 67, 100));
    EXPECT_EQ(Contents(path), "previous");
    EXPECT_EQ(opened.port->Close(), midi_out::kOk);
    const std::optional<testing::WavFile> wav = testing::ReadWav(path.string());
    ASSERT_TRUE(wav.has_value());
    EXPECT_GT(wav->Frames(), 0);
    const std::string complete = Contents(path);

    disk.Fill();
    opened = output->Open(kMidiMapper);
    ASSERT_EQ(opened.code, midi_out::kOk);
    opened.port->ShortMessage(PackShortMessage(0x90, 67, 100));
    EXPECT_EQ(opened.port->Close(), midi_out::kError);
    EXPECT_EQ(opened.port->WriteFailure(), path.string() + " (No space left on device)");
    EXPECT_EQ(Contents(path), complete);
    std::filesystem::remove(disk.Path("filler"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.Path("")),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file is left behind
}

// A shakuhachi note (program 77) sounds from 0.1 s to 0.4 s and a dulcimer
// note (program 15) from 0.8 s; a reset at 1.0 s silences it at once.
TEST(FluidOutputTest, WavHoldsSoundWhereNotesWereSentAndSilenceElsewhere) {
    if (!std::filesystem::exists(kTestSoundFont)) GTEST_SKIP() << "no test SoundFont";
    const auto wav = RenderThroughWavDevice("notes.wav", [](MidiOutPort& port, const At& at) {
        const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
        port.LongMessage(gmOn);
        port.ShortMessage(PackShortMessage(0xC0, 77, 0));
        port.ShortMessage(PackShortMessage(0xC1, 15, 0));
        at(100);
        port.ShortMessage(PackShortMessage(0x90, 67, 100));
        at(400);
        port.ShortMessage(PackShortMessage(0x80, 67, 0));
        at(800);
        port.ShortMessage(PackShortMessage(0x91, 72, 100));
        at(1000);
        EXPECT_EQ(port.Reset(), midi_out::kOk);
        at(1100);
    });
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->sampleRate, 44100);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->bitsPerSample, 16);
    EXPECT_GE(wav->Frames(), 44100 * 11 / 10);  // up to the close, and a little more
    // Silence is measured against the quieter of the two notes, so that a
    // missing note fails as surely as a note left sounding. What remains
    // after a release or a reset is the reverberation's tail, a few percent
    // of a note; a note still sounding is well over half of one.
    const double notes = std::min(wav->RmsBetweenMs(150, 400), wav->RmsBetweenMs(820, 980));
    const double silence = 0.1 * notes;
    EXPECT_LT(wav->RmsBetweenMs(0, 90), silence);
    EXPECT_LT(wav->RmsBetweenMs(700, 790), silence);  // after the release
    EXPECT_LT(wav->RmsBetweenMs(1030, 1100), silence);
}

// A melody note at a moderate velocity is clearly audible, and a loud chord
// is held below full scale instead of being clipped.
TEST(FluidOutputTest, WavLevelSuitsAMelodyAndNeverClipsAChord) {
    if (!std::filesystem::exists(kTestSoundFont)) GTEST_SKIP() << "no test SoundFont";
    const auto wav = RenderThroughWavDevice("level.wav", [](MidiOutPort& port, const At& at) {
        port.ShortMessage(PackShortMessage(0xC0, 77, 0));
        port.ShortMessage(PackShortMessage(0x90, 67, 64));
        at(300);
        port.ShortMessage(PackShortMessage(0x80, 67, 0));
        at(600);
        for (std::uint8_t note : {48, 55, 60, 64, 67, 72, 76, 79})
            port.ShortMessage(PackShortMessage(0x90, note, 127));
        at(900);
    });
    ASSERT_TRUE(wav.has_value());
    const double melodyDb = testing::Dbfs(wav->PeakBetweenMs(0, 300));
    EXPECT_GT(melodyDb, -18.0);
    EXPECT_LT(melodyDb, -6.0);
    const double chordDb = testing::Dbfs(wav->PeakBetweenMs(600, 900));
    EXPECT_GT(chordDb, -6.0);
    EXPECT_LT(chordDb, -0.5);  // a clipped chord reaches 0 dBFS
}

}  // namespace
}  // namespace kotoriba
