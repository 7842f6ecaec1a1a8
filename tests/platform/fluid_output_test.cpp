#include "platform/fluid_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/wav_probe.h"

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
    EXPECT_EQ(MakeWavOutput("/nonexistent-dir/a.wav", kTestSoundFont)->Open(kMidiMapper).code,
              midi_out::kInvalidParameter);
    auto output = MakeWavOutput(TempPath("b.wav"), kTestSoundFont);
    MidiOpenResult first = output->Open(kMidiMapper);
    ASSERT_EQ(first.code, midi_out::kOk);
    EXPECT_EQ(output->Open(0).code, midi_out::kAllocated);
    EXPECT_EQ(output->Open(1).code, midi_out::kBadDeviceId);
    first.port.reset();
    std::filesystem::remove(TempPath("b.wav"));
}

// A shakuhachi note (program 77) sounds from 0.1 s to 0.4 s and a dulcimer
// note (program 15) from 0.7 s; a reset at 0.9 s silences it at once.
TEST(FluidOutputTest, WavHoldsSoundWhereNotesWereSentAndSilenceElsewhere) {
    if (!std::filesystem::exists(kTestSoundFont)) GTEST_SKIP() << "no test SoundFont";
    const std::string path = TempPath("notes.wav");
    auto output = MakeWavOutput(path, kTestSoundFont);
    MidiOpenResult opened = output->Open(kMidiMapper);
    ASSERT_EQ(opened.code, midi_out::kOk);
    MidiOutPort& port = *opened.port;
    const auto start = std::chrono::steady_clock::now();
    auto at = [&](int ms) { std::this_thread::sleep_until(start + std::chrono::milliseconds(ms)); };
    const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    port.LongMessage(gmOn);
    port.ShortMessage(PackShortMessage(0xC0, 77, 0));
    port.ShortMessage(PackShortMessage(0xC1, 15, 0));
    at(100);
    port.ShortMessage(PackShortMessage(0x90, 67, 100));
    at(400);
    port.ShortMessage(PackShortMessage(0x80, 67, 0));
    at(700);
    port.ShortMessage(PackShortMessage(0x91, 72, 100));
    at(900);
    port.Reset();
    at(1000);
    ASSERT_EQ(port.Close(), midi_out::kOk);

    const auto wav = testing::ReadWav(path);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->sampleRate, 44100);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->bitsPerSample, 16);
    EXPECT_GE(wav->Frames(), 44100);  // up to the close, and a little more
    constexpr double kSilent = 30;
    constexpr double kSounding = 300;
    EXPECT_LT(wav->RmsBetweenMs(0, 90), kSilent);
    EXPECT_GT(wav->RmsBetweenMs(150, 400), kSounding);
    EXPECT_LT(wav->RmsBetweenMs(600, 690), kSilent);  // after the release
    EXPECT_GT(wav->RmsBetweenMs(720, 880), kSounding);
    EXPECT_LT(wav->RmsBetweenMs(930, 1000), kSilent);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kotoriba
