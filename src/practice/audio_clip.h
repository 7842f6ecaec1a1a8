#pragma once
// A recorded take as the listening code reads it: one channel of samples at
// the file's own rate. WAV, FLAC and the other formats libsndfile reads;
// several channels are mixed down to one. No Qt.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kotoriba {

struct AudioClip {
    std::vector<float> samples;  // -1..1, one channel
    int sampleRate = 0;          // samples per second
    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

// Sample rates the listening code accepts; files outside are refused.
inline constexpr int kMinClipRate = 8000, kMaxClipRate = 192000;
// Longer recordings are refused rather than read into memory: an hour of takes.
inline constexpr double kMaxClipSeconds = 3600.0;

struct AudioReadResult {
    std::optional<AudioClip> clip;
    std::string error;  // why there is no clip (English, for messages), else empty
};

// Reads the sound file at path and mixes its channels to one.
AudioReadResult ReadAudioClip(const std::filesystem::path& path);

// Mixes interleaved frames of channels channels into one channel by their mean.
std::vector<float> MixToMono(const float* interleaved, std::size_t frames, int channels);

}  // namespace kotoriba
