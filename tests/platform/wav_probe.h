#pragma once
// Reads a 16-bit PCM WAV file and measures its loudness over time windows.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kotoriba::testing {

struct WavFile {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples;  // interleaved

    std::int64_t Frames() const { return channels ? samples.size() / channels : 0; }

    // Root mean square of every sample between the two times, 0..32767.
    double RmsBetweenMs(int fromMs, int toMs) const {
        const std::int64_t from = std::int64_t{fromMs} * sampleRate / 1000;
        const std::int64_t to =
            std::min<std::int64_t>(Frames(), std::int64_t{toMs} * sampleRate / 1000);
        double sum = 0;
        std::int64_t n = 0;
        for (std::int64_t frame = from; frame < to; ++frame) {
            for (int c = 0; c < channels; ++c) {
                const double s = samples[frame * channels + c];
                sum += s * s;
                ++n;
            }
        }
        return n ? std::sqrt(sum / n) : 0;
    }

    // The largest magnitude of any sample between the two times, 0..32768.
    int PeakBetweenMs(int fromMs, int toMs) const {
        const std::int64_t from = std::int64_t{fromMs} * sampleRate / 1000 * channels;
        const std::int64_t to = std::min<std::int64_t>(
            samples.size(), std::int64_t{toMs} * sampleRate / 1000 * channels);
        int peak = 0;
        for (std::int64_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
        return peak;
    }
};

// A sample magnitude in decibels relative to full scale (32767).
inline double Dbfs(int magnitude) {
    return magnitude > 0 ? 20 * std::log10(magnitude / 32767.0) : -1000.0;
}

inline std::optional<WavFile> ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 |
               std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
    };
    auto u16 = [&](std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); };
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " || u16(20) != 1)
        return std::nullopt;
    WavFile wav;
    wav.channels = u16(22);
    wav.sampleRate = static_cast<int>(u32(24));
    wav.bitsPerSample = u16(34);
    if (std::string(b.begin() + 36, b.begin() + 40) != "data") return std::nullopt;
    const std::size_t bytes = std::min<std::size_t>(u32(40), b.size() - 44);
    wav.samples.resize(bytes / 2);
    for (std::size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<std::int16_t>(u16(44 + 2 * i));
    return wav;
}

// The small GM SoundFont the tests play through (loads in a few tens of ms).
inline constexpr const char* kTestSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

}  // namespace kotoriba::testing
