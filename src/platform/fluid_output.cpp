#include "platform/fluid_output.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/atomic_file_writer.h"
#include "platform/fluid_library.h"

namespace kotoriba {
namespace {

using Clock = std::chrono::steady_clock;

// FluidSynth, once an instance has loaded it (see FluidInstance::Load).
const FluidLibrary& Fluid() { return *LoadFluidLibrary(); }

// FluidSynth prints its warnings and notes itself; only its errors (why no
// sound came out) are worth the user's terminal.
void QuietFluidSynthLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
            Fluid().fluid_set_log_function(level, nullptr, nullptr);
    });
}

// FluidSynth's own gain (0.2) leaves a single melody line at about -30 dBFS;
// this one brings a note at a moderate velocity to about -10 dBFS. Chords and
// loud notes that would then go beyond full scale are held back by the Limiter.
constexpr double kSynthGain = 2.0;

// A peak limiter over a stereo signal in the synthesizer's float scale (1.0 is
// full scale): a sample that would exceed the ceiling lowers the gain at once,
// just enough, and the gain comes back over about a tenth of a second. So no
// sample ever goes beyond the ceiling and nothing is clipped.
class Limiter {
  public:
    void Process(float* left, float* right, int frames) {
        for (int i = 0; i < frames; ++i) {
            const float peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
            const float wanted = peak > kCeiling ? kCeiling / peak : 1.0f;
            gain_ = wanted < gain_ ? wanted : gain_ + (wanted - gain_) * kRelease;
            left[i] *= gain_;
            right[i] *= gain_;
        }
    }

  private:
    static constexpr float kCeiling = 0.9f;  // about -1 dBFS
    // One step of a release with a time constant of 100 ms.
    static inline const float kRelease =
        static_cast<float>(1.0 - std::exp(-1.0 / (0.1 * kWavSampleRate)));
    float gain_ = 1.0f;
};

// A synthesizer with its SoundFont loaded.
class FluidInstance {
  public:
    static std::unique_ptr<FluidInstance> Load(const std::string& soundFont) {
        if (LoadFluidLibrary() == nullptr) return nullptr;
        QuietFluidSynthLog();
        auto instance = std::unique_ptr<FluidInstance>(new FluidInstance);
        instance->settings_ = Fluid().new_fluid_settings();
        if (!instance->settings_) return nullptr;
        Fluid().fluid_settings_setnum(instance->settings_, "synth.sample-rate", kWavSampleRate);
        Fluid().fluid_settings_setnum(instance->settings_, "synth.gain", kSynthGain);
        // Only the samples of the programs in use are loaded, when a program
        // change selects them: a full GM SoundFont (FluidR3 is 140 MB) would
        // otherwise sit in memory for the two sounds the program plays.
        Fluid().fluid_settings_setint(instance->settings_, "synth.dynamic-sample-loading", 1);
        instance->synth_ = Fluid().new_fluid_synth(instance->settings_);
        if (!instance->synth_) return nullptr;
        if (Fluid().fluid_synth_sfload(instance->synth_, soundFont.c_str(), 1) == FLUID_FAILED)
            return nullptr;
        return instance;
    }
    ~FluidInstance() {
        if (synth_) Fluid().delete_fluid_synth(synth_);
        if (settings_) Fluid().delete_fluid_settings(settings_);
    }
    fluid_settings_t* settings() const { return settings_; }
    fluid_synth_t* synth() const { return synth_; }

