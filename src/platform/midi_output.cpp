/*
 * Turns a device name into an output service and implements the two services that need no MIDI
 * system: one without devices, and one that writes messages to a text record. SelectMidiOutput
 * first checks the name with IsMidiOutputDevice and relies on that check when it picks the
 * service. Opening a record claims a flag shared by the service and its port, and the port gives
 * it back on closing. MidiOutputChoice hands out shared ownership under a mutex, so replacing the
 * output leaves earlier holders with theirs.
 */
#include "platform/midi_output.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <utility>

#include "platform/atomic_file_writer.h"
#include "platform/file_access.h"
#include "platform/fluid_output.h"
#include "platform/rtmidi_output.h"

namespace kotoriba {
namespace {

constexpr std::string_view kRecordPrefix = "record:";
constexpr std::string_view kWavPrefix = "wav:";

// Accepts one to four decimal digits and nothing else. The length limit keeps the result at 9999
// or below, so the sum cannot overflow: "12" gives 1, then 1 * 10 + 2 = 12, while "-1" fails at
// the sign.
std::optional<int> PortNumber(std::string_view device) {
    if (device.empty() || device.size() > 4) return std::nullopt;
    int number = 0;
    for (char c : device) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

// No device at all, as on a machine without MIDI output.
class NoOutput : public MidiOutput {
  public:
    int DeviceCount() override { return 0; }
    MidiOpenResult Open(int) override { return {midi_out::kBadDeviceId, nullptr}; }
};

// Writes each message as one line and keeps the first write error in failure_. A null file_ means
// the port is closed; after construction it is touched only under mutex_.
class RecordPort : public MidiOutPort {
  public:
    // file_ is declared before failure_, so it already holds the file when Failure() is called on
    // it.
    RecordPort(std::unique_ptr<RecordingFile> file, std::shared_ptr<std::atomic<bool>> inUse)
        : file_(std::move(file)),
          failure_(file_->Failure()),
          inUse_(std::move(inUse)),
          opened_(std::chrono::steady_clock::now()) {}
    ~RecordPort() override { Close(); }

    int ShortMessage(std::uint32_t packed) override {
        const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(packed),
                                       static_cast<std::uint8_t>(packed >> 8),
                                       static_cast<std::uint8_t>(packed >> 16)};
        // Only the bytes the status calls for are recorded: packed 0x05C0 has status C0 and length
        // 2, giving " c0 05".
        return Write(std::span(bytes, ShortMessageLength(bytes[0])));
    }
    int LongMessage(std::span<const std::uint8_t> bytes) override {
        if (bytes.empty()) return midi_out::kInvalidParameter;
        return Write(bytes);
    }
    // A reset reaches a port as All Sound Off on every channel.
    int Reset() override {
        for (std::uint8_t channel = 0; channel < 16; ++channel) {
            const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(0xB0 | channel), 120, 0};
            // Write locks for each message separately, so another thread's message can land
            // between two channels.
            if (int code = Write(bytes); code != midi_out::kOk) return code;
        }
        return midi_out::kOk;
    }
    // The record replaces the target only when every line was written.
    int Close() override {
        std::lock_guard lock(mutex_);
        // This return also keeps the destructor, after an explicit Close, from clearing inUse_
        // when a newer port has claimed it.
        if (!file_) return midi_out::kInvalidHandle;
        // The reason is copied out before file_ is destroyed, so WriteFailure can still report it
        // after the close.
        if (failure_.errorNumber == 0 && !file_->Finish()) failure_ = file_->Failure();
        file_.reset();
        // Cleared last, so a new Open cannot start while this port still holds its recording file.
        inUse_->store(false);
        return failure_.errorNumber == 0 ? midi_out::kOk : midi_out::kError;
    }
    std::string WriteFailure() override {
        std::lock_guard lock(mutex_);
        return failure_.errorNumber != 0 ? failure_.Describe() : std::string();
    }

  private:
    int Write(std::span<const std::uint8_t> bytes) {
        // Taken before waiting for the lock, so the time marks the call and not the moment of
        // writing.
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - opened_)
                                .count();
        std::lock_guard lock(mutex_);
        if (!file_) return midi_out::kInvalidHandle;
        if (failure_.errorNumber != 0) return midi_out::kError;  // reported at the close
        // The line is built first and written in one piece: a reader following
        // the recording sees whole lines only.
        std::string line = std::to_string(micros);
        // Exactly a blank, two hex digits and the terminating null.
        char hex[4];
        for (std::uint8_t byte : bytes) {
            std::snprintf(hex, sizeof hex, " %02x", byte);
            line += hex;
        }
        line += '\n';
        // Cleared so that an old value is not taken for the reason of this failure. EIO stands in
        // when none is set, because errorNumber 0 means no failure.
        errno = 0;
        // Each message readable at once, while the port is open.
        std::FILE* stream = file_->Stream();
        if (std::fwrite(line.data(), 1, line.size(), stream) != line.size() ||
            std::fflush(stream) != 0) {
            failure_.errorNumber = errno != 0 ? errno : EIO;
            return midi_out::kError;
        }
        return midi_out::kOk;
    }

    std::mutex mutex_;
    std::unique_ptr<RecordingFile> file_;
    FileFailure failure_;  // errorNumber set by the first write that failed
    std::shared_ptr<std::atomic<bool>> inUse_;
    std::chrono::steady_clock::time_point opened_;
};

