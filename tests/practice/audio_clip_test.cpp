// Takes read from the files a recorder writes: WAV and FLAC, one or two
// channels, any common rate; what is not a sound file is refused with a reason.

#include "practice/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "support/midi_writer.h"
#include "support/take_synth.h"

namespace kotoriba {
namespace {

std::vector<float> Sine(int rate, double seconds, double hz) {
    std::vector<float> samples(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
    }
    return samples;
}

TEST(AudioClipTest, ReadsWavAndFlacAtTheirRate) {
    struct Case {
        const char* name;
        test::TakeFormat format;
        int channels;
        int rate;
    };
    const Case kCases[] = {
        {"mono.wav", test::TakeFormat::Wav16, 1, 44100},
        {"stereo.wav", test::TakeFormat::Wav16, 2, 48000},
        {"float.wav", test::TakeFormat::WavFloat, 1, 22050},
        {"stereo.flac", test::TakeFormat::Flac, 2, 96000},
        {"phone.flac", test::TakeFormat::Flac, 1, 8000},
    };
    testing::TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> written = Sine(c.rate, 0.5, 440);
        ASSERT_TRUE(test::WriteTake(dir.Path(c.name), written, c.rate, c.channels, c.format));
        const AudioReadResult read = ReadAudioClip(dir.Path(c.name));
        ASSERT_TRUE(read.clip) << read.error;
        EXPECT_EQ(read.clip->sampleRate, c.rate);
        // The clip holds one sample a frame, not one a channel: the stereo take at 48000 Hz must
        // come back as 24000 samples, not 48000.
        ASSERT_EQ(read.clip->samples.size(), written.size());
        // Both channels hold the same sound: the mix is that sound.
        for (std::size_t i = 0; i < written.size(); i += 97) {
            // The tolerance leaves room for 16-bit rounding, where one step is about 0.00003.
            EXPECT_NEAR(read.clip->samples[i], written[i], 1e-4);
        }
        EXPECT_NEAR(read.clip->Seconds(), 0.5, 1e-3);
    }
}

TEST(AudioClipTest, ChannelsAreMixedByTheirMean) {
    // Three interleaved frames of two channels. The NaN silences its whole frame: counting it as
    // zero and averaging would give 0.125, not the expected 0.
    const float frames[] = {1.0f, 0.0f, -0.5f, 0.5f, NAN, 0.25f};
    const std::vector<float> mono = MixToMono(frames, 3, 2);
    ASSERT_EQ(mono.size(), 3u);
    EXPECT_FLOAT_EQ(mono[0], 0.5f);
    EXPECT_FLOAT_EQ(mono[1], 0.0f);
    EXPECT_FLOAT_EQ(mono[2], 0.0f);  // a damaged sample is silence
}

TEST(AudioClipTest, WhatIsNotASoundFileIsRefused) {
    testing::TempDir dir;
    std::ofstream(dir.Path("notes.txt")) << "not a take";
    std::ofstream(dir.Path("empty.wav"));
    // The length is given because the literal contains zero bytes, which would otherwise end the
    // string after five characters. The 16 bytes stop right after the name of the format chunk,
    // before its size.
    std::ofstream(dir.Path("truncated.wav"), std::ios::binary)
        << std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
    for (const char* name : {"notes.txt", "empty.wav", "truncated.wav", "missing.wav"}) {
        SCOPED_TRACE(name);
        const AudioReadResult read = ReadAudioClip(dir.Path(name));
        EXPECT_FALSE(read.clip);
        EXPECT_FALSE(read.error.empty());
    }
}

}  // namespace
}  // namespace kotoriba