  private:
    FluidInstance() = default;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

void ApplyShortMessage(fluid_synth_t* synth, std::uint32_t packed) {
    const int status = packed & 0xFF;
    const int channel = status & 0x0F;
    const int data1 = (packed >> 8) & 0x7F;
    const int data2 = (packed >> 16) & 0x7F;
    switch (status & 0xF0) {
        case 0x80:
            Fluid().fluid_synth_noteoff(synth, channel, data1);
            break;
        case 0x90:
            if (data2 == 0) {
                Fluid().fluid_synth_noteoff(synth, channel, data1);
            } else {
                Fluid().fluid_synth_noteon(synth, channel, data1, data2);
            }
            break;
        case 0xA0:
            Fluid().fluid_synth_key_pressure(synth, channel, data1, data2);
            break;
        case 0xB0:
            Fluid().fluid_synth_cc(synth, channel, data1, data2);
            break;
        case 0xC0:
            Fluid().fluid_synth_program_change(synth, channel, data1);
            break;
        case 0xD0:
            Fluid().fluid_synth_channel_pressure(synth, channel, data1);
            break;
        case 0xE0:
            Fluid().fluid_synth_pitch_bend(synth, channel, data1 | (data2 << 7));
            break;
        default:
            break;  // system messages do not reach a synthesizer's voices
    }
}

void ApplyLongMessage(fluid_synth_t* synth, std::span<const std::uint8_t> bytes) {
    // FluidSynth takes the SysEx without its F0 and F7 framing.
    if (bytes.size() < 2 || bytes.front() != 0xF0) return;
    const std::size_t end = bytes.back() == 0xF7 ? bytes.size() - 1 : bytes.size();
    Fluid().fluid_synth_sysex(synth, reinterpret_cast<const char*>(bytes.data() + 1),
                              static_cast<int>(end - 1), nullptr, nullptr, nullptr, 0);
}

void Silence(fluid_synth_t* synth) { Fluid().fluid_synth_all_sounds_off(synth, -1); }

// Starts loading the SoundFont at once, in the background, so that the first
// playback need not wait for it (a full GM SoundFont takes about half a second),
// and keeps it for every later opening. A load that failed is tried again on
// the next opening.
class CachedInstance {
  public:
    explicit CachedInstance(std::string soundFont)
        : soundFont_(std::move(soundFont)),
          loading_(std::async(std::launch::async,
                              [path = soundFont_] { return FluidInstance::Load(path); })) {}
    // The caller serialises calls.
    FluidInstance* Get() {
        if (loading_.valid()) instance_ = loading_.get();
        if (!instance_) instance_ = FluidInstance::Load(soundFont_);
        return instance_.get();
    }
    const std::string& SoundFont() const { return soundFont_; }

  private:
    std::string soundFont_;
    std::future<std::unique_ptr<FluidInstance>> loading_;
    std::unique_ptr<FluidInstance> instance_;
};

// What the audio driver renders: the synthesizer's output through a limiter.
struct LiveRendering {
    fluid_synth_t* synth;
    Limiter limiter;
};

int RenderLive(void* data, int frames, int nfx, float* fx[], int nout, float* out[]) {
    auto* rendering = static_cast<LiveRendering*>(data);
    // Without buffers of their own, reverb and chorus are mixed into the output.
    const int result =
        fx ? Fluid().fluid_synth_process(rendering->synth, frames, nfx, fx, nout, out)
           : Fluid().fluid_synth_process(rendering->synth, frames, nout, out, nout, out);
    if (result == FLUID_OK && nout >= 2) rendering->limiter.Process(out[0], out[1], frames);
    return result;
}

// The default audio driver (ALSA), else the PulseAudio server that a desktop
// may run without the ALSA default device reaching it.
fluid_audio_driver_t* OpenAudioDriver(FluidInstance& instance, LiveRendering& rendering) {
    if (fluid_audio_driver_t* driver =
            Fluid().new_fluid_audio_driver2(instance.settings(), RenderLive, &rendering))
        return driver;
    char* defaultDriver = nullptr;
    Fluid().fluid_settings_dupstr(instance.settings(), "audio.driver", &defaultDriver);
    fluid_audio_driver_t* driver = nullptr;
    for (const char* name : {"pulseaudio"}) {
        if (defaultDriver && std::string_view(defaultDriver) == name) continue;
        if (Fluid().fluid_settings_setstr(instance.settings(), "audio.driver", name) != FLUID_OK)
            continue;
        driver = Fluid().new_fluid_audio_driver2(instance.settings(), RenderLive, &rendering);
        if (driver) break;
    }
    if (!driver && defaultDriver)
        Fluid().fluid_settings_setstr(instance.settings(), "audio.driver", defaultDriver);
    Fluid().fluid_free(defaultDriver);
    return driver;
}

// An opening refused because the SoundFont could not be loaded: the result
// names it, so that the user is told which file to replace.
MidiOpenResult SoundFontRefused(const std::string& soundFont) {
    MidiOpenResult refused(midi_out::kNoMidiPort, nullptr);
    refused.soundFont = soundFont;
    return refused;
}

// --- live synthesizer -------------------------------------------------------

struct SynthState {
    explicit SynthState(std::string soundFont) : cache(std::move(soundFont)) {}
    std::mutex mutex;  // guards cache, inUse and, while no port is open, rendering
    CachedInstance cache;
    bool inUse = false;
    LiveRendering rendering{};  // read by the audio driver of the open port
};

class SynthPort : public MidiOutPort {
  public:
    SynthPort(std::shared_ptr<SynthState> state, FluidInstance* instance,
              fluid_audio_driver_t* driver)
        : state_(std::move(state)), instance_(instance), driver_(driver) {}
    ~SynthPort() override { Close(); }