// One device, also the mapper; each opening records anew.
class RecordOutput : public MidiOutput {
  public:
    explicit RecordOutput(std::string path) : path_(std::move(path)) {}
    int DeviceCount() override { return 1; }
    MidiOpenResult Open(int deviceId) override {
        if (deviceId != kMidiMapper && deviceId != 0) return {midi_out::kBadDeviceId, nullptr};
        // Testing and setting are one atomic step, so of two threads opening at once only one goes
        // on.
        if (inUse_->exchange(true)) return {midi_out::kAllocated, nullptr};
        // Written to a recording beside the target while it plays (readers
        // follow that file) and moved over the target when the port closes;
        // another recorder into the same target, in any process, is refused.
        auto file = std::make_unique<RecordingFile>(path_);
        if (!file->Open()) {
            // No port exists yet to give the flag back, and without this every later Open would
            // return kAllocated.
            inUse_->store(false);
            return {midi_out::kInvalidParameter, nullptr, file->Failure().Describe()};
        }
        return {midi_out::kOk, std::make_unique<RecordPort>(std::move(file), inUse_)};
    }

  private:
    std::string path_;
    std::shared_ptr<std::atomic<bool>> inUse_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

// Channel messages are decided by their high four bits: C5 masks to C0 and takes 2 bytes, 93
// reaches the default and takes 3. From F0 up the whole status byte counts. A data byte below 0x80
// gives 1. The result stays within 1 to 3, which callers need for their three-byte arrays.
int ShortMessageLength(std::uint8_t status) {
    if (status < 0x80) return 1;
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 2;
        case 0xF0:
            if (status == 0xF1 || status == 0xF3) return 2;
            if (status == 0xF2) return 3;
            return 1;
        default:
            return 3;
    }
}

// A variable that is set but empty counts as unset and leaves the default.
MidiOutputSetting MidiOutputSettingFromEnvironment() {
    MidiOutputSetting setting;
    if (const char* device = std::getenv("KOTORIBA_MIDI_OUT"); device && *device)
        setting.device = device;
    if (const char* soundFont = std::getenv("KOTORIBA_SOUNDFONT"); soundFont && *soundFont)
        setting.soundFont = soundFont;
    return setting;
}

bool IsMidiOutputDevice(std::string_view device) {
    // PortNumber is tested for holding a value, not for being nonzero, so "0" is a device.
    if (device == "synth" || device == "none" || PortNumber(device)) return true;
    for (std::string_view prefix : {kRecordPrefix, kWavPrefix}) {
        // A prefix alone, such as "wav:", is refused because a file name must follow.
        if (device.starts_with(prefix) && device.size() > prefix.size()) return true;
    }
    return false;
}

std::unique_ptr<MidiOutput> SelectMidiOutput(const MidiOutputSetting& setting) {
    const std::string_view device = setting.device;
    if (!IsMidiOutputDevice(device)) return nullptr;
    const std::string soundFont = setting.soundFont.empty() ? kDefaultSoundFont : setting.soundFont;
    if (device == "synth") return MakeSynthOutput(soundFont, MakeRtMidiOutput());
    if (device == "none") return std::make_unique<NoOutput>();
    // Whether the system has such a port is only found out when it is opened.
    if (auto port = PortNumber(device)) return MakeRtMidiOutput(*port);
    if (device.starts_with(kRecordPrefix))
        return std::make_unique<RecordOutput>(std::string(device.substr(kRecordPrefix.size())));
    // The check at the top leaves only the wav: prefix here; a new device name needs its own
    // branch above.
    return MakeWavOutput(std::string(device.substr(kWavPrefix.size())), soundFont);
}

MidiOutputChoice::MidiOutputChoice(std::shared_ptr<MidiOutput> output, std::string device)
    : output_(std::move(output)), device_(std::move(device)) {}

bool MidiOutputChoice::Select(const MidiOutputSetting& setting) {
    std::shared_ptr<MidiOutput> output = SelectMidiOutput(setting);
    if (!output) return false;
    Use(std::move(output), setting.device);
    return true;
}

void MidiOutputChoice::Use(std::shared_ptr<MidiOutput> output, std::string device) {
    // Output and name change under one lock, but a caller asking Output() and then Device() can
    // still meet a change between the two calls.
    std::lock_guard lock(mutex_);
    output_ = std::move(output);
    device_ = std::move(device);
}

std::shared_ptr<MidiOutput> MidiOutputChoice::Output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

std::string MidiOutputChoice::Device() const {
    std::lock_guard lock(mutex_);
    return device_;
}

std::vector<RecordedMessage> ReadMidiRecord(const std::string& path) {
    // While it plays, the record is the recording beside it. A FIFO is never
    // waited on.
    constexpr std::size_t kReadLimit = std::size_t{1} << 30;
    // The recording is tried first, since the target may still hold an earlier record until the
    // port closes.
    FileRead read = ReadRegularFile(RecordingPathOf(path), kReadLimit);
    if (!read.Ok()) read = ReadRegularFile(path, kReadLimit);
    if (!read.Ok()) return {};
    std::istringstream in(std::string(read.bytes.begin(), read.bytes.end()));
    std::vector<RecordedMessage> messages;
    std::string line;
    while (std::getline(in, line)) {
        const auto blank = line.find(' ');
        if (blank == std::string::npos) continue;
        // strtoll stops at the blank: "1500 90 3c 40" gives micros 1500 and bytes "90 3c 40".
        messages.push_back({std::strtoll(line.c_str(), nullptr, 10), line.substr(blank + 1)});
    }
    return messages;
}

}  // namespace kotoriba
