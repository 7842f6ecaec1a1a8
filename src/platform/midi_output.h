#pragma once
// The MIDI output service: a device count, numbered devices and the MIDI
// mapper (the default output), opened ports taking short and long messages.
// Results are the multimedia result codes (0 = success).
//
// Which devices exist comes from one setting, a device name:
//   "synth"        the mapper is the built-in FluidSynth synthesizer (through
//                  FluidSynth's default audio driver); devices 0..n-1 are the
//                  MIDI output ports RtMidi finds, and the synthesizer counts
//                  as one more device.
//   "N"            the mapper is MIDI output port N; devices 0..n-1 are the ports.
//   "record:FILE"  one device (also the mapper) writing each message as a line
//                  "<microseconds since open> <hex bytes>" to FILE, a SysEx on
//                  one line, a reset as All Sound Off (Bn 78 00) on every
//                  channel; each opening records anew, into a recording
//                  beside FILE (RecordingPathOf) that replaces FILE when the
//                  port closes. Only one recorder at a time writes into FILE.
//   "wav:FILE"     one device (also the mapper) rendering the messages, at the
//                  times they were sent, through FluidSynth into a 44.1 kHz
//                  stereo WAV file when it closes.
//   "none"         no device at all.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kotoriba {

namespace midi_out {
inline constexpr int kOk = 0;
inline constexpr int kError = 1;              // unspecified failure
inline constexpr int kBadDeviceId = 2;        // device identifier out of range
inline constexpr int kAllocated = 4;          // device already open
inline constexpr int kInvalidHandle = 5;      // port already closed
inline constexpr int kNoMemory = 7;           // resources cannot be allocated
inline constexpr int kInvalidParameter = 11;  // e.g. an output file that cannot be created
inline constexpr int kNoMidiPort = 68;        // the mapper found nothing to play on
}  // namespace midi_out

// The device identifier of the MIDI mapper.
inline constexpr int kMidiMapper = -1;

// Packs a short message: status in the low byte, first data byte in the second,
// second data byte in the third.
constexpr std::uint32_t PackShortMessage(std::uint8_t status, std::uint8_t data1,
                                         std::uint8_t data2) {
    return status | (std::uint32_t{data1} << 8) | (std::uint32_t{data2} << 16);
}

// Number of bytes a short message with this status byte occupies on the wire.
int ShortMessageLength(std::uint8_t status);

// One open output port. Calls may come from several threads; each port
// serialises them itself.
class MidiOutPort {
  public:
    virtual ~MidiOutPort() = default;
    virtual int ShortMessage(std::uint32_t packed) = 0;
    // One complete SysEx message, F0 ... F7. Like ShortMessage, its result may
    // be ignored: a message the device refuses is simply not heard.
    virtual int LongMessage(std::span<const std::uint8_t> bytes) = 0;
    // Silences every sounding note at once.
    [[nodiscard]] virtual int Reset() = 0;
    // Releases the device; later calls return kInvalidHandle.
    [[nodiscard]] virtual int Close() = 0;
    // For a port writing a file: the file and the system's reason once a
    // message or the close could not be written; empty otherwise.
    virtual std::string WriteFailure() { return {}; }
};

struct [[nodiscard]] MidiOpenResult {
    MidiOpenResult() = default;
    MidiOpenResult(int resultCode, std::unique_ptr<MidiOutPort> openedPort,
                   std::string failure = {})
        : code(resultCode), port(std::move(openedPort)), writeFailure(std::move(failure)) {}

    int code = midi_out::kOk;
    std::unique_ptr<MidiOutPort> port;  // set when code is kOk
    // For an output writing a file that could not be created: the file and the reason.
    std::string writeFailure;
    // For a synthesizer whose SoundFont could not be loaded: that SoundFont.
    std::string soundFont;
    // For a synthesizer whose audio output (the sound card) did not open.
    bool audioOutputFailed = false;
};

class MidiOutput {
  public:
    virtual ~MidiOutput() = default;
    virtual int DeviceCount() = 0;
    // deviceId is 0..DeviceCount()-1 or kMidiMapper.
    virtual MidiOpenResult Open(int deviceId) = 0;
};

struct MidiOutputSetting {
    std::string device = "synth";  // a device name, see above
    std::string soundFont;         // empty: the system's default GM SoundFont
};

// The SoundFont used when the setting names none.
inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

// The setting from KOTORIBA_MIDI_OUT and KOTORIBA_SOUNDFONT (unset: the defaults).
MidiOutputSetting MidiOutputSettingFromEnvironment();

// True if device is one of the device names above.
[[nodiscard]] bool IsMidiOutputDevice(std::string_view device);

// Makes the output service a setting names; nullptr for a device that is not
// one. The program's edge (main, the tool) makes the one the program plays on
// and hands it down.
[[nodiscard]] std::unique_ptr<MidiOutput> SelectMidiOutput(const MidiOutputSetting& setting);

// The output the next playback plays on and the device name it was made from
// ("synth", "wav:FILE", ...; empty for one handed in directly). The program's
// edge owns one; the sound settings replace what it holds, and ports already
// open stay usable until they close. Thread-safe.
class MidiOutputChoice {
  public:
    MidiOutputChoice(std::shared_ptr<MidiOutput> output, std::string device);
    MidiOutputChoice(const MidiOutputChoice&) = delete;
    MidiOutputChoice& operator=(const MidiOutputChoice&) = delete;

    // The output setting names; false (and nothing changes) for a device
    // name that is none.
    [[nodiscard]] bool Select(const MidiOutputSetting& setting);
    void Use(std::shared_ptr<MidiOutput> output, std::string device = {});

    [[nodiscard]] std::shared_ptr<MidiOutput> Output() const;
    [[nodiscard]] std::string Device() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<MidiOutput> output_;
    std::string device_;
};

// One line of a file written by the record: device.
struct RecordedMessage {
    std::int64_t micros;  // since the port was opened
    std::string bytes;    // as written: "90 3c 40"
};
// The lines of a record file, or of its recording while it is being written
// (none if it cannot be read).
std::vector<RecordedMessage> ReadMidiRecord(const std::string& path);

}  // namespace kotoriba