    int ShortMessage(std::uint32_t packed) override {
        std::lock_guard lock(mutex_);
        if (!driver_) return midi_out::kInvalidHandle;
        ApplyShortMessage(instance_->synth(), packed);
        return midi_out::kOk;
    }
    int LongMessage(std::span<const std::uint8_t> bytes) override {
        std::lock_guard lock(mutex_);
        if (!driver_) return midi_out::kInvalidHandle;
        ApplyLongMessage(instance_->synth(), bytes);
        return midi_out::kOk;
    }
    int Reset() override {
        std::lock_guard lock(mutex_);
        if (!driver_) return midi_out::kInvalidHandle;
        Silence(instance_->synth());
        return midi_out::kOk;
    }
    int Close() override {
        std::lock_guard lock(mutex_);
        if (!driver_) return midi_out::kInvalidHandle;
        Silence(instance_->synth());
        Fluid().delete_fluid_audio_driver(driver_);
        driver_ = nullptr;
        Fluid().fluid_synth_system_reset(instance_->synth());
        std::lock_guard stateLock(state_->mutex);
        state_->inUse = false;
        return midi_out::kOk;
    }

  private:
    std::mutex mutex_;
    std::shared_ptr<SynthState> state_;
    FluidInstance* instance_;  // owned by state_
    fluid_audio_driver_t* driver_;
};

class SynthOutput : public MidiOutput {
  public:
    SynthOutput(std::string soundFont, std::unique_ptr<MidiOutput> ports)
        : state_(std::make_shared<SynthState>(std::move(soundFont))), ports_(std::move(ports)) {}

    int DeviceCount() override { return ports_->DeviceCount() + 1; }

    MidiOpenResult Open(int deviceId) override {
        if (deviceId != kMidiMapper) return ports_->Open(deviceId);
        std::lock_guard lock(state_->mutex);
        if (state_->inUse) return {midi_out::kAllocated, nullptr};
        // Without FluidSynth itself (a broken install) the mapper finds nothing to play on.
        if (LoadFluidLibrary() == nullptr) return {midi_out::kNoMidiPort, nullptr};
        FluidInstance* instance = state_->cache.Get();
        if (!instance) return SoundFontRefused(state_->cache.SoundFont());
        state_->rendering = {instance->synth(), Limiter{}};
        fluid_audio_driver_t* driver = OpenAudioDriver(*instance, state_->rendering);
        if (!driver) {
            MidiOpenResult refused(midi_out::kNoMidiPort, nullptr);
            refused.audioOutputFailed = true;
            return refused;
        }
        state_->inUse = true;
        return {midi_out::kOk, std::make_unique<SynthPort>(state_, instance, driver)};
    }

