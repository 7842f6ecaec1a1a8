/*
 * Reads a sound file through libsndfile in chunks, mixes each chunk to one channel and appends it
 * to a clip at the file's own rate. A refusal or read failure returns no clip, only an error text.
 */
#include "practice/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kotoriba {
namespace {

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// Frames read at a time: a quarter of a second at 48 kHz.
constexpr sf_count_t kChunkFrames = 12000;

}  // namespace

std::vector<float> MixToMono(const float* interleaved, std::size_t frames, int channels) {
    std::vector<float> mono(frames);
    const int count = std::max(channels, 1);
    const float scale = 1.0f / static_cast<float>(count);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        // One infinity or NaN in any channel spoils the sum, so the whole frame goes silent.
        // Stereo 0.5 and -0.1 gives 0.2.
        for (int c = 0; c < count; ++c) sum += interleaved[i * count + c];
        // A damaged float file may hold infinities or NaNs: they count as silence.
        mono[i] = std::isfinite(sum) ? sum * scale : 0.0f;
    }
    return mono;
}

AudioReadResult ReadAudioClip(const std::filesystem::path& path) {
    SF_INFO info{};
    SndFilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    // With no handle to ask, a null argument fetches the error of the failed open.
    if (!file) return {std::nullopt, sf_strerror(nullptr)};
    if (info.channels < 1 || info.samplerate < kMinClipRate || info.samplerate > kMaxClipRate) {
        return {std::nullopt, "unsupported sample rate or channel count"};
    }
    if (info.frames > static_cast<sf_count_t>(kMaxClipSeconds * info.samplerate)) {
        return {std::nullopt, "the recording is longer than an hour"};
    }
    // Integer formats are read scaled to -1..1; float files as they are.
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    AudioClip clip;
    clip.sampleRate = info.samplerate;
    if (info.frames > 0) clip.samples.reserve(static_cast<std::size_t>(info.frames));
    std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0) break;
        const std::vector<float> mono =
            MixToMono(chunk.data(), static_cast<std::size_t>(got), info.channels);
        clip.samples.insert(clip.samples.end(), mono.begin(), mono.end());
        // The header's frame count is only a claim, so the length is checked again on what was
        // really decoded, at most one chunk past the limit.
        if (clip.Seconds() > kMaxClipSeconds) {
            return {std::nullopt, "the recording is longer than an hour"};
        }
    }
    // The loop ends alike at the end of the file and on a read error; only this tells them apart,
    // and a partly read clip is dropped.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) return {std::nullopt, sf_strerror(file.get())};
    return {std::move(clip), {}};
}

}  // namespace kotoriba
