/*
 * Plays messages on the system's MIDI ports through RtMidi. Counting, opening and listing ports
 * each make a client of their own; a successful Open hands its client to the new port, which owns
 * it until it closes. An RtMidiError is caught where it arises and becomes a result code, a count
 * of zero or a shorter list.
 */
#include "platform/rtmidi_output.h"

#include <RtMidi.h>

#include <mutex>
#include <vector>

namespace kotoriba {
namespace {

// RtMidi reports through exceptions and, for warnings, through this callback;
// the program reports through result codes instead.
void IgnoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

// Returns null when RtMidi cannot make a client; the callers then act as if there were no ports.
std::unique_ptr<RtMidiOut> MakeClient() {
    try {
        auto client = std::make_unique<RtMidiOut>(RtMidi::UNSPECIFIED, "Kotoriba");
        client->setErrorCallback(IgnoreRtMidiError, nullptr);
        return client;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

// A null client_ means the port is closed. The mutex covers each send and the close, so Close
// cannot destroy the client while another thread is sending.
class RtMidiPort : public MidiOutPort {
  public:
    explicit RtMidiPort(std::unique_ptr<RtMidiOut> client) : client_(std::move(client)) {}
    ~RtMidiPort() override { Close(); }

    int ShortMessage(std::uint32_t packed) override {
        const std::uint8_t status = static_cast<std::uint8_t>(packed);
        const std::uint8_t bytes[3] = {status, static_cast<std::uint8_t>(packed >> 8),
                                       static_cast<std::uint8_t>(packed >> 16)};
        return Send(bytes, ShortMessageLength(status));
    }
    int LongMessage(std::span<const std::uint8_t> bytes) override {
        if (bytes.empty()) return midi_out::kInvalidParameter;
        return Send(bytes.data(), bytes.size());
    }
    int Reset() override {
        for (std::uint8_t channel = 0; channel < 16; ++channel) {
            // Sustain pedal up, All Sound Off, All Notes Off: channel 3 gets B3 40 00, B3 78 00
            // and B3 7B 00. The pedal comes first because a held pedal keeps released notes
            // sounding after All Notes Off.
            for (std::uint8_t controller :
                 {std::uint8_t{64}, std::uint8_t{120}, std::uint8_t{123}}) {
                const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(0xB0 | channel),
                                               controller, 0};
                if (int code = Send(bytes, 3); code != midi_out::kOk) return code;
            }
        }
        return midi_out::kOk;
    }
    int Close() override {
        std::lock_guard lock(mutex_);
        if (!client_) return midi_out::kInvalidHandle;
        int code = midi_out::kOk;
        try {
            client_->closePort();
        } catch (const RtMidiError&) {
            code = midi_out::kError;
        }
        // Released even when closePort threw, so later calls return kInvalidHandle and the
        // destructor has nothing left to close.
        client_.reset();
        return code;
    }

  private:
    int Send(const std::uint8_t* bytes, std::size_t size) {
        std::lock_guard lock(mutex_);
        if (!client_) return midi_out::kInvalidHandle;
        try {
            client_->sendMessage(bytes, size);
        } catch (const RtMidiError&) {
            return midi_out::kError;
        }
        return midi_out::kOk;
    }

    std::mutex mutex_;
    std::unique_ptr<RtMidiOut> client_;
};

class RtMidiOutput : public MidiOutput {
  public:
    explicit RtMidiOutput(std::optional<int> mapperPort) : mapperPort_(mapperPort) {}

    // Asks the system anew at each call, so the count can change between calls.
    int DeviceCount() override {
        auto client = MakeClient();
        if (!client) return 0;
        try {
            return static_cast<int>(client->getPortCount());
        } catch (const RtMidiError&) {
            return 0;
        }
    }

    MidiOpenResult Open(int deviceId) override {
        if (deviceId == kMidiMapper) {
            if (!mapperPort_) return {midi_out::kBadDeviceId, nullptr};
            // The mapper's port passes the same range check as a numbered device: port 3 with two
            // ports present gives kBadDeviceId.
            deviceId = *mapperPort_;
        }
        // Negative numbers must be gone before the casts to unsigned below.
        if (deviceId < 0) return {midi_out::kBadDeviceId, nullptr};
        auto client = MakeClient();
        if (!client) return {midi_out::kBadDeviceId, nullptr};
        try {
            if (static_cast<unsigned>(deviceId) >= client->getPortCount())
                return {midi_out::kBadDeviceId, nullptr};
            client->openPort(static_cast<unsigned>(deviceId), "Kotoriba");
            // openPort can return without an exception and still have no connection, so the client
            // is asked.
            if (!client->isPortOpen()) return {midi_out::kAllocated, nullptr};
        } catch (const RtMidiError& error) {
            return {error.getType() == RtMidiError::MEMORY_ERROR ? midi_out::kNoMemory
                                                                 : midi_out::kAllocated,
                    nullptr};
        }
        return {midi_out::kOk, std::make_unique<RtMidiPort>(std::move(client))};
    }

  private:
    std::optional<int> mapperPort_;
};

}  // namespace

std::unique_ptr<MidiOutput> MakeRtMidiOutput(std::optional<int> mapperPort) {
    return std::make_unique<RtMidiOutput>(mapperPort);
}

std::vector<std::string> MidiOutputPortNames() {
    std::vector<std::string> names;
    auto client = MakeClient();
    if (!client) return names;
    try {
        const unsigned count = client->getPortCount();
        // A name's position in the list is the number Open takes for that port.
        for (unsigned port = 0; port < count; ++port) names.push_back(client->getPortName(port));
    } catch (const RtMidiError&) {
        // A port that went away meanwhile ends the list.
    }
    return names;
}

}  // namespace kotoriba