  private:
    std::shared_ptr<SynthState> state_;
    std::unique_ptr<MidiOutput> ports_;
};

// --- WAV rendering ----------------------------------------------------------

struct TimedMessage {
    enum class Kind : std::uint8_t { Short, Long, Reset };
    std::int64_t micros;
    Kind kind;
    std::uint32_t packed;             // Short
    std::vector<std::uint8_t> bytes;  // Long
};

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> WavHeader(std::uint32_t frames) {
    constexpr int kChannels = 2;
    constexpr int kBytesPerSample = 2;
    const std::uint32_t dataBytes = frames * kChannels * kBytesPerSample;
    std::vector<std::uint8_t> header;
    for (char c : std::string_view("RIFF")) header.push_back(c);
    PutLe(header, 36 + dataBytes, 4);
    for (char c : std::string_view("WAVEfmt ")) header.push_back(c);
    PutLe(header, 16, 4);  // fmt chunk size
    PutLe(header, 1, 2);   // PCM
    PutLe(header, kChannels, 2);
    PutLe(header, kWavSampleRate, 4);
    PutLe(header, kWavSampleRate * kChannels * kBytesPerSample, 4);
    PutLe(header, kChannels * kBytesPerSample, 2);
    PutLe(header, 8 * kBytesPerSample, 2);
    for (char c : std::string_view("data")) header.push_back(c);
    PutLe(header, dataBytes, 4);
    return header;
}

std::int16_t ToPcm16(float sample) {
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

std::int64_t FrameAt(std::int64_t micros) { return micros * kWavSampleRate / 1'000'000; }

// Renders the messages from time 0 to endMicros (plus a short release tail)
// and writes the WAV file. Returns false if the file cannot be written.
bool RenderWav(fluid_synth_t* synth, const std::vector<TimedMessage>& messages,
               std::int64_t endMicros, std::FILE* file) {
    constexpr std::int64_t kTailMicros = 100'000;
    constexpr int kBlockFrames = 4096;
    Fluid().fluid_synth_system_reset(synth);
    const std::int64_t totalFrames = FrameAt(endMicros + kTailMicros);
    if (std::fseek(file, 44, SEEK_SET) != 0) return false;
    std::array<float, kBlockFrames> left{};
    std::array<float, kBlockFrames> right{};
    std::array<std::int16_t, std::size_t{2} * kBlockFrames> block{};
    Limiter limiter;
    std::int64_t rendered = 0;
    bool ok = true;
    auto renderUntil = [&](std::int64_t frame) {
        while (rendered < frame) {
            const int n = static_cast<int>(std::min<std::int64_t>(kBlockFrames, frame - rendered));
            Fluid().fluid_synth_write_float(synth, n, left.data(), 0, 1, right.data(), 0, 1);
            limiter.Process(left.data(), right.data(), n);
            const auto frames = static_cast<std::size_t>(n);
            for (std::size_t i = 0; i < frames; ++i) {
                block[2 * i] = ToPcm16(left[i]);
                block[2 * i + 1] = ToPcm16(right[i]);
            }
            ok = ok &&
                 std::fwrite(block.data(), sizeof(std::int16_t), 2 * frames, file) == 2 * frames;
            rendered += n;
        }
    };
    for (const TimedMessage& message : messages) {
        renderUntil(std::min(FrameAt(message.micros), totalFrames));
        switch (message.kind) {
            case TimedMessage::Kind::Short:
                ApplyShortMessage(synth, message.packed);
                break;
            case TimedMessage::Kind::Long:
                ApplyLongMessage(synth, message.bytes);
                break;
            case TimedMessage::Kind::Reset:
                Silence(synth);
                break;
        }
    }
    renderUntil(totalFrames);
    Fluid().fluid_synth_system_reset(synth);
    const std::vector<std::uint8_t> header = WavHeader(static_cast<std::uint32_t>(rendered));
    ok = ok && std::fseek(file, 0, SEEK_SET) == 0 &&
         std::fwrite(header.data(), 1, header.size(), file) == header.size();
    return ok;
}

struct WavState {
    explicit WavState(std::string soundFont) : cache(std::move(soundFont)) {}
    std::mutex mutex;  // guards cache and inUse
    CachedInstance cache;
    bool inUse = false;
};

class WavPort : public MidiOutPort {
  public:
    WavPort(std::shared_ptr<WavState> state, FluidInstance* instance,
            std::unique_ptr<AtomicFileWriter> file)
        : state_(std::move(state)),
          instance_(instance),
          file_(std::move(file)),
          opened_(Clock::now()) {}
    ~WavPort() override { Close(); }

    int ShortMessage(std::uint32_t packed) override {
        return Keep({Now(), TimedMessage::Kind::Short, packed, {}});
    }
    int LongMessage(std::span<const std::uint8_t> bytes) override {
        if (bytes.empty()) return midi_out::kInvalidParameter;
        return Keep({Now(), TimedMessage::Kind::Long, 0, {bytes.begin(), bytes.end()}});
    }
    int Reset() override { return Keep({Now(), TimedMessage::Kind::Reset, 0, {}}); }
    std::string WriteFailure() override {
        std::lock_guard lock(mutex_);
        return failure_.errorNumber != 0 ? failure_.Describe() : std::string();
    }
    int Close() override {
        const std::int64_t end = Now();
        std::lock_guard lock(mutex_);
        if (!file_) return midi_out::kInvalidHandle;
        std::lock_guard stateLock(state_->mutex);
        // The WAV is rendered beside the target and renamed over it when complete:
        // a killed playback or a full disk leaves the previous file as it was.
        errno = 0;
        const bool rendered = RenderWav(instance_->synth(), messages_, end, file_->Stream());
        const int renderError = errno != 0 ? errno : EIO;
        const bool ok = rendered ? file_->Commit() : (file_->Abandon(), false);
        if (!ok) failure_ = file_->Failure();
        if (!rendered) failure_.errorNumber = renderError;
        file_.reset();
        messages_.clear();
        state_->inUse = false;
        return ok ? midi_out::kOk : midi_out::kError;
    }

  private:
    std::int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - opened_)
            .count();
    }
    int Keep(TimedMessage message) {
        std::lock_guard lock(mutex_);
        if (!file_) return midi_out::kInvalidHandle;
        messages_.push_back(std::move(message));
        return midi_out::kOk;
    }

