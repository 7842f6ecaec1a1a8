#pragma once
// One delta-timed MIDI event. Every event of a track is a MidiEvent: the
// MusicEvent fields plus a channel.

#include <cstdint>

#include "midi/event_bytes.h"
#include "report/reporter.h"

namespace kotoriba {

// What an event is (the `kind` field). The channel-message values are the
// status bytes without their channel nibble.
enum class EventKind : std::int32_t {
    Void = 0,   // dropped by the next Compact
    Note = 16,  // a note with a duration (only in track state Notes)
    NoteOff = 0x80,
    NoteOn = 0x90,  // velocity > 0
    PolyPressure = 0xA0,
    ControlChange = 0xB0,
    ProgramChange = 0xC0,
    ChannelPressure = 0xD0,
    PitchBend = 0xE0,
    SysEx = 0xF0,
    SysExEscape = 0xF7,
    Meta = 0xFF,
};

// Meta types kept in the model (the `type` field of a Meta event).
namespace meta {
inline constexpr std::int32_t kSequenceNumber = 0;
inline constexpr std::int32_t kText = 1;
inline constexpr std::int32_t kCopyright = 2;
inline constexpr std::int32_t kTrackName = 3;
inline constexpr std::int32_t kInstrumentName = 4;  // a device-name meta (9) is stored as 4
inline constexpr std::int32_t kLyric = 5;
inline constexpr std::int32_t kMarker = 6;
inline constexpr std::int32_t kCuePoint = 7;
inline constexpr std::int32_t kDeviceName = 9;
inline constexpr std::int32_t kChannelPrefix = 32;
inline constexpr std::int32_t kEndOfTrack = 47;
inline constexpr std::int32_t kTempo = 81;
inline constexpr std::int32_t kSmpteOffset = 84;
inline constexpr std::int32_t kTimeSignature = 88;
inline constexpr std::int32_t kKeySignature = 89;
inline constexpr std::int32_t kSequencerSpecific = 127;
}  // namespace meta

// The class of a SysEx (the `type` field of a SysEx event).
namespace sysex {
inline constexpr std::int32_t kOther = 0;
inline constexpr std::int32_t kMasterVolume = 1;  // value = the volume
inline constexpr std::int32_t kGmSystemOn = 9;
inline constexpr std::int32_t kRhythmPart = 18;  // channel = the part; value != 0: drums
inline constexpr std::int32_t kGsSystemMode = 19;
inline constexpr std::int32_t kMasterBalance = 40;  // shares 40 with one effect parameter
inline constexpr std::int32_t kPartEqSwitch = 69;
inline constexpr std::int32_t kYamahaVoiceBlock = 127;
}  // namespace sysex

inline constexpr std::int32_t kNoChannel = 255;

// What every event has, all ticks at the owning
// sequence's resolution.
struct MusicEvent {
    EventKind kind = EventKind::Void;
    std::int32_t delta = 0;     // ticks since the previous event of the list
    std::int32_t note = 0;      // note number (0x80, 0x90, 0xA0, 16); pitch-bend LSB (0xE0)
    std::int32_t duration = 0;  // ticks of a kind-16 note
    std::int32_t velocity = 0;  // 0x80, 0x90, 16
    std::int32_t type = 0;      // meta type; controller number; SysEx class
    std::int32_t value = 0;     // controller value, program, pressure, bend MSB, tempo (us
                                // per quarter), packed time signature, SysEx parameter
    std::int32_t length = 0;    // valid bytes in data

    // Every buffer carries this many zero bytes past its valid ones.
    static constexpr std::int32_t kSlack = 8;

    // Replaces data by n bytes (n = 0 changes nothing); more than 256 is a repair, MUEV
    // 0x06000001, through reporter.
    void SetData(const std::uint8_t* bytes, std::int32_t n, Reporter& reporter) {
        SetData(bytes, n);
        if (n > kLargeData) reporter.Repair(muev::kDataTooLarge);
    }
    // The same for data the caller knows to be at most 256 bytes: nothing to report.
    void SetData(const std::uint8_t* bytes, std::int32_t n) {
        if (n > 0 && n + kSlack <= EventBytes::kInlineBytes) {
            bytes_.AssignInline(bytes, n, n + kSlack);  // a channel message, say: no allocation
            length = n;
            return;
        }
        SetLongData(bytes, n);
    }
    // Replaces the buffer by n + 8 zero bytes that keep the old `length` bytes.
    void Reserve(std::int32_t n);
    // The byte at i inside the buffer (length + 8 bytes); MUEV 0x06000002 and 0 outside or without
    // data.
    std::uint8_t ByteAt(std::int32_t i, Reporter& reporter) const;
    // Stores b at i, growing the buffer first when i is beyond it.
    void SetByteAt(std::int32_t i, std::uint8_t b);
    // Copies the length valid bytes to out and returns length (MUEV 0x06000002 without data).
    std::int32_t CopyDataTo(std::uint8_t* out, Reporter& reporter) const;
    // The buffer (length + 8 bytes, zero beyond the valid ones), or nullptr without data.
    const std::uint8_t* Data() const { return bytes_.Data(); }
    bool HasData() const { return bytes_.Capacity() != 0; }
    // Bytes in the buffer (0 without data).
    std::int32_t DataCapacity() const { return bytes_.Capacity(); }

  private:
    // Event data beyond this many bytes is reported (but kept).
    static constexpr std::int32_t kLargeData = 256;
    void SetLongData(const std::uint8_t* bytes, std::int32_t n);

    EventBytes bytes_;
};

struct MidiEvent : MusicEvent {
    std::int32_t channel = kNoChannel;  // 0-15; 255 for meta and SysEx

    MidiEvent() = default;
    // An event of no kind that comes deltaTicks after the one before it.
    explicit MidiEvent(std::int32_t deltaTicks) { delta = deltaTicks; }

    // Deep copy of other into this; a missing other shows MDEV 0x00000000 and changes nothing.
    void Copy(const MidiEvent* other, Reporter& reporter);
};

// Meta 81: us microseconds per quarter note, data = its three bytes, most significant first.
MidiEvent TempoEvent(std::int32_t us);
// SysEx of class 1: F0 07 7F 7F 04 01 00 volume F7.
MidiEvent MasterVolumeEvent(std::int32_t volume);

}  // namespace kotoriba
