#pragma once
// Builds Standard MIDI File images from a few lines of test code: header,
// tracks (or XF chunks), channel messages, metas, SysEx and raw bytes for
// damaged files.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kotoriba::testing {

using Bytes = std::vector<std::uint8_t>;

// The variable-length form of v (1 to 4 bytes).
Bytes Vlq(std::uint32_t v);

// One chunk: every event is written with its delta and its status byte
// (running status only through Raw).
class MidiChunk {
  public:
    explicit MidiChunk(std::string id = "MTrk") : id_(std::move(id)) {}

    MidiChunk& NoteOn(std::uint32_t delta, int channel, int note, int velocity);
    MidiChunk& NoteOff(std::uint32_t delta, int channel, int note, int velocity = 64);
    MidiChunk& Program(std::uint32_t delta, int channel, int program);
    MidiChunk& Control(std::uint32_t delta, int channel, int controller, int value);
    MidiChunk& PitchBend(std::uint32_t delta, int channel, int lsb, int msb);
    MidiChunk& Tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter);
    // Numerator and denominator power (2 for quarters, 3 for eighths).
    MidiChunk& TimeSignature(std::uint32_t delta, int numerator, int denominatorPower);
    MidiChunk& KeySignature(std::uint32_t delta, int sharps, int minor);
    // FF type <vlq length> bytes.
    MidiChunk& Meta(std::uint32_t delta, int type, std::string_view bytes);
    MidiChunk& Text(std::uint32_t delta, std::string_view text) { return Meta(delta, 1, text); }
    MidiChunk& TrackName(std::uint32_t delta, std::string_view name) {
        return Meta(delta, 3, name);
    }
    MidiChunk& Lyric(std::uint32_t delta, std::string_view text) { return Meta(delta, 5, text); }
    // F0 <vlq length> body, the body ending in F7 as in a file.
    MidiChunk& SysEx(std::uint32_t delta, std::initializer_list<std::uint8_t> body);
    MidiChunk& GmSystemOn(std::uint32_t delta) {
        return SysEx(delta, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
    }
    MidiChunk& MasterVolume(std::uint32_t delta, int volume);
    MidiChunk& EndOfTrack(std::uint32_t delta = 0);
    // The delta, then bytes as given (running status, damaged events).
    MidiChunk& Raw(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes);
    // Bytes as given, without a delta.
    MidiChunk& Append(const Bytes& bytes);
    // Writes this number into the length field instead of the true length.
    MidiChunk& ClaimLength(std::uint32_t length);

    const std::string& Id() const { return id_; }
    const Bytes& Body() const { return body_; }
    // The chunk: identifier, length, body.
    Bytes Image() const;

  private:
    MidiChunk& Event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes);

    std::string id_;
    Bytes body_;
    std::optional<std::uint32_t> claimedLength_;
};

class MidiWriter {
  public:
    explicit MidiWriter(int format = 0, int resolution = 96)
        : format_(format), resolution_(resolution) {}

    // A new track chunk ("MTrk", or an XF chunk such as "XFIH" / "XFKM").
    MidiChunk& AddTrack(std::string id = "MTrk");
    // The header announces this many tracks instead of the number added.
    MidiWriter& ClaimTracks(int count);
    // Puts a 128-byte MacBinary header in front.
    MidiWriter& WithMacBinary();

    Bytes Image() const;
    // Writes the image to path and returns path.
    std::filesystem::path WriteTo(const std::filesystem::path& path) const;

  private:
    int format_;
    int resolution_;
    std::optional<int> claimedTracks_;
    bool macBinary_ = false;
    std::vector<MidiChunk> chunks_;
};

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path Path(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Writes bytes to path and returns path.
std::filesystem::path WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace kotoriba::testing