    std::mutex mutex_;
    std::shared_ptr<WavState> state_;
    FluidInstance* instance_;  // owned by state_
    std::unique_ptr<AtomicFileWriter> file_;
    FileFailure failure_;
    Clock::time_point opened_;
    std::vector<TimedMessage> messages_;
};

class WavOutput : public MidiOutput {
  public:
    WavOutput(std::string path, std::string soundFont)
        : path_(std::move(path)), state_(std::make_shared<WavState>(std::move(soundFont))) {}

    int DeviceCount() override { return 1; }

    MidiOpenResult Open(int deviceId) override {
        if (deviceId != kMidiMapper && deviceId != 0) return {midi_out::kBadDeviceId, nullptr};
        std::lock_guard lock(state_->mutex);
        if (state_->inUse) return {midi_out::kAllocated, nullptr};
        if (LoadFluidLibrary() == nullptr) return {midi_out::kNoMidiPort, nullptr};
        FluidInstance* instance = state_->cache.Get();
        if (!instance) return SoundFontRefused(state_->cache.SoundFont());
        auto file = std::make_unique<AtomicFileWriter>(path_);
        if (!file->Open())
            return {midi_out::kInvalidParameter, nullptr, file->Failure().Describe()};
        state_->inUse = true;
        return {midi_out::kOk, std::make_unique<WavPort>(state_, instance, std::move(file))};
    }

  private:
    std::string path_;
    std::shared_ptr<WavState> state_;
};

}  // namespace

std::unique_ptr<MidiOutput> MakeSynthOutput(std::string soundFont,
                                            std::unique_ptr<MidiOutput> ports) {
    return std::make_unique<SynthOutput>(std::move(soundFont), std::move(ports));
}

std::unique_ptr<MidiOutput> MakeWavOutput(std::string path, std::string soundFont) {
    return std::make_unique<WavOutput>(std::move(path), std::move(soundFont));
}

}  // namespace kotoriba
